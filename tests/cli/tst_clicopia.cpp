#include "AlmacenPrueba.h"
#include "CliPrueba.h"
#include "EnlacePrueba.h"

#include "almacen/LecturaConsulta.h"
#include "almacen/TConexion.h"
#include "app/Almacen.h"
#include "app/CopiaAlmacen.h"
#include "app/FiltroEmpleados.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Key of each table: its identity, else the rowid (load order) that a copy keeps too.
const QList<QPair<QString, QString>> kTablas{
    {"Empleados", "IdEmpleado"},  {"Bimestres", "IdBimestre"},       {"BimestresExt", "IdBimestre"},
    {"EmpleadosBim", "rowid"},    {"EmpleadosBimExt", "rowid"},      {"encabezado", "rowid"},
    {"Usuarios", "ide"},          {"ArchivosEnviados", "IdArchivo"}, {"Bitacora", "IdBitacora"},
    {"Cargas", "IdCarga"},        {"CargasFaltantes", "rowid"},      {"CargasFilas", "rowid"},
    {"CargasEmpleados", "Numero"}};

const char kTexto[] = "Ñandú «Pérez»\tcon tab\ny salto\r\\ barra \\N";

// A store whose values are hard to carry: null beside empty text, accents, tabs, line ends
// and backslashes, ids far apart and past 32 bits, reals without an exact decimal form, rows
// loaded out of key order with gaps left by deletions, and counters past the last id.
void LlenarDificil(TConexion& c)
{
    auto ejecutar = [&](const QString& sql, const QVariantList& valores = {}) {
        c.Ejecutar(sql, valores);
    };
    const QString empleado = QStringLiteral(
        "INSERT INTO Empleados (IdEmpleado, NumEmp, Nombres, Apaterno, Amaterno, Rfc, Curp, NSS, "
        "Cve_ramo, Fecha_nac, Entidad_Nac, Domicilio, SueldoBasCot, SueldoRCV, ImpAhoSol, "
        "Elegido, FechaBaja) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    ejecutar(empleado, {7, "0000000010", "JOSÉ ÁNGEL", "PEÑA", "", "PEAJ800101AB1",
                        "PEAJ800101HDFXXX01", "12345678901", "00011", "1980-01-01", 9,
                        QString::fromUtf8(kTexto), 0.1, 1e-7, 1234567.891, 1, QVariant()});
    ejecutar(empleado, {4294967301LL, "0000000020", "MARÍA", "LÓPEZ", QVariant(), "LOMA900202XY2",
                        "LOMA900202MDFXXX02", "", "00012", "1990-02-02 10:11:12", QVariant(),
                        QVariant(), -0.3, 1e20, 0.0, 0, "2024-02-29"});
    ejecutar(empleado,
             {3, QVariant(), "", QVariant(), "ÜBER", "", "", QVariant(), QVariant(), QVariant(), -5,
              "  espacios  ", 2.5, QVariant(), QVariant(), 0, QVariant()});
    // A counter past the last id: the deleted employee's id is never given again.
    ejecutar(empleado, {9000000000LL, "X", "", "", "", "", "", "", "", "", 0, "", 0.0, 0.0, 0.0, 0,
                        QVariant()});
    ejecutar(QStringLiteral("DELETE FROM Empleados WHERE IdEmpleado = 9000000000"));

    ejecutar(QStringLiteral("INSERT INTO Bimestres (IdBimestre, Anio, Bimestre, Fecha_elab, "
                            "Observaciones) VALUES (3, 2023, 6, '2024-01-05', NULL), "
                            "(10, 2024, 1, '2024-03-01T09:00:00', 'con\\barra')"));
    ejecutar(QStringLiteral("INSERT INTO BimestresExt (IdBimestre, Anio, Bimestre, Fecha_elab, "
                            "Observaciones) VALUES (2, 2022, 3, NULL, '')"));
    // Loaded out of key order, with a gap: the file lists them as loaded.
    const QString fila = QStringLiteral(
        "INSERT INTO EmpleadosBim (IdBimestre, NumEmp, Ahorro_ST, CURP) VALUES (?,?,?,?)");
    ejecutar(fila, {10, "20", 150.25, "LOMA900202MDFXXX02"});
    ejecutar(fila, {10, "99", 1.0, "BORRADA"});
    ejecutar(fila, {10, "10", 0.1, "PEAJ800101HDFXXX01"});
    ejecutar(fila, {3, "10", 1e-7, QVariant()});
    ejecutar(fila, {10, "", 100.0, ""});
    ejecutar(QStringLiteral("DELETE FROM EmpleadosBim WHERE NumEmp = '99'"));
    ejecutar(QStringLiteral(
                 "INSERT INTO EmpleadosBimExt (IdBimestre, NumEmp, DiasCot, DiasInc, DiasAus, "
                 "SueldoBas, PagosFijos, AhorroSol, ImporteSol, Vivienda) VALUES "
                 "(?,?,?,?,?,?,?,?,?,?)"),
             {2, "10", "61", "", QVariant(), 8000.5, 0.1, "S", 1e-7, 123.456});
    ejecutar(QStringLiteral(
        "UPDATE encabezado SET ClaveEntOr='001', TipoEntDes='03', ClaveEntDes='002', "
        "RFCDep='ABC010101XY9', NomDep='DEPENDENCIA ÑANDÚ', IdCenPagSAR='0000001', "
        "ClaveRamo='00012', ClavePag='00034', CalleDep='CALLE 1', ColoniaDep='CENTRO', "
        "MunicipioDep='CUAUHTEMOC', CodPos='06000', Entidad='CDMX', TelDep=NULL, "
        "TipoEnOr='01', Cve_entidad='009', TipoPago=''"));
    ejecutar(QStringLiteral("INSERT INTO Usuarios (ide, Usuario, pass) VALUES (2, 'ana', 'h1'), "
                            "(5, 'Beto', NULL)"));
    // A file of a period and one without, the second past 32 bits.
    ejecutar(QStringLiteral("INSERT INTO ArchivosEnviados (IdArchivo, Fecha, Quien, Tipo, Periodo, "
                            "Opciones, Registros, Centavos, Sha256, Nombre, Ruta) VALUES "
                            "(4, '2024-03-01 09:00:00', 'ana', 'voluntarias', 10, "
                            "'--fecha 2024-03-01', 3, 25035, 'ab', 'v.txt', '/tmp/v.txt'), "
                            "(4294967302, '2024-03-02 10:00:00', 'cli:beto', 'bajas', NULL, "
                            "'--fecha 2024-03-02', 0, 0, 'cd', 'b\tc.txt', '')"));
    ejecutar(QStringLiteral("INSERT INTO Bitacora (IdBitacora, Fecha, Quien, Tabla, Fila, Campo, "
                            "Antes, Despues) VALUES (?,?,?,?,?,?,?,?)"),
             {9, "2027-01-03 10:00:00", "cli:ana", "Empleados", QVariant(), "Nombres",
              QStringLiteral("Íñigo\tantes\n"), ""});
    // The load register and its journal travel with the rows they describe.
    ejecutar(QStringLiteral("INSERT INTO Cargas (IdCarga, Fecha, Quien, Orden, Periodo, Libro, "
                            "Sha256, Hoja, Campos, Leidas, Guardadas, Faltantes, Estado) VALUES "
                            "(12, '2024-03-01 09:00:00', 'cli:ana', 'voluntarias', 10, "
                            "'Ñandú.xlsx', 'ab', 'Hoja1', '', 3, 2, 1, 'completa'), (40, "
                            "'2024-03-02 09:00:00', 'ana', 'siri', NULL, NULL, NULL, 'H', "
                            "'Domicilio', 1, 1, 0, 'detenida')"));
    ejecutar(QStringLiteral("INSERT INTO CargasFaltantes (IdCarga, Numero, Linea, Motivo) VALUES "
                            "(12, 1, 'X Faltante', 'la CURP está vacía')"));
    ejecutar(QStringLiteral("INSERT INTO CargasFilas (IdCarga, Tabla, Desde, Hasta, Huella) VALUES "
                            "(12, 'EmpleadosBim', 1, 2, 'ff')"));
    ejecutar(
        QStringLiteral("INSERT INTO CargasEmpleados (Numero, IdCarga, IdEmpleado, Cambios, "
                       "Antes_Domicilio, Despues_Domicilio, Antes_SueldoRCV) VALUES (5, 40, 7, "
                       "262160, NULL, ?, 0.1)"),
        {QStringLiteral("Ñandú\tdespués\n")});
}

