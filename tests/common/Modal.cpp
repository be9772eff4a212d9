#include "Modal.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace
{
void CerrarModales()
{
    for (int vueltas = 0; vueltas < 20; ++vueltas) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (auto* dialogo = qobject_cast<QDialog*>(modal))
            dialogo->reject();
        else
            modal->close();
    }
}
} // namespace

bool EnModal(const std::function<void()>& disparar, const std::function<void()>& pasos)
{
    bool corrio = false;
    bool fallo = false;
    // The timer dies with this call, so it never fires into a finished test.
    QObject contexto;
    QTimer::singleShot(0, &contexto, [&] {
        const bool antes = QTest::currentTestFailed();
        pasos();
        fallo = QTest::currentTestFailed() && !antes;
        corrio = true;
        CerrarModales();
    });
    disparar();
    return corrio && !fallo;
}
