#include "GeneradorAlmacen.h"

#include "app/DatosDemo.h"

#include "almacen/TConexion.h"
#include "app/Almacen.h"
#include "base/ErrorOperacion.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace
{

// Two of them with an accent, as in real payrolls: the search must leave it out.
const char* const kNombres[] = {"JOSÉ",   "MARÍA",     "JUAN",  "GUADALUPE", "LUIS",
                                "ANA",    "CARLOS",    "ROSA",  "JORGE",     "PATRICIA",
                                "MIGUEL", "LETICIA",   "PEDRO", "ELENA",     "RAUL",
                                "SILVIA", "FRANCISCO", "LAURA", "ALEJANDRO", "TERESA"};
const char* const kApellidos[] = {"HERNANDEZ", "GARCIA",    "MARTINEZ", "LOPEZ",     "GONZALEZ",
                                  "PEREZ",     "RODRIGUEZ", "SANCHEZ",  "RAMIREZ",   "CRUZ",
                                  "FLORES",    "GOMEZ",     "MORALES",  "VAZQUEZ",   "REYES",
                                  "JIMENEZ",   "TORRES",    "DIAZ",     "GUTIERREZ", "RUIZ",
                                  "MENDOZA",   "AGUILAR",   "ORTIZ",    "CASTILLO",  "ROMERO"};
const char* const kEstados[] = {"AS", "BC", "BS", "CC", "CL", "CM", "CS", "CH", "DF", "DG", "GT",
                                "GR", "HG", "JC", "MC", "MN", "MS", "NT", "NL", "OC", "PL", "QT",
                                "QR", "SP", "SL", "SR", "TC", "TS", "TL", "VZ", "YN", "ZS"};

template <typename T, size_t N> constexpr int Tam(const T (&)[N])
{
    return int(N);
}

QString Nombre(int i)
{
    return QString::fromUtf8(kNombres[i % Tam(kNombres)]);
}
QString Apaterno(int i)
{
    return QString::fromLatin1(kApellidos[(i / 7) % Tam(kApellidos)]);
}
QString Amaterno(int i)
{
    return QString::fromLatin1(kApellidos[(i / 3 + 11) % Tam(kApellidos)]);
}
// The birth date tells apart employees up to kDias apart; the CURP's homoclave adds i / kDias.
constexpr int kDias = 14600;
QDate Nacimiento(int i)
{
    return QDate(1960, 1, 1).addDays((i * 37) % kDias);
}

// Letters and digits of CURP and RFC made from the employee's names and birth date.
QString Raiz(int i)
{
    const QString ap = Apaterno(i);
    return ap.left(1) + DatosDemo::VocalInterna(ap) + Amaterno(i).left(1) + Nombre(i).left(1) +
           Nacimiento(i).toString(QStringLiteral("yyMMdd"));
}

// Base-36 digits keep CURPs unique for N up to 36 * kDias, RFCs for far more.
QString Base36(int n, int cifras)
{
    return QString::number(n, 36).toUpper().rightJustified(cifras, QLatin1Char('0')).right(cifras);
}

bool Sirve(const QString& ruta, int empleados)
{
    if (!QFile::exists(ruta)) return false;
    try {
        TConexion c(QStringLiteral("generador-revisar"));
        Almacen::Abrir(c, ruta);
        return c.Valor(QStringLiteral("SELECT COUNT(*) FROM Empleados")).toInt() == empleados;
    } catch (const ErrorOperacion&) {
        return false;
    }
}

} // namespace

QString GeneradorAlmacen::NumEmp(int i)
{
    return QStringLiteral("%1").arg(100000 + i, 10, 10, QLatin1Char('0'));
}

QString GeneradorAlmacen::Copiar(int empleados, const QString& carpeta)
{
    const QString copia = QDir(carpeta).filePath(QStringLiteral("valtiner.db"));
    QFile::remove(copia);
    QFile::copy(Preparar(empleados), copia);
    return copia;
}

