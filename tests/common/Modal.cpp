#include "Modal.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace
{
// Closes the modal windows opened above `debajo`, which stays open, so a call inside
// another window's steps leaves that window to its own call.
void CerrarModales(const QWidget* debajo)
{
    for (int vueltas = 0; vueltas < 20; ++vueltas) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == debajo) return;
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
    const QWidget* debajo = QApplication::activeModalWidget();
    QTimer::singleShot(0, &contexto, [&] {
        const bool antes = QTest::currentTestFailed();
        pasos();
        fallo = QTest::currentTestFailed() && !antes;
        corrio = true;
        CerrarModales(debajo);
    });
    disparar();
    return corrio && !fallo;
}
