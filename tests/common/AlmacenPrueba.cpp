/*
 * Builds the throwaway stores the tests work on, as a SQLite file in a temporary folder or as a
 * new database on a PostgreSQL test server, and fills them with simple data. A test program's
 * global data names the engine, MotorPrueba() reads it back, and AlmacenPrueba prepares the place,
 * creates the store and keeps a connection to it. A store can be made at the latest version or
 * from the script of a given one. BasePruebaPg owns a server database and drops it when destroyed.
 * One counter keeps connection and database names apart.
 */
#include "AlmacenPrueba.h"

#include "almacen/FuncionesSqlite.h"
#include "almacen/TConexion.h"
#include "app/Almacen.h"
#include "app/Versiones.h"
#include "base/ArchivoSeguro.h"
#include "base/ErrorOperacion.h"

#include "almacen/DireccionPg.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>
#include <QVariant>

namespace
{
// Shared by connection names and database names, so no number is given out twice within the
// process.
QAtomicInt g_contador;

// Runs one statement on the test server's own database.
void Administrar(const QString& sql)
{
    // Connects to the server's own database, because PostgreSQL cannot drop the database a session
    // is connected to.
    TConexion admin(QStringLiteral("admin-prueba-%1").arg(g_contador.fetchAndAddRelaxed(1)));
    admin.Abrir(ServidorPrueba());
    admin.Ejecutar(sql);
}
} // namespace

// Empty when the variable is not set. BasePruebaPg then throws.
QString ServidorPrueba()
{
    return qEnvironmentVariable("VALTINER_PG_PRUEBA");
}

void FilasMotores()
{
    QTest::addColumn<QString>("motor");
    QTest::newRow(kSqlite) << QString::fromLatin1(kSqlite);
    QTest::newRow(kPostgres) << QString::fromLatin1(kPostgres);
}

// Gives four rows, each engine with and without enHilo. LimitesLectura() depends on this column,
// so it needs this function, not FilasMotores(), as the global data.
void FilasMotoresYLecturas()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<bool>("enHilo");
    for (const char* motor : {kSqlite, kPostgres}) {
        QTest::newRow(motor) << QString::fromLatin1(motor) << false;
        QTest::newRow(QByteArray(QByteArray(motor) + " en hilo").constData())
            << QString::fromLatin1(motor) << true;
    }
}

LimitesLibro LimitesLectura()
{
    LimitesLibro limites;
    if (*static_cast<bool*>(QTest::qGlobalData("enHilo", qMetaTypeId<bool>())))
        limites.adelanto = 0;
    return limites;
}

QString MotorPrueba()
{
    return *static_cast<QString*>(QTest::qGlobalData("motor", qMetaTypeId<QString>()));
}

// Overwrites with the letter U each page on which a match of texto starts, leaving the rest of the
// file as it was. On a failed check QVERIFY returns from this function only, and the caller goes
// on.
void DanarPaginas(const QString& ruta, const QByteArray& texto)
{
    QFile archivo(ruta);
    QVERIFY(archivo.open(QIODevice::ReadWrite));
    QByteArray datos = archivo.readAll();
    QVERIFY(datos.size() > 100);
    // The SQLite header holds the page size as two big-endian bytes at offset 16: 0x10 0x00 is
    // 4096. The value 1 stands for 65536, which does not fit in two bytes.
    const quint32 tamano = (uchar(datos[16]) << 8) | uchar(datos[17]);
    const qsizetype pagina = tamano == 1 ? 65536 : qsizetype(tamano);
    int danadas = 0;
    for (qsizetype i = datos.indexOf(texto); i >= 0; i = datos.indexOf(texto, i + 1)) {
        // Rounds down to the start of the page: with pages of 4096, a match at 10000 gives 2 *
        // 4096 = 8192.
        const qsizetype inicio = i / pagina * pagina;
        // Page one holds the file header. Overwriting it would leave something that is no database
        // at all, not a damaged one.
        QVERIFY(inicio > 0);
        datos.replace(inicio, pagina, QByteArray(pagina, 'U'));
        ++danadas;
    }
    QVERIFY(danadas > 0);
    // Reading left the position at the end, so without this the data would be appended.
    QVERIFY(archivo.seek(0));
    QCOMPARE(archivo.write(datos), datos.size());
}