QString GeneradorAlmacen::Curp(int i)
{
    const QString ap = Apaterno(i);
    return Raiz(i) + QLatin1Char(i % 2 ? 'H' : 'M') +
           QString::fromLatin1(kEstados[i % Tam(kEstados)]) + DatosDemo::ConsonanteInterna(ap) +
           DatosDemo::ConsonanteInterna(Amaterno(i)) + DatosDemo::ConsonanteInterna(Nombre(i)) +
           Base36(i / kDias, 1) + QString::number(i % 10);
}

QString GeneradorAlmacen::Rfc(int i)
{
    return Raiz(i) + Base36(i, 3);
}

QVariantList GeneradorAlmacen::Valores(int i)
{
    const QString ingreso = QDate(1985, 1, 1).addDays((i * 13) % 13000).toString(Qt::ISODate);
    const double sueldo = 8000.0 + (i % 400) * 87.25;
    return {NumEmp(i),
            Nombre(i),
            Apaterno(i),
            Amaterno(i),
            Rfc(i),
            Curp(i),
            QStringLiteral("%1").arg(10000000000LL + i * 7LL, 11, 10, QLatin1Char('0')),
            QStringLiteral("00011"),
            QStringLiteral("%1").arg(i % 90, 5, 10, QLatin1Char('0')),
            Nacimiento(i).toString(Qt::ISODate),
            1 + i % 32,
            QString(QLatin1Char(i % 2 ? 'M' : 'F')),
            i % 2,
            QStringLiteral("CALLE %1 NUM %2").arg(Apaterno(i + 5)).arg(1 + i % 300),
            QStringLiteral("CENTRO"),
            QStringLiteral("POBLACION %1").arg(i % 50),
            QStringLiteral("%1").arg(1000 + i % 98000, 5, 10, QLatin1Char('0')),
            1 + i % 32,
            1 + i % 3,
            1,
            ingreso,
            ingreso,
            i % 5 == 0 ? 1 : 0,
            QStringLiteral("61"),
            QStringLiteral("0"),
            QStringLiteral("0"),
            sueldo,
            sueldo,
            sueldo,
            i % 3 == 0 ? 1 : 0,
            i % 3 == 0 ? 250.0 : 0.0,
            0};
}

QString GeneradorAlmacen::Preparar(int empleados)
{
    // Named by the schema too: a store of another schema is neither reused nor upgraded.
    const QString huella = QString::fromLatin1(
        QCryptographicHash::hash(Almacen::Esquema().toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(8));
    const QString ruta =
        QDir::temp().filePath(QStringLiteral("valtiner-bench-%1-%2.db").arg(empleados).arg(huella));
    if (Sirve(ruta, empleados)) return ruta;
    QFile::remove(ruta);
    // Built under another name and moved in, so a run that stops halfway leaves nothing.
    const QString temporal =
        ruta + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    Construir(temporal, empleados);
    if (!QFile::rename(temporal, ruta)) QFile::remove(temporal); // another run built it meanwhile
    return ruta;
}

void GeneradorAlmacen::Construir(const QString& ruta, int empleados)
{
    Almacen::Crear(ruta);
    TConexion c(QStringLiteral("generador"));
    Almacen::Abrir(c, ruta);
    c.IniciarGrupo();
    QSqlQuery q(c.Base());
    q.prepare(QStringLiteral(
        "INSERT INTO Empleados (NumEmp, Nombres, Apaterno, Amaterno, Rfc, Curp, NSS, Cve_ramo, "
        "Cve_Pagaduria, Fecha_nac, Entidad_Nac, Sexo, EdoCivil, Domicilio, Colonia, Poblacion, "
        "CodPos, Entidad, Nombramiento, RegAfore, FechaIngreso, FechaCot, CredFov, DiasCot, "
        "DiasInc, DiasAus, SueldoBasCot, SueldoRCV, SueldoViv, AhorroSol, ImpAhoSol, Elegido) "
        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    for (int i = 0; i < empleados; ++i) {
        const QVariantList valores = Valores(i);
        for (int v = 0; v < valores.size(); ++v)
            q.bindValue(v, valores[v]);
        if (!q.exec()) throw ErrorOperacion(DescribirErrorSql(q.lastError()));
    }
    c.ConfirmarGrupo();
    c.Ejecutar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    c.Cerrar();
}
