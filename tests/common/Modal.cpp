#include "Modal.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace
{
// Closes the modal windows opened above hasta (the one shown before, if any), so a call
// made inside another window's steps leaves that window open.
void CerrarModales(const QPointer<QWidget>& hasta)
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
    const QPointer<QWidget> antes = QApplication::activeModalWidget();
    QTimer::singleShot(0, &contexto, [&] {
        const bool fallaba = QTest::currentTestFailed();
        pasos();
        fallo = QTest::currentTestFailed() && !fallaba;
        corrio = true;
        CerrarModales(antes);
    });
    disparar();
    return corrio && !fallo;
}