// The process number keeps test programs running at once apart, and the counter does so within
// one. The address is the server's own with just the database name changed. If this throws, the
// destructor does not run.
BasePruebaPg::BasePruebaPg()
    : m_nombre(QStringLiteral("prueba_%1_%2")
                   .arg(QCoreApplication::applicationPid())
                   .arg(g_contador.fetchAndAddRelaxed(1)))
{
    if (ServidorPrueba().isEmpty())
        throw ErrorOperacion(QStringLiteral("Sin servidor PostgreSQL de prueba"));
    Administrar(QStringLiteral("CREATE DATABASE %1").arg(m_nombre));
    DireccionPg d = DireccionPg::Leer(ServidorPrueba());
    d.base = m_nombre;
    m_direccion = d.Texto();
}

BasePruebaPg::~BasePruebaPg()
{
    try {
        // FORCE ends sessions that are still connected, which would otherwise block the drop. An
        // exception leaving a destructor would end the program, so it is caught here.
        Administrar(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_nombre));
    } catch (const ErrorOperacion&) {
        // The server goes with the test run anyway.
    }
}

void AlmacenPrueba::Preparar(const QString& motor)
{
    if (motor == QLatin1String(kPostgres)) {
        m_pg = std::make_unique<BasePruebaPg>();
        m_ruta = m_pg->Direccion();
        // The windows find the store as an office's workstation does: through the ini
        // beside the program (the test points the program's folder here).
        const DireccionPg d = DireccionPg::Leer(m_ruta);
        QFile ini(m_dir.filePath(QStringLiteral("valtiner.ini")));
        if (!ini.open(QIODevice::WriteOnly))
            throw ErrorOperacion(QStringLiteral("No se puede escribir ") + ini.fileName());
        QString texto = QStringLiteral("[almacen]\ntipo=postgresql\nbase=") + d.base +
                        QStringLiteral("\nusuario=") + d.usuario + QLatin1Char('\n');
        // Host and port are written only when the address gives them.
        if (!d.host.isEmpty()) texto += QStringLiteral("host=") + d.host + QLatin1Char('\n');
        if (d.puerto) texto += QStringLiteral("puerto=%1\n").arg(d.puerto);
        ini.write(texto.toUtf8());
    } else {
        m_ruta = m_dir.filePath(QStringLiteral("valtiner.db"));
    }
}

AlmacenPrueba::AlmacenPrueba(const QString& motor)
{
    Preparar(motor);
    Almacen::Crear(m_ruta);
    m_conexion = std::make_unique<TConexion>(
        QStringLiteral("prueba-%1").arg(g_contador.fetchAndAddRelaxed(1)));
    Almacen::Abrir(*m_conexion, m_ruta);
}