// Every row of every table, in key order, each value with its kind: what a copy must keep.
QStringList Contenido(TConexion& c)
{
    QStringList filas;
    for (const auto& [tabla, clave] : kTablas) {
        QStringList columnas;
        QSqlQuery info(c.Base());
        if (!c.EsArchivo())
            info.exec(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE "
                                     "table_name = lower('%1') ORDER BY ordinal_position")
                          .arg(tabla));
        else
            info.exec(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(tabla));
        while (info.next())
            columnas << info.value(0).toString().toLower();
        if (clave == QLatin1String("rowid") && !columnas.contains(clave)) columnas << clave;
        QSqlQuery q(c.Base());
        q.setForwardOnly(true);
        [&] {
            QVERIFY2(q.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                .arg(columnas.join(','), tabla, clave)),
                     qPrintable(q.lastError().text()));
        }();
        while (q.next()) {
            QStringList valores{tabla};
            for (int i = 0; i < columnas.size(); ++i) {
                const QVariant v = q.value(i);
                QString t;
                if (v.isNull())
                    t = QStringLiteral("nulo");
                else if (v.metaType().id() == QMetaType::Double)
                    t = QStringLiteral("real ") + QString::number(v.toDouble(), 'g', 17);
                else if (v.metaType().id() == QMetaType::LongLong ||
                         v.metaType().id() == QMetaType::ULongLong ||
                         v.metaType().id() == QMetaType::Int)
                    t = QStringLiteral("entero ") + QString::number(v.toLongLong());
                else
                    t = QStringLiteral("texto «") + v.toString() + QStringLiteral("»");
                valores << columnas[i] + QLatin1Char('=') + t;
            }
            filas << valores.join(QLatin1Char('|'));
        }
    }
    return filas;
}

