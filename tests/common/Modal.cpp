#include "Modal.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace
{
// Closes the modal windows opened above hasta (the one that was active before).
void CerrarModales(QWidget* hasta)
{
    for (int vueltas = 0; vueltas < 20; ++vueltas) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == hasta) return;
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
    QWidget* antes = QApplication::activeModalWidget();
    QTimer::singleShot(0, &contexto, [&, antes] {
        const bool fallaba = QTest::currentTestFailed();
        pasos();
        fallo = QTest::currentTestFailed() && !fallaba;
        corrio = true;
        CerrarModales(antes);
    });
    disparar();
    return corrio && !fallo;
}
