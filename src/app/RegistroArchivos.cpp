/*
 * Keeps the register of written layout files in the table ArchivosEnviados, turns its rows into
 * messages and tab-separated lines, and computes the SHA-256 that identifies a file. Registrar
 * stores the hash it is given; Coincide later hashes the file on disk again and compares the two.
 * Listar and Anterior share one column list and one row reader, which depend on the same order. A
 * Huella is used once: built, fed through Agregar, ended by Hex.
 */
#include "app/RegistroArchivos.h"

#include "almacen/Sentencia.h"
#include "almacen/TConexion.h"
#include "base/ErrorOperacion.h"
#include "base/ErrorSistema.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <cerrno>
#include <sodium.h>

namespace
{

// Leer takes these columns by position, from 0 for IdArchivo to 10 for Ruta, so a column added or
// moved here must be changed there too.
const QString kColumnas = QStringLiteral("IdArchivo, Fecha, Quien, Tipo, Periodo, Opciones, "
                                         "Registros, Centavos, Sha256, Nombre, Ruta");

// An empty text is kept as one, not as a null (nobody signed in: no user).
QString Texto(const QString& v)
{
    // A QString that was never assigned is null, so a field the caller left unset also becomes an
    // empty text here.
    return v.isNull() ? QStringLiteral("") : v;
}

ArchivoEnviado Leer(const Sentencia& f)
{
    ArchivoEnviado a;
    a.id = f.Entero(0);
    a.fecha = f.Texto(1);
    a.quien = f.Texto(2);
    a.tipo = f.Texto(3);
    // The null test keeps a file without a period apart from one whose period is 0.
    if (!f.EsNulo(4)) a.periodo = f.Entero(4);
    a.opciones = f.Texto(5);
    a.registros = f.Entero(6);
    a.centavos = f.Entero(7);
    a.sha256 = f.Texto(8);
    a.nombre = f.Texto(9);
    a.ruta = f.Texto(10);
    return a;
}

} // namespace

void RegistroArchivos::Registrar(TConexion& base, ArchivoEnviado& a)
{
    // A missing period is bound as a null value, which is what the "Periodo IS NULL" search in
    // Anterior relies on.
    base.Ejecutar(QStringLiteral("INSERT INTO ArchivosEnviados (Fecha, Quien, Tipo, Periodo, "
                                 "Opciones, Registros, Centavos, Sha256, Nombre, Ruta) VALUES "
                                 "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {Texto(a.fecha), Texto(a.quien), Texto(a.tipo),
                   a.periodo ? QVariant(*a.periodo) : QVariant(), Texto(a.opciones), a.registros,
                   a.centavos, Texto(a.sha256), Texto(a.nombre), Texto(a.ruta)});
    a.id = base.UltimoId();
}

QVector<ArchivoEnviado> RegistroArchivos::Listar(TConexion& base)
{
    Sentencia q(base, QStringLiteral("SELECT ") + kColumnas +
                          QStringLiteral(" FROM ArchivosEnviados ORDER BY IdArchivo"));
    QVector<ArchivoEnviado> archivos;
    while (q.Siguiente())
        archivos.append(Leer(q));
    return archivos;
}

std::optional<ArchivoEnviado> RegistroArchivos::Anterior(TConexion& base, const QString& tipo,
                                                         std::optional<qint64> periodo,
                                                         const QDate& dia)
{
    // The latest is the one with the highest IdArchivo, not the greatest Fecha, so a clock set
    // back does not change the answer.
    const QString orden = QStringLiteral(" ORDER BY IdArchivo DESC LIMIT 1");
    const QString consulta = QStringLiteral("SELECT ") + kColumnas +
                             QStringLiteral(" FROM ArchivosEnviados WHERE Tipo = ? AND ");
    // In SQL "Periodo = NULL" matches no row, so files without a period need their own condition.
    // There the first ten characters of Fecha, "2027-01-04" out of "2027-01-04 09:30:00", are
    // compared with the day in ISO form. Both forms have two placeholders, so the second value
    // goes to index 1 either way.
    Sentencia q(base,
                consulta +
                    (periodo ? QStringLiteral("Periodo = ?")
                             : QStringLiteral("Periodo IS NULL AND substr(Fecha, 1, 10) = ?")) +
                    orden);
    q.Enlazar(0, tipo);
    if (periodo)
        q.Enlazar(1, *periodo);
    else
        q.Enlazar(1, dia.toString(Qt::ISODate));
    if (!q.Siguiente()) return std::nullopt;
    return Leer(q);
}

namespace
{
// "de voluntarias del periodo 3", "de bajas".
QString DeQue(const ArchivoEnviado& a)
{
    return QStringLiteral("de ") + a.tipo +
           (a.periodo ? QStringLiteral(" del periodo %1").arg(*a.periodo) : QString());
}

QString PorQuien(const ArchivoEnviado& a)
{
    return a.quien.isEmpty() ? QStringLiteral("(sin usuario)") : a.quien;
}
} // namespace

QString RegistroArchivos::TextoAnterior(const ArchivoEnviado& a)
{
    // One arg call with all four texts replaces the markers in a single pass, so a "%1" inside a
    // file name stays as it is.
    return QStringLiteral("Ya se generó un archivo %1 el %2 por %3 (%4).")
        .arg(DeQue(a), a.fecha, PorQuien(a), a.nombre);
}

