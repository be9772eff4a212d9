#include "Modal.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace
{
// Closes the modal windows opened above `debajo` (the one that was active before), so a
// call nested inside another window's steps leaves that window open.
void CerrarModales(const QPointer<QWidget>& debajo)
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
    const QPointer<QWidget> debajo = QApplication::activeModalWidget();
    // The timer dies with this call, so it never fires into a finished test.
    QObject contexto;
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
