#include "controles/Restriccion.h"

#include <QEvent>
#include <QScopedValueRollback>
#include <QWidget>

namespace
{

class Restriccion : public QObject
{
public:
    Restriccion(QWidget* control, std::function<QString()> motivo)
        : QObject(control), m_control(control), m_motivo(std::move(motivo)),
          m_habilitado(!control->testAttribute(Qt::WA_Disabled)), m_tip(control->toolTip())
    {
        control->installEventFilter(this);
        Aplicar();
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (objeto != m_control || m_aplicando) return false;
        if (evento->type() == QEvent::EnabledChange) {
            // What the window itself wants, to give back when the role allows it; while
            // restricted the control is disabled anyway, so only an enabling tells.
            if (!m_control->testAttribute(Qt::WA_Disabled))
                m_habilitado = true;
            else if (!m_restringido)
                m_habilitado = false;
            Aplicar();
        } else if (evento->type() == QEvent::Show) {
            Aplicar();
        } else if (evento->type() == QEvent::ToolTipChange && !m_restringido) {
            m_tip = m_control->toolTip();
        }
        return false;
    }

private:
    void Aplicar()
    {
        const QScopedValueRollback<bool> aplicando(m_aplicando, true);
        const QString motivo = m_motivo();
        if (!motivo.isEmpty()) {
            m_restringido = true;
            m_control->setEnabled(false);
            m_control->setToolTip(motivo);
        } else if (m_restringido) {
            m_restringido = false;
            m_control->setEnabled(m_habilitado);
            m_control->setToolTip(m_tip);
        }
    }

    QWidget* m_control;
    std::function<QString()> m_motivo;
    bool m_habilitado;
    QString m_tip;
    bool m_restringido = false;
    bool m_aplicando = false;
};

} // namespace

void Restringir(QWidget* control, std::function<QString()> motivo)
{
    new Restriccion(control, std::move(motivo));
}
