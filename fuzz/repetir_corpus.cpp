// Feeds every file of the seed corpus to the fuzz targets' entry points once, so a build
// with sanitizers checks the reader on them without a fuzzing engine (and with gcc).
// Usage: repetir_corpus CARPETA_LIBROS CARPETA_HOJAS
#include "EntradasFuzz.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace
{

int Repetir(const QString& carpeta, int (*entrada)(const uint8_t*, size_t))
{
    int archivos = 0;
    const QDir dir(carpeta);
    for (const QString& nombre : dir.entryList(QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(nombre));
        if (!f.open(QIODevice::ReadOnly)) return -1;
        const QByteArray datos = f.readAll();
        entrada(reinterpret_cast<const uint8_t*>(datos.constData()),
                static_cast<size_t>(datos.size()));
        ++archivos;
    }
    return archivos;
}

} // namespace

int main(int argc, char* argv[])
{
    QTextStream salida(stdout);
    if (argc != 3) {
        salida << "Uso: repetir_corpus CARPETA_LIBROS CARPETA_HOJAS\n";
        return 2;
    }
    const int libros = Repetir(QString::fromLocal8Bit(argv[1]), FuzzLibro);
    const int hojas = Repetir(QString::fromLocal8Bit(argv[2]), FuzzHoja);
    salida << "libros: " << libros << ", hojas: " << hojas << '\n';
    // An empty or unreadable corpus checks nothing: that is a failure too.
    return libros > 0 && hojas > 0 ? 0 : 1;
}