// Runs the script of the given version directly on a plain connection, without Almacen::Crear or
// Almacen::Abrir, and then records that version. The script, the header row and the version go in
// as one transaction.
AlmacenPrueba::AlmacenPrueba(const QString& motor, int version)
{
    Preparar(motor);
    // Creates the file first with private permissions. Otherwise SQLite would create it on
    // connecting, with the default ones.
    if (!EsPostgres()) ArchivoSeguro::CrearPrivado(m_ruta);
    m_conexion = std::make_unique<TConexion>(
        QStringLiteral("prueba-%1").arg(g_contador.fetchAndAddRelaxed(1)));
    m_conexion->Abrir(m_ruta);
    m_conexion->IniciarGrupo();
    for (const QString& s : SentenciasDeGuion(Versiones::Guion(EsPostgres(), version)))
        m_conexion->Ejecutar(s);
    // LlenarEncabezado() only updates, so it needs this row to exist.
    m_conexion->Ejecutar(QStringLiteral("INSERT INTO encabezado DEFAULT VALUES"));
    if (!EsPostgres()) {
        m_conexion->Ejecutar(QStringLiteral("PRAGMA user_version = %1").arg(version));
    } else if (version > 1) {
        // Version 1 kept no version on the server.
        m_conexion->Ejecutar(
            QStringLiteral("CREATE TABLE VersionEsquema (Version bigint NOT NULL)"));
        m_conexion->Ejecutar(QStringLiteral("INSERT INTO VersionEsquema VALUES (%1)").arg(version));
    }
    m_conexion->ConfirmarGrupo();
}

AlmacenPrueba::~AlmacenPrueba()
{
    // Closes the connection before the members are destroyed, so the folder or server database is
    // not removed while still in use.
    m_conexion.reset();
}

void AlmacenPrueba::Ejecutar(const QString& sql, const QVariantList& valores)
{
    m_conexion->Ejecutar(sql, valores);
}

QVariant AlmacenPrueba::Valor(const QString& sql, const QVariantList& valores)
{
    return m_conexion->Valor(sql, valores);
}

qlonglong AlmacenPrueba::AgregarEmpleado(const QString& numEmp, const QString& curp,
                                         const QString& curp2, const QString& nombres,
                                         const QString& apaterno, const QString& amaterno)
{
    // A null string is stored as NULL, while an empty one that is not null stays an empty text.
    auto nulo = [](const QString& s) { return s.isNull() ? QVariant() : QVariant(s); };
    Ejecutar(
        QStringLiteral("INSERT INTO Empleados (NumEmp, Curp, Curp_2, Nombres, Apaterno, "
                       "Amaterno) VALUES (?, ?, ?, ?, ?, ?)"),
        {nulo(numEmp), nulo(curp), nulo(curp2), nulo(nombres), nulo(apaterno), nulo(amaterno)});
    return m_conexion->UltimoId();
}

void AlmacenPrueba::LlenarEncabezado()
{
    Ejecutar(QStringLiteral(
        "UPDATE encabezado SET ClaveEntOr='001', TipoEntDes='03', ClaveEntDes='002', "
        "RFCDep='ABC010101XY9', NomDep='DEPENDENCIA', IdCenPagSAR='0000001', "
        "ClaveRamo='00012', ClavePag='00034', CalleDep='CALLE 1', ColoniaDep='CENTRO', "
        "MunicipioDep='CUAUHTEMOC', CodPos='06000', Entidad='CDMX', "
        "TelDep='5551234567', TipoEnOr='01', Cve_entidad='009', TipoPago='01'"));
}

// Counts the copies of the store kept from a given version: schemas on the server, files beside
// the store in SQLite. The underscores are escaped because a bare one matches any character in
// LIKE, and a search for v1 would then also count v10. In file names the hyphen after the number
// does the same job.
int AlmacenPrueba::Copias(int version)
{
    if (EsPostgres())
        return Valor(QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname LIKE ?"),
                     {QStringLiteral("valtiner\\_v%1\\_%").arg(version)})
            .toInt();
    return int(QDir(Carpeta())
                   .entryList({QStringLiteral("valtiner.db.v%1-*").arg(version)}, QDir::Files)
                   .size());
}

// One digit per employee in order of id, so 101 means that the first and third are chosen. A NULL
// counts as 0.
QString AlmacenPrueba::Elegidos()
{
    QString marcas;
    QSqlQuery q(m_conexion->Base());
    q.exec(QStringLiteral("SELECT Elegido FROM Empleados ORDER BY IdEmpleado"));
    while (q.next())
        marcas += q.value(0).toInt() ? QLatin1Char('1') : QLatin1Char('0');
    return marcas;
}
