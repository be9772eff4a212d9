#include "cli/OrdenesCli.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace {

void Eco(bool activo)
{
#ifdef Q_OS_WIN
    HANDLE h = GetStdHandle(STD_INPUT_HANDLE);
    DWORD modo = 0;
    GetConsoleMode(h, &modo);
    SetConsoleMode(h, activo ? (modo | ENABLE_ECHO_INPUT) : (modo & ~ENABLE_ECHO_INPUT));
#else
    termios t{};
    if (tcgetattr(STDIN_FILENO, &t) != 0)
        return;
    if (activo)
        t.c_lflag |= ECHO;
    else
        t.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &t);
#endif
}

QString LeerLinea()
{
    std::string linea;
    if (!std::getline(std::cin, linea))
        return {};
    if (!linea.empty() && linea.back() == '\r')
        linea.pop_back();
    return QString::fromStdString(linea);
}

QString PreguntarSinEco(const QString& pregunta)
{
    std::cerr << pregunta.toStdString() << std::flush;
    Eco(false);
    const QString r = LeerLinea();
    Eco(true);
    std::cerr << std::endl;
    return r;
}

// On a terminal the password is asked twice without echo; otherwise it is the first line.
QString LeerClave(const QString& pregunta, bool confirmar)
{
    if (!isatty(fileno(stdin)))
        return LeerLinea();
    for (;;) {
        const QString primera = PreguntarSinEco(pregunta);
        if (!confirmar)
            return primera;
        const QString segunda = PreguntarSinEco(QStringLiteral("Repita la contraseña: "));
        if (primera == segunda)
            return primera;
        std::cerr << "Las contraseñas no son iguales." << std::endl;
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream salida(stdout);
    QTextStream errores(stderr);
    QStringList args = app.arguments();
    args.removeFirst();
    const int codigo = EjecutarCli(args, salida, errores, LeerClave);
    salida.flush();
    errores.flush();
    return codigo;
}
