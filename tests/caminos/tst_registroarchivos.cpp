#include "AlmacenPrueba.h"

#include "almacen/TConexion.h"
#include "anexo/AnexoA.h"
#include "app/Almacen.h"
#include "app/RegistroArchivos.h"
#include "app/Sesion.h"
#include "app/Versiones.h"
#include "bajas/Bajas.h"
#include "base/ErrorOperacion.h"
#include "base/EscritorAnsi.h"
#include "caminos/ArchivoLayout.h"
#include "caminos/RevisionLayout.h"
#include "extemporaneas/PagosExtemporaneos.h"
#include "voluntarias/AportacionesVoluntarias.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QtTest>
#include <memory>

// The register of the layout files written: each kind recorded once it is in place, with
// the count and amount total of its records and the digest of its bytes.
class TstRegistroArchivos : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AlmacenPrueba> m_base;

    static QByteArray Bytes(const QString& ruta)
    {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Three employees: two chosen (one of them with a termination date), one not.
    void Empleados()
    {
        m_base->Ejecutar(
            "INSERT INTO Empleados (NumEmp, Curp, Rfc, NSS, Apaterno, Nombres, SueldoBasCot, "
            "ImpAhoSol, Elegido, FechaBaja) VALUES "
            "('0000000001', 'AAAA800101HDFXXX01', 'AAAA800101AB1', '12345678903', 'PEREZ', "
            "'ANA', 500.5, 20, 1, NULL), "
            "('0000000002', 'BBBB800101HDFXXX02', 'BBBB800101AB2', '12345678903', 'LOPEZ', "
            "'LUIS', 100, 0, 1, '2026-12-31'), "
            "('0000000003', 'CCCC800101HDFXXX03', 'CCCC800101AB3', '12345678903', 'DIAZ', "
            "'EVA', 999, 999, 0, NULL)");
    }

    // Writes through the one routine every window and order uses.
    ArchivoEnviado Escribir(const QString& nombre, const ArchivoEnviado& archivo,
                            const std::function<ResumenArchivo(EscritorAnsi&)>& escribir)
    {
        return ArchivoLayout::Escribir(m_base->Conexion(), m_base->Carpeta() + "/" + nombre,
                                       archivo, escribir);
    }

private Q_SLOTS:
    void initTestCase_data() { FilasMotores(); }
    void init()
    {
        QFETCH_GLOBAL(QString, motor);
        SALTAR_SIN_SERVIDOR(motor);
        m_base = std::make_unique<AlmacenPrueba>(motor);
        m_base->LlenarEncabezado();
        Empleados();
        Sesion::FijarQuien(QStringLiteral("ana"));
        Sesion::FijarRol(Sesion::Rol::Capturista);
    }
    void cleanup()
    {
        m_base.reset();
        Sesion::FijarQuien(QString());
        Sesion::FijarRol(Sesion::Rol::Administrador);
    }

    // Amounts as the files write them, rounded half away from zero to cents: 100.125 gives
    // 100.13. Voluntary: one amount a record. Late payments with "Vivienda": the base salary
    // three times, the fixed payments four times, the solidarity amount once; "Solo vivienda":
    // housing instead of the salaries. Annex A: the salary three times and the saving once,
    // only the chosen without a termination date. Terminations: no amounts.
    void cadaTipo_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("opciones");
        QTest::addColumn<qint64>("registros");
        QTest::addColumn<QString>("importe");
        QTest::addColumn<bool>("conPeriodo");
        // 100.13 + 0.07 + 250.00
        QTest::newRow("voluntarias") << "voluntarias"
                                     << "--fecha 2027-01-04" << qint64(3) << "350.20" << true;
        // (3 × 1000.00 + 4 × 10.01 + 5.00) + (3 × 2000.00 + 0.50)
        QTest::newRow("extemporaneas con vivienda")
            << "extemporaneas"
            << "--fecha 2027-01-04 --vivienda" << qint64(2) << "9045.54" << true;
        // (300.00 + 4 × 10.01 + 5.00) + 0.50
        QTest::newRow("extemporaneas solo vivienda")
            << "extemporaneas"
            << "--fecha 2027-01-04 --solo-vivienda" << qint64(2) << "345.54" << true;
        // 3 × 500.50 + 20.00
        QTest::newRow("anexo") << "anexo"
                               << "--fecha 2027-01-04" << qint64(1) << "1521.50" << false;
        // + 3 × 100.00 + 0.00
        QTest::newRow("anexo con bajas")
            << "anexo"
            << "--fecha 2027-01-04 --incluir-bajas" << qint64(2) << "1821.50" << false;
        QTest::newRow("bajas") << "bajas"
                               << "--fecha 2027-01-04" << qint64(2) << "0.00" << false;
    }
    void cadaTipo()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, opciones);
        QFETCH(qint64, registros);
        QFETCH(QString, importe);
        QFETCH(bool, conPeriodo);
        TConexion& c = m_base->Conexion();
        const QDate fecha(2027, 1, 4);
        const QString antes =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        ArchivoEnviado hecho;
        qint64 periodo = 0;
        if (tipo == "voluntarias") {
            m_base->Ejecutar("INSERT INTO Bimestres (Anio, Bimestre) VALUES (2026, 6)");
            periodo = m_base->Valor("SELECT max(IdBimestre) FROM Bimestres").toLongLong();
            m_base->Ejecutar("INSERT INTO EmpleadosBim (IdBimestre, NumEmp, Ahorro_ST, CURP) "
                             "VALUES (?, '1', 100.125, 'A'), (?, '2', 0.07, 'B'), "
                             "(?, '9', 250, 'Z')",
                             {periodo, periodo, periodo});
            hecho = Escribir("v.txt", AportacionesVoluntarias::Registro(periodo, fecha),
                             [&](EscritorAnsi& s) {
                                 return AportacionesVoluntarias::CrearArchivo(c, periodo, fecha, s);
                             });
        } else if (tipo == "extemporaneas") {
            m_base->Ejecutar("INSERT INTO BimestresExt (Anio, Bimestre) VALUES (2026, 6)");
            periodo = m_base->Valor("SELECT max(IdBimestre) FROM BimestresExt").toLongLong();
            m_base->Ejecutar(
                "INSERT INTO EmpleadosBimExt (IdBimestre, NumEmp, DiasCot, DiasInc, DiasAus, "
                "SueldoBas, PagosFijos, AhorroSol, ImporteSol, Vivienda) VALUES "
                "(?, '1', '61', '0', '0', 1000, 10.005, '1', 5, 300), "
                "(?, '2', '61', '0', '0', 2000, 0, '1', 0.5, 0)",
                {periodo, periodo});
            const bool solo = opciones.endsWith("--solo-vivienda");
            hecho = Escribir("e.txt", PagosExtemporaneos::Registro(periodo, fecha, !solo, solo),
                             [&](EscritorAnsi& s) {
                                 return PagosExtemporaneos::CrearArchivo(
                                     c, periodo, fecha, PagosExtemporaneos::Modo(!solo, solo), s);
                             });
        } else if (tipo == "anexo") {
            OpcionesAnexo o;
            o.fecha = fecha;
            o.ignorarBajas = !opciones.contains("--incluir-bajas");
            hecho = Escribir("a.txt", AnexoA::Registro(o),
                             [&](EscritorAnsi& s) { return AnexoA::CrearArchivo(c, o, s); });
        } else {
            hecho = Escribir("b.txt", Bajas::Registro(fecha),
                             [&](EscritorAnsi& s) { return Bajas::CrearArchivo(c, fecha, s); });
        }
        const QVector<ArchivoEnviado> lista = RegistroArchivos::Listar(c);
        QCOMPARE(lista.size(), 1);
        const ArchivoEnviado& a = lista[0];
        QCOMPARE(a.id, hecho.id);
        QCOMPARE(a.tipo, tipo);
        QCOMPARE(a.periodo.has_value(), conPeriodo);
        if (conPeriodo) QCOMPARE(*a.periodo, periodo);
        QCOMPARE(a.opciones, opciones);
        QCOMPARE(a.registros, registros);
        QCOMPARE(RegistroArchivos::Pesos(a.centavos), importe);
        QCOMPARE(a.quien, QString("ana"));
        QVERIFY(a.fecha >= antes);
        // The detail records are the lines after the header.
        const QByteArray bytes = Bytes(a.ruta);
        QCOMPARE(bytes.count("\r\n"), registros + 1);
        QCOMPARE(a.sha256,
                 QString::fromLatin1(
                     QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
        QCOMPARE(a.nombre, QFileInfo(a.ruta).fileName());
        QCOMPARE(QFileInfo(a.ruta).absolutePath(), QFileInfo(m_base->Carpeta()).absoluteFilePath());

        // The check of the file on disk: the same bytes, then one byte changed.
        QString mensaje;
        QVERIFY(RegistroArchivos::Coincide(a, a.ruta, &mensaje));
        QCOMPARE(mensaje, QString("Este archivo es el que se generó el %1 por ana.").arg(a.fecha));
        QFile f(a.ruta);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(bytes.size() - 3);
        f.write("X");
        f.close();
        QVERIFY(!RegistroArchivos::Coincide(a, a.ruta, &mensaje));
        QCOMPARE(mensaje,
                 QString("El archivo ha cambiado desde que se generó el %1 por ana.").arg(a.fecha));
    }

    // The earlier file of the same kind: a period file by its period, anexo and bajas by the
    // day they were written. The register lists every file, oldest first.
    void anterior()
    {
        TConexion& c = m_base->Conexion();
        const QDate hoy = QDate::currentDate();
        const auto bajas = [&](const QString& nombre) {
            return Escribir(nombre, Bajas::Registro(QDate(2027, 1, 4)), [&](EscritorAnsi& s) {
                return Bajas::CrearArchivo(c, QDate(2027, 1, 4), s);
            });
        };
        QVERIFY(!ArchivoLayout::Anterior(c, Bajas::Registro(QDate(2027, 1, 4))));
        const ArchivoEnviado uno = bajas("uno.txt");
        Sesion::FijarQuien(QStringLiteral("beto"));
        const ArchivoEnviado dos = bajas("dos.txt");
        const std::optional<ArchivoEnviado> previo =
            ArchivoLayout::Anterior(c, Bajas::Registro(QDate(2027, 2, 1)));
        QVERIFY(previo);
        QCOMPARE(previo->id, dos.id);
        QCOMPARE(
            RegistroArchivos::TextoAnterior(*previo),
            QString("Ya se generó un archivo de bajas el %1 por beto (dos.txt).").arg(dos.fecha));
        QVERIFY(!RegistroArchivos::Anterior(c, "bajas", std::nullopt, hoy.addDays(-1)));
        QVERIFY(!RegistroArchivos::Anterior(c, "anexo", std::nullopt, hoy));
        QVERIFY(!RegistroArchivos::Anterior(c, "voluntarias", qint64(1), hoy));

        m_base->Ejecutar("INSERT INTO EmpleadosBim (IdBimestre, NumEmp, Ahorro_ST) VALUES "
                         "(7, '1', 1), (8, '1', 2)");
        for (qint64 p : {7, 8})
            Escribir(QStringLiteral("v%1.txt").arg(p),
                     AportacionesVoluntarias::Registro(p, QDate(2027, 1, 4)), [&](EscritorAnsi& s) {
                         return AportacionesVoluntarias::CrearArchivo(c, p, QDate(2027, 1, 4), s);
                     });
        const std::optional<ArchivoEnviado> siete =
            ArchivoLayout::Anterior(c, AportacionesVoluntarias::Registro(7, QDate(2027, 3, 1)));
        QVERIFY(siete);
        QCOMPARE(siete->nombre, QString("v7.txt"));
        QCOMPARE(RegistroArchivos::AvisoAnterior(*siete),
                 QString("Aviso: se escribió otro archivo de voluntarias del periodo 7; el "
                         "anterior se generó el %1 por beto (v7.txt).")
                     .arg(siete->fecha));
        QVERIFY(!ArchivoLayout::Anterior(c, PagosExtemporaneos::Registro(7, hoy, false, false)));

        QStringList nombres;
        for (const ArchivoEnviado& a : RegistroArchivos::Listar(c))
            nombres << a.nombre;
        QCOMPARE(nombres, QStringList({"uno.txt", "dos.txt", "v7.txt", "v8.txt"}));
        QCOMPARE(uno.quien, QString("ana"));
    }

    // consulta reads but writes no file: refused before anything is written or recorded.
    void consultaNoEscribe()
    {
        Sesion::FijarRol(Sesion::Rol::Consulta);
        const QString ruta = m_base->Carpeta() + "/c.txt";
        QVERIFY_THROWS_EXCEPTION(
            ErrorOperacion,
            Escribir("c.txt", Bajas::Registro(QDate(2027, 1, 4)), [&](EscritorAnsi& s) {
                return Bajas::CrearArchivo(m_base->Conexion(), QDate(2027, 1, 4), s);
            }));
        QVERIFY(!QFile::exists(ruta));
        QVERIFY(RegistroArchivos::Listar(m_base->Conexion()).isEmpty());
        // The check before writing stays open to it.
        TotalesLayout contenido;
        Bajas::Revisar(m_base->Conexion(), &contenido);
        QCOMPARE(contenido.Registros(), qint64(2));
    }

    // A file that fails halfway is neither left nor recorded.
    void fallaNoRegistra()
    {
        const QString ruta = m_base->Carpeta() + "/f.txt";
        QVERIFY_THROWS_EXCEPTION(ErrorOperacion,
                                 Escribir("f.txt", Bajas::Registro(QDate(2027, 1, 4)),
                                          [](EscritorAnsi& s) -> ResumenArchivo {
                                              s.EscribirLinea(u"cabecera");
                                              throw ErrorOperacion(QStringLiteral("alto"));
                                          }));
        QVERIFY(!QFile::exists(ruta));
        QVERIFY(RegistroArchivos::Listar(m_base->Conexion()).isEmpty());
    }

    // An older store, made before the register, gets it as it is opened.
    // A store of the version before the register gets it when opened, with a copy of before.
    void baseAnteriorRecibeTabla()
    {
        AlmacenPrueba anterior(MotorPrueba(), 2);
        QVERIFY(!anterior.Conexion().TieneTabla("ArchivosEnviados"));
        TConexion otra(QStringLiteral("otra-registro"));
        Almacen::Abrir(otra, anterior.Ruta());
        QCOMPARE(Versiones::Version(otra), Versiones::Ultima());
        QCOMPARE(anterior.Copias(2), 1);
        QVERIFY(otra.TieneTabla("ArchivosEnviados"));
        QVERIFY(RegistroArchivos::Listar(otra).isEmpty());
    }

    void pesos_data()
    {
        QTest::addColumn<qint64>("centavos");
        QTest::addColumn<QString>("texto");
        QTest::newRow("cero") << qint64(0) << "0.00";
        QTest::newRow("centavos") << qint64(5) << "0.05";
        QTest::newRow("negativo") << qint64(-5) << "-0.05";
        QTest::newRow("miles") << qint64(123456789) << "1234567.89";
    }
    void pesos()
    {
        QFETCH(qint64, centavos);
        QFETCH(QString, texto);
        QCOMPARE(RegistroArchivos::Pesos(centavos), texto);
    }
};

QTEST_GUILESS_MAIN(TstRegistroArchivos)
#include "tst_registroarchivos.moc"
