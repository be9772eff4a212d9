#pragma once

#include <QList>
#include <QUrl>

// The desktop's services behind one seam: an address opened in the program the system
// keeps for it (the browser, for the guide's pages), so tests can read what was opened
// instead of a browser starting.
class Escritorio
{
public:
    // False when the system could not start a program for the address.
    static bool AbrirUrl(const QUrl& url);

    // Test hooks: once enabled nothing is started; every address is recorded and answered
    // with the queued result (true when none is queued).
    static void ModoPrueba(bool activo);
    static void FijarSiguienteResultado(bool abierto);
    static QList<QUrl> Abiertas();
};