QStringList Contenido(const QString& ruta)
{
    static int n = 0;
    TConexion c(QStringLiteral("contenido-%1").arg(++n));
    Almacen::Abrir(c, ruta);
    return Contenido(c);
}

QByteArray Leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList Lineas(const QByteArray& salida)
{
    return QString::fromUtf8(salida).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

int Modo(const QString& ruta)
{
    struct stat st;
    return ::stat(QFile::encodeName(ruta).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// The lines copiar prints for the sums CopiaAlmacen gives of a store read on its own.
QStringList LineasDeResumen(const QString& ruta)
{
    TConexion c(QStringLiteral("resumen"));
    Almacen::Abrir(c, ruta);
    QStringList lineas;
    for (const CopiaAlmacen::Resumen& r : CopiaAlmacen::Resumir(c))
        lineas << QStringLiteral("%1\t%2\t%3").arg(r.tabla).arg(r.filas).arg(r.suma);
    return lineas;
}

// How many tables a server's database holds.
qint64 TablasDe(const QString& direccion)
{
    TConexion c(QStringLiteral("tablas-de"));
    c.Abrir(direccion);
    return c
        .Valor(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = "
                              "current_schema()"))
        .toLongLong();
}

// The awkward store in a file (with a change of its employee 7 when asked), and where a
// copy of it goes on the engine asked: a new file beside it, or an empty server database.
struct Escenario {
    explicit Escenario(const QString& motor, const QString& cambio = QString())
    {
        LlenarDificil(original.Conexion());
        if (!cambio.isEmpty())
            original.Ejecutar(
                QStringLiteral("UPDATE Empleados SET %1 WHERE IdEmpleado = 7").arg(cambio));
        original.Conexion().Cerrar();
        destino = original.Carpeta() + QStringLiteral("/copia.db");
        if (motor == QLatin1String(kPostgres)) {
            servidor = std::make_unique<BasePruebaPg>();
            destino = servidor->Direccion();
        }
    }
    AlmacenPrueba original;
    std::unique_ptr<BasePruebaPg> servidor;
    QString destino;
};

} // namespace

class TstCliCopia : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The intermediate store is a file or a server's database: file → it → file again.
    void idaYVuelta_data() { FilasMotores(); }
    void idaYVuelta()
    {
        QFETCH(QString, motor);
        SALTAR_SIN_SERVIDOR(motor);
        Escenario e(motor);
        const AlmacenPrueba& original = e.original;
        const QString medio = e.destino;
        const QString vuelta = original.Carpeta() + QStringLiteral("/vuelta.db");

        int codigo = -1;
        QByteArray errores;
        const QByteArray ida =
            Cli({"--base", original.Ruta(), "copiar", "--a", medio}, &codigo, &errores);
        QVERIFY2(codigo == 0, errores.constData());
        const QByteArray regreso =
            Cli({"--base", medio, "copiar", "--a", vuelta}, &codigo, &errores);
        QVERIFY2(codigo == 0, errores.constData());

        // The same sums on every engine, and the ones the source gives read on its own.
        const QStringList lineas = Lineas(ida);
        QCOMPARE(lineas.size(), kTablas.size());
        for (int i = 0; i < kTablas.size(); ++i)
            QVERIFY2(QRegularExpression(
                         QStringLiteral("^%1\\t\\d+\\t[0-9a-f]{64}$").arg(kTablas[i].first))
                         .match(lineas[i])
                         .hasMatch(),
                     qPrintable(lineas[i]));
        QVERIFY(lineas[0].startsWith(QLatin1String("Empleados\t3\t")));
        QVERIFY(lineas[3].startsWith(QLatin1String("EmpleadosBim\t4\t")));
        QCOMPARE(Lineas(regreso), lineas);
        QCOMPARE(LineasDeResumen(original.Ruta()), lineas);
        QCOMPARE(LineasDeResumen(medio), lineas);
        QCOMPARE(LineasDeResumen(vuelta), lineas);

        // Every value with its kind, every identity and the load order.
        const QStringList contenido = Contenido(original.Ruta());
        QVERIFY(contenido.filter(QString::fromUtf8(kTexto)).size() == 1);
        QCOMPARE(Contenido(medio), contenido);
        QCOMPARE(Contenido(vuelta), contenido);
        // A copy in a file holds the same personal data and hashes: its owner's alone.
        QCOMPARE(Modo(vuelta), 0600);
        if (!e.servidor) QCOMPARE(Modo(medio), 0600);

        // A file written from either copy is the original's, byte for byte, records in the
        // order the rows were loaded.
        const QStringList exportar{"exportar", "voluntarias", "--periodo",
                                   "10",       "--fecha",     "2024-03-15"};
        QByteArray archivos[3];
        const QString bases[3] = {original.Ruta(), medio, vuelta};
        for (int i = 0; i < 3; ++i) {
            const QString salida = original.Carpeta() + QStringLiteral("/vol%1.txt").arg(i);
            Cli(QStringList{"--base", bases[i]} + exportar + QStringList{salida}, &codigo,
                &errores);
            QVERIFY2(codigo == 0, errores.constData());
            archivos[i] = Leer(salida);
        }
        const QList<QByteArray> registros = archivos[0].split('\n');
        QCOMPARE(registros.size(), 5); // header, three records, the end of the last line
        QVERIFY(registros[1].contains("LOMA900202MDFXXX02"));
        QVERIFY(registros[2].contains("PEAJ800101HDFXXX01"));
        QCOMPARE(archivos[1], archivos[0]);
        QCOMPARE(archivos[2], archivos[0]);

        // The search index of a new file holds every employee, and its counter still passes
        // the deleted employee's id after the way through the other store.
        TConexion c(QStringLiteral("busqueda"));
        Almacen::Abrir(c, vuelta);
        QCOMPARE(c.Valor(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = "
                                        "'Empleados'"))
                     .toLongLong(),
                 9000000000LL);
        QCOMPARE(c.Valor(QStringLiteral("SELECT group_concat(rowid) FROM EmpleadosBusqueda "
                                        "WHERE EmpleadosBusqueda MATCH 'pen'")),
                 QVariant(QStringLiteral("7")));
        QCOMPARE(c.Valor(QStringLiteral("SELECT count(*) FROM EmpleadosBusqueda WHERE "
                                        "EmpleadosBusqueda MATCH 'Nombre: ber'"))
                     .toInt(),
                 1);

        // The search window finds the copied employees in the copy, and one added after it:
        // on the server its table of texts is filled at the end of the copy, with its
        // triggers on again.
        TConexion m(QStringLiteral("medio"));
        Almacen::Abrir(m, medio);
        const auto primero = [&m](const char* texto) {
            const FiltroEmpleados::Consulta q =
                FiltroEmpleados::Pagina(m, QStringLiteral("NumEmp"), QString::fromUtf8(texto));
            const std::unique_ptr<LecturaConsulta> lectura = m.AbrirLectura(q.sql, q.valores);
            QVector<QVariant> fila(1);
            return lectura->Siguiente(fila) ? fila[0].toString() : QString();
        };
        QCOMPARE(primero("jose angel pena"), QStringLiteral("0000000010"));
        m.Ejecutar(QStringLiteral("INSERT INTO Empleados (NumEmp, Nombres, Apaterno, Amaterno) "
                                  "VALUES ('0000000030', 'ROSA', 'ZÚÑIGA', '')"));
        QCOMPARE(primero("zuniga"), QStringLiteral("0000000030"));
    }

    // After the copy, new rows get identities past every one the source ever gave, and new
    // period rows come after the copied ones.
    void identidadesNuevas_data() { FilasMotores(); }
    void identidadesNuevas()
    {
        QFETCH(QString, motor);
        SALTAR_SIN_SERVIDOR(motor);
        Escenario e(motor);
        const QString copia = e.destino;
        int codigo = -1;
        QByteArray errores;
        Cli({"--base", e.original.Ruta(), "copiar", "--a", copia}, &codigo, &errores);
        QVERIFY2(codigo == 0, errores.constData());

        TConexion c(QStringLiteral("nuevas"));
        Almacen::Abrir(c, copia);
        c.Ejecutar(QStringLiteral("INSERT INTO Empleados (NumEmp) VALUES ('NUEVO')"));
        QCOMPARE(c.UltimoId(), 9000000001LL);
        c.Ejecutar(QStringLiteral("INSERT INTO Bimestres (Anio, Bimestre) VALUES (2025, 1)"));
        QCOMPARE(c.UltimoId(), 11LL);
        c.Ejecutar(QStringLiteral("INSERT INTO Usuarios (Usuario) VALUES ('nuevo')"));
        QCOMPARE(c.UltimoId(), 6LL);
        c.Ejecutar(QStringLiteral("INSERT INTO EmpleadosBim (IdBimestre, NumEmp) VALUES (10, "
                                  "'ULTIMA')"));
        QCOMPARE(c.Valor(QStringLiteral("SELECT NumEmp FROM EmpleadosBim WHERE IdBimestre = 10 "
                                        "ORDER BY rowid DESC LIMIT 1")),
                 QVariant(QStringLiteral("ULTIMA")));
    }

    // Wrong usage: nothing read, nothing written.
    void usoIncorrecto_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<bool>("existe");
        QTest::newRow("destino existente") << QStringList{"--a", "DESTINO"} << true;
        QTest::newRow("sin --a") << QStringList{} << false;
        QTest::newRow("--a vacío") << QStringList{"--a", ""} << false;
        QTest::newRow("argumento de más") << QStringList{"--a", "DESTINO", "otro"} << false;
        QTest::newRow("dirección con contraseña")
            << QStringList{"--a", "postgresql://yo:secreta@localhost/base"} << false;
    }
    void usoIncorrecto()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(bool, existe);
        AlmacenPrueba original;
        original.Conexion().Cerrar();
        const QString destino = original.Carpeta() + QStringLiteral("/destino.db");
        if (existe) {
            QFile f(destino);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("no tocar");
        }
        argumentos.replaceInStrings(QStringLiteral("DESTINO"), destino);
        int codigo = -1;
        QByteArray errores;
        const QByteArray salida =
            Cli(QStringList{"--base", original.Ruta(), "copiar"} + argumentos, &codigo, &errores);
        QCOMPARE(codigo, 2);
        QCOMPARE(salida, QByteArray());
        QVERIFY(!errores.contains("secreta"));
        QCOMPARE(Leer(destino), existe ? QByteArray("no tocar") : QByteArray());
        QCOMPARE(QDir(original.Carpeta()).entryList(QDir::Files).size(), existe ? 2 : 1);
    }

    // A destination that is a symbolic link (to a file or dangling) is refused before the
    // store is read: nothing is written anywhere.
    void destinoEnlace_data()
    {
        QTest::addColumn<int>("apunta");
        QTest::newRow("enlace a un archivo") << int(EnlacePlantado::AUnArchivo);
        QTest::newRow("enlace colgante") << int(EnlacePlantado::ANada);
    }
    void destinoEnlace()
    {
        QFETCH(int, apunta);
        AlmacenPrueba original;
        original.AgregarEmpleado(QStringLiteral("1"), QStringLiteral("CURPA"));
        original.Conexion().Cerrar();
        const EnlacePlantado enlace("copia.db", EnlacePlantado::Apunta(apunta), original.Carpeta());
        int codigo = -1;
        QByteArray errores;
        const QByteArray salida =
            Cli({"--base", original.Ruta(), "copiar", "--a", enlace.Ruta()}, &codigo, &errores);
        QCOMPARE(codigo, 1);
        QCOMPARE(salida, QByteArray());
        QCOMPARE(QString::fromUtf8(errores), enlace.Mensaje() + '\n');
        QVERIFY2(enlace.Alterado().isEmpty(), qPrintable(enlace.Alterado()));
    }

    // A copy stopped by a signal while it writes leaves nothing beside the destination: no
    // temporary store, no journal.
    void copiaDetenida_data()
    {
        QTest::addColumn<int>("senal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void copiaDetenida()
    {
        QFETCH(int, senal);
        AlmacenPrueba original;
        // Enough rows for the copy to be still writing when the signal comes.
        original.Ejecutar(QStringLiteral(
            "INSERT INTO Empleados (NumEmp, Curp, Nombres, Apaterno, Domicilio) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150000) "
            "SELECT printf('%010d', i), 'CURP' || i, 'NOMBRE ' || i, 'APELLIDO', "
            "hex(randomblob(40)) FROM n"));
        original.Conexion().Cerrar();
        const QDir carpeta(original.Carpeta());
        QProcess p;
        p.start(qEnvironmentVariable("VALTINER_CLI"),
                {"--base", original.Ruta(), "copiar", "--a", carpeta.filePath("copia.db")});
        QVERIFY(p.waitForStarted(30000));
        p.setReadChannel(QProcess::StandardError);
        QByteArray errores;
        while (!errores.contains("Copiando Empleados") && p.waitForReadyRead(60000))
            errores += p.readAllStandardError();
        QVERIFY2(errores.contains("Copiando Empleados"), errores.constData());
        QVERIFY2(!carpeta.entryList({"copia.db.copia-*"}, QDir::Files).isEmpty(),
                 qPrintable(carpeta.entryList().join(' ')));
        QCOMPARE(::kill(pid_t(p.processId()), senal), 0);
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::CrashExit); // stopped, not finished
        // Only the source is left, with the log its connection kept open.
        QCOMPARE(carpeta.entryList({"copia*"}, QDir::AllEntries | QDir::Hidden | QDir::System),
                 QStringList());
        QVERIFY(QFileInfo::exists(original.Ruta()));
    }

    // A database that already holds tables is refused and left as it was.
    void rehusaBaseConTablas()
    {
        SALTAR_SIN_SERVIDOR(QString::fromLatin1(kPostgres));
        AlmacenPrueba original;
        original.AgregarEmpleado(QStringLiteral("1"), QStringLiteral("CURPA"));
        original.Conexion().Cerrar();
        AlmacenPrueba ocupada(QString::fromLatin1(kPostgres));
        ocupada.AgregarEmpleado(QStringLiteral("2"), QStringLiteral("CURPB"));
        const QStringList antes = Contenido(ocupada.Conexion());
        int codigo = -1;
        QByteArray errores;
        const QByteArray salida =
            Cli({"--base", original.Ruta(), "copiar", "--a", ocupada.Ruta()}, &codigo, &errores);
        QCOMPARE(codigo, 1);
        QCOMPARE(salida, QByteArray());
        QCOMPARE(errores.count('\n'), 1);
        QVERIFY2(errores.contains("ya tiene tablas"), errores.constData());
        QCOMPARE(Contenido(ocupada.Conexion()), antes);
    }

    // A failure partway leaves the destination as it was: no file, or an empty database.
    void fallaSinDejarNada_data()
    {
        QTest::addColumn<QString>("motor"); // engine of the destination
        QTest::addColumn<QString>("valor"); // SQL of Empleados values that cannot go there
        QTest::addColumn<QByteArray>("mensaje");
        QTest::newRow("texto en una columna de enteros, al servidor")
            << QString::fromLatin1(kPostgres) << "Entidad_Nac = 'abc'"
            << QByteArray("Empleados.Entidad_Nac");
        QTest::newRow("número en una columna de texto, al servidor")
            << QString::fromLatin1(kPostgres) << "Fecha_nac = 19800101"
            << QByteArray("Empleados.Fecha_nac");
        QTest::newRow("carpeta que no existe") << QString::fromLatin1(kSqlite) << QString()
                                               << QByteArray("No se puede crear el archivo");
    }
    void fallaSinDejarNada()
    {
        QFETCH(QString, motor);
        QFETCH(QString, valor);
        QFETCH(QByteArray, mensaje);
        SALTAR_SIN_SERVIDOR(motor);
        Escenario e(motor, valor);
        if (!e.servidor) e.destino = e.original.Carpeta() + QStringLiteral("/no/existe.db");
        int codigo = -1;
        QByteArray errores;
        const QByteArray salida =
            Cli({"--base", e.original.Ruta(), "copiar", "--a", e.destino}, &codigo, &errores);
        QCOMPARE(codigo, 1);
        QCOMPARE(salida, QByteArray());
        QVERIFY2(errores.contains(mensaje), errores.constData());
        if (e.servidor)
            QCOMPARE(TablasDe(e.destino), 0);
        else
            QCOMPARE(QDir(e.original.Carpeta())
                         .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                     QStringList{"valtiner.db"});
    }

    // An empty cell of a SIRI sheet leaves an empty text in a field of numbers of the file;
    // on the server that field holds no value, and the copy says the same of both.
    void vacioEnCampoDeNumeros()
    {
        SALTAR_SIN_SERVIDOR(QString::fromLatin1(kPostgres));
        Escenario e(QString::fromLatin1(kPostgres), QStringLiteral("EdoCivil = ''"));
        int codigo = -1;
        QByteArray errores;
        Cli({"--base", e.original.Ruta(), "copiar", "--a", e.destino}, &codigo, &errores);
        QVERIFY2(codigo == 0, errores.constData());
        TConexion copia(QStringLiteral("copia-vacio"));
        Almacen::Abrir(copia, e.destino);
        QCOMPARE(copia
                     .Valor(QStringLiteral("SELECT count(*) FROM Empleados WHERE IdEmpleado = 7 "
                                           "AND EdoCivil IS NULL"))
                     .toInt(),
                 1);
    }

    // From the server into a file: a value the file would store with another kind (a date
    // text that reads as a number) fails the check, and no file is left.
    void fallaLaComprobacion()
    {
        SALTAR_SIN_SERVIDOR(QString::fromLatin1(kPostgres));
        AlmacenPrueba servidor(QString::fromLatin1(kPostgres));
        const qlonglong id = servidor.AgregarEmpleado(QStringLiteral("1"), QStringLiteral("C"));
        servidor.Ejecutar(QStringLiteral("UPDATE Empleados SET Fecha_nac = '1980' WHERE "
                                         "IdEmpleado = ?"),
                          {id});
        QTemporaryDir dir;
        int codigo = -1;
        QByteArray errores;
        const QByteArray salida =
            Cli({"--base", servidor.Ruta(), "copiar", "--a", dir.filePath("copia.db")}, &codigo,
                &errores);
        QCOMPARE(codigo, 1);
        QCOMPARE(salida, QByteArray());
        QVERIFY2(errores.contains("Empleados no es igual"), errores.constData());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }

    // The sum tells apart what a copy must keep apart.
    void sumaDistingue_data()
    {
        QTest::addColumn<QString>("uno");
        QTest::addColumn<QString>("otro");
        QTest::newRow("nulo o texto vacío") << "Nombres = NULL"
                                            << "Nombres = ''";
        QTest::newRow("entero o texto") << "Entidad_Nac = 1"
                                        << "Entidad_Nac = '1x'";
        QTest::newRow("último dígito de un real") << "SueldoBasCot = 0.1"
                                                  << "SueldoBasCot = 0.10000000000000002";
        QTest::newRow("identidad") << "IdEmpleado = 7"
                                   << "IdEmpleado = 8";
        QTest::newRow("orden de carga")
            << "Nombres = 'X'"
            << "Nombres = 'X'; DELETE FROM EmpleadosBim WHERE rowid = 1; "
               "INSERT INTO EmpleadosBim (IdBimestre, NumEmp, Ahorro_ST, CURP) "
               "VALUES (10, '20', 150.25, 'LOMA900202MDFXXX02')";
    }
    void sumaDistingue()
    {
        QFETCH(QString, uno);
        QFETCH(QString, otro);
        QList<CopiaAlmacen::Resumen> sumas[2];
        const QString cambios[2] = {uno, otro};
        for (int i = 0; i < 2; ++i) {
            AlmacenPrueba a;
            LlenarDificil(a.Conexion());
            const QStringList sentencias = cambios[i].split(QStringLiteral("; "));
            a.Ejecutar(
                QStringLiteral("UPDATE Empleados SET %1 WHERE IdEmpleado = 7").arg(sentencias[0]));
            for (const QString& s : sentencias.mid(1))
                a.Ejecutar(s);
            sumas[i] = CopiaAlmacen::Resumir(a.Conexion());
        }
        QCOMPARE(sumas[0].size(), kTablas.size());
        QVERIFY(sumas[0] != sumas[1]);
        for (int t = 0; t < kTablas.size(); ++t)
            QCOMPARE(sumas[0][t].filas, sumas[1][t].filas);
    }
};

QTEST_GUILESS_MAIN(TstCliCopia)
#include "tst_clicopia.moc"