QString RegistroArchivos::AvisoAnterior(const ArchivoEnviado& a)
{
    return QStringLiteral("Aviso: se escribió otro archivo %1; el anterior se generó el %2 por "
                          "%3 (%4).")
        .arg(DeQue(a), a.fecha, PorQuien(a), a.nombre);
}

QString RegistroArchivos::Pesos(qint64 centavos)
{
    // The sign is taken off first because integer division would lose it for amounts under one
    // peso. For -1205 the absolute value is 1205, giving 12 and 5; the 5 is padded to "05" and the
    // result is "-12.05".
    const qint64 absoluto = centavos < 0 ? -centavos : centavos;
    return (centavos < 0 ? QStringLiteral("-") : QString()) + QString::number(absoluto / 100) +
           QLatin1Char('.') + QString::number(absoluto % 100).rightJustified(2, QLatin1Char('0'));
}

QString RegistroArchivos::PesosVentana(qint64 centavos)
{
    const QLocale mexico(QLocale::Spanish, QLocale::Mexico);
    // The sign goes before the currency symbol: -123456 gives "-$1,234.56". The double serves only
    // for display.
    return (centavos < 0 ? QStringLiteral("-$") : QStringLiteral("$")) +
           mexico.toString(double(centavos < 0 ? -centavos : centavos) / 100.0, 'f', 2);
}

QString RegistroArchivos::Linea(const ArchivoEnviado& a)
{
    // A tab or line end inside a value would break the line into fields that are not there.
    const auto campo = [](QString v) {
        // The text is a copy, so the record itself keeps its original characters.
        for (QChar& c : v)
            if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
                c = QLatin1Char(' ');
        return v;
    };
    // There are always ten fields: a file without a period gives an empty fifth field, so those
    // after it keep their places. The path is not among them.
    return QStringList{QString::number(a.id),
                       a.fecha,
                       campo(a.quien),
                       a.tipo,
                       a.periodo ? QString::number(*a.periodo) : QString(),
                       campo(a.opciones),
                       QString::number(a.registros),
                       Pesos(a.centavos),
                       a.sha256,
                       campo(a.nombre)}
        .join(QLatin1Char('\t'));
}

namespace
{
// The header holds the state as plain aligned bytes, so those who include it do not need
// libsodium's header; here the same bytes are seen as libsodium's own type.
crypto_hash_sha256_state& Estado(unsigned char* espacio)
{
    return *reinterpret_cast<crypto_hash_sha256_state*>(espacio);
}
} // namespace

// Stops the build if libsodium's state ever outgrows the 512 bytes of m_estado.
static_assert(sizeof(crypto_hash_sha256_state) <= 512);

RegistroArchivos::Huella::Huella()
{
    // sodium_init gives 1 when the library was already prepared, so each Huella can call it and
    // only a negative result is a failure.
    if (sodium_init() < 0)
        throw ErrorOperacion(QStringLiteral("No se pudo preparar la biblioteca de cifrado."));
    crypto_hash_sha256_init(&Estado(m_estado));
}

void RegistroArchivos::Huella::Agregar(QByteArrayView bytes)
{
    crypto_hash_sha256_update(&Estado(m_estado),
                              reinterpret_cast<const unsigned char*>(bytes.data()),
                              size_t(bytes.size()));
}

QString RegistroArchivos::Huella::Hex()
{
    unsigned char digesto[crypto_hash_sha256_BYTES];
    // This finishes the state: neither Agregar nor a second Hex may follow on the same object. The
    // 32 bytes become 64 lower-case hexadecimal digits.
    crypto_hash_sha256_final(&Estado(m_estado), digesto);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digesto), sizeof digesto).toHex());
}

QString RegistroArchivos::HuellaArchivo(const QString& ruta)
{
    QFile f(ruta);
    const auto fallar = [&] {
        // errno is copied before anything else, since building the message could change it.
        const int sistema = errno;
        throw ErrorOperacion(
            QStringLiteral("No se puede leer el archivo %1: %2")
                .arg(QDir::toNativeSeparators(ruta), MotivoErrorArchivo(f, sistema)));
    };
    if (!f.open(QIODevice::ReadOnly)) fallar();
    Huella huella;
    QByteArray bloque;
    // Reading 1 MiB at a time keeps memory use the same for a file of any size. An empty block
    // means failure when the file reports an error, and otherwise the end.
    while (!f.atEnd()) {
        bloque = f.read(1 << 20);
        if (bloque.isEmpty() && f.error() != QFileDevice::NoError) fallar();
        if (bloque.isEmpty()) break;
        huella.Agregar(bloque);
    }
    // An error reported with the last block must not pass as the end of the file, or the hash of a
    // part would be returned as that of the whole.
    if (f.error() != QFileDevice::NoError) fallar();
    return huella.Hex();
}

bool RegistroArchivos::Coincide(const ArchivoEnviado& a, const QString& ruta, QString* mensaje)
{
    // The texts are compared exactly, so the stored hash has to be in lower case as Hex writes it.
    // A file that cannot be read throws instead of counting as changed.
    const bool igual = HuellaArchivo(ruta) == a.sha256;
    if (mensaje)
        *mensaje = igual ? QStringLiteral("Este archivo es el que se generó el %1 por %2.")
                               .arg(a.fecha, PorQuien(a))
                         : QStringLiteral("El archivo ha cambiado desde que se generó el %1 "
                                          "por %2.")
                               .arg(a.fecha, PorQuien(a));
    return igual;
}
