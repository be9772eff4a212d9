#include "AlmacenPrueba.h"
#include "CargasPrueba.h"
#include "LibrosPrueba.h"
#include "Modal.h"
#include "VentanasPrueba.h"

#include "anexo/UElegirArch.h"
#include "anexo/UImportarSiri.h"
#include "app/CopiaAlmacen.h"
#include "app/Sesion.h"
#include "bajas/UBajas.h"
#include "bajas/UElegirBaja.h"
#include "caminos/UCargas.h"
#include "caminos/UVistaPrevia.h"
#include "catalogos/UPrincipal.h"
#include "controles/Dialogos.h"
#include "controles/Mensajes.h"
#include "controles/TDBGrid.h"
#include "extemporaneas/UElegirHojaExt.h"
#include "extemporaneas/UExtempo.h"
#include "programa/Ventanas.h"
#include "voluntarias/UBimestre.h"
#include "voluntarias/UElegirHoja.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <memory>

// Loads seen before and undone after, from the windows: the chooser's "Vista previa", the
// loads register of the hub's "Registros" and its "Deshacer carga", on the real windows.
class TstUCargas : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<VentanasPrueba> m_base;
    std::unique_ptr<QTemporaryDir> m_dir;
    qint64 m_periodo = 0;
    qint64 m_periodoExt = 0;

    // The sums of every table of the store (the register's too): equal sums, equal rows.
    QList<CopiaAlmacen::Resumen> Todo() { return CopiaAlmacen::Resumir(m_base->Conexion()); }
    // Those of the tables the loads write, without the register's.
    QList<CopiaAlmacen::Resumen> Datos()
    {
        static const QStringList datos{"Empleados",    "Bimestres",       "BimestresExt",
                                       "EmpleadosBim", "EmpleadosBimExt", "encabezado",
                                       "Usuarios"};
        QList<CopiaAlmacen::Resumen> r;
        for (const CopiaAlmacen::Resumen& t : Todo())
            if (datos.contains(t.tabla)) r << t;
        return r;
    }

    static void Clic(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

    // The window of a road opened from the hub, and its chooser from "Cargar Excel..." on
    // libro, with pasos run inside the chooser.
    enum Camino { Voluntarias, Extemporaneas, Siri, Bajas };
    static TFElegirHojaBase* Elegir(int camino)
    {
        switch (camino) {
        case Voluntarias:
            return FElegirHoja;
        case Extemporaneas:
            return FElegirHojaExt;
        case Siri:
            return FElegirArch;
        default:
            return FElegirBaja;
        }
    }
    bool EnElegir(int camino, const QString& libro, const std::function<void()>& pasos)
    {
        QPushButton* hub[] = {FPrincipal->BitBtn2, FPrincipal->BitBtn7, FPrincipal->BitBtn8,
                              FPrincipal->BitBtn9};
        QPushButton* cargar[] = {FBimestre->BitBtn1, FExtemporaneos->BitBtn1,
                                 FImportarSIRI->BitBtn1, FBajas->BitBtn1};
        return EnModal([&] { Clic(hub[camino]); },
                       [&] {
                           Dialogos::FijarSiguienteArchivo(libro);
                           QVERIFY(EnModal([&] { Clic(cargar[camino]); }, pasos));
                       });
    }
    // "Vista previa" of the chooser's sheet, with pasos run inside the preview.
    static bool EnVistaPrevia(TFElegirHojaBase* elegir, const std::function<void()>& pasos)
    {
        return EnModal([elegir] { Clic(elegir->BtnVistaPrevia); }, pasos);
    }
    // The register from the hub's "Registros" menu.
    static bool EnRegistro(const std::function<void()>& pasos)
    {
        QAction* accion = FPrincipal->MenuRegistros->findChild<QAction*>("AccionCargas");
        if (!accion) accion = FPrincipal->findChild<QAction*>("AccionCargas");
        if (!accion) return false;
        return EnModal([accion] { accion->trigger(); }, pasos);
    }
    static QString Celda(int fila, int columna)
    {
        QTableWidgetItem* i = FCargas->Tabla->item(fila, columna);
        return i ? i->text() : QString();
    }

    QString LibroVoluntarias()
    {
        const QString ruta = m_dir->filePath("aportaciones.xlsx");
        CrearLibro(ruta, {{"Marzo",
                           {{"CURP", "IMPORTE"},
                            {"AAAA800101HDFXXX01", 150.25},
                            {"BBBB800101HDFXXX02", 0.0},
                            {"NOEX000000HDFXXX00", 80.0},
                            {" BBBB800101HDFXXX02", 10.0},
                            {"AAAA8001", 10.0}}}});
        return ruta;
    }

    QString LibroBajas()
    {
        const QString ruta = m_dir->filePath("bajas.xlsx");
        CrearLibro(ruta,
                   {{"Enero",
                     {{"CURP", "FECHA", "MOTIVO"},
                      {"AAAA800101HDFXXX01", QDate(2025, 12, 31), 3.0},
                      {"NOEX000000HDFXXX00", QDate(2025, 12, 31), 3.0}}},
                    {"Febrero",
                     {{"CURP", "FECHA", "MOTIVO"}, {"AAAA800101HDFXXX01", QDate(2026, 2, 1), 5.0}}},
                    {"Mala",
                     {{"CURP", "FECHA", "MOTIVO"},
                      {"BBBB800101HDFXXX02", QDate(2026, 1, 2), 1.0},
                      {"AAAA800101HDFXXX01", "ayer", 1.0}}}});
        return ruta;
    }

    QString LibroDeCamino(int camino)
    {
        const QString ruta = m_dir->filePath(QStringLiteral("camino%1.xlsx").arg(camino));
        QList<QVariantList> filas;
        switch (camino) {
        case Voluntarias:
            return LibroVoluntarias();
        case Extemporaneas:
            filas = {{"CURP", "DC", "DI", "DA", "SB", "PF", "AS", "IAS"},
                     {"AAAA800101HDFXXX01", 61.0, 0.0, 3.0, 1234.5, 10.0, "S", 12.34},
                     {"NOEX000000HDFXXX00", 60.0, 0.0, 0.0, 100.0, 1500.0, "N", 0.0}};
            break;
        case Siri:
            filas = {{"Curp",         "Nombres",   "Apaterno",     "Fecha_nac", "Entidad_Nac",
                      "EdoCivil",     "Sexo",      "Domicilio",    "Colonia",   "Poblacion",
                      "CodPos",       "Entidad",   "Nombramiento", "RegAfore",  "FechaIngreso",
                      "FechaCot",     "CredFov",   "DiasCot",      "DiasInc",   "DiasAus",
                      "SueldoBasCot", "SueldoRCV", "AhorroSol",    "ImpAhoSol"},
                     {"AAAA800101HDFXXX01",
                      "ANA",
                      "SOTO",
                      QDate(1980, 2, 3),
                      9.0,
                      1.0,
                      "F",
                      "AV 1",
                      "COL",
                      "POB",
                      "50000",
                      15.0,
                      1.0,
                      1.0,
                      QDate(2000, 1, 1),
                      QDate(2000, 2, 1),
                      0.0,
                      "61",
                      "0",
                      "0",
                      5000.0,
                      4000.0,
                      0.0,
                      0.0},
                     {"NOEX000000HDFXXX00", "PEDRO", "PICAPIEDRA"}};
            break;
        default:
            return LibroBajas();
        }
        CrearLibro(ruta, {{"Hoja", filas}});
        return ruta;
    }

private Q_SLOTS:
    void initTestCase_data() { FilasMotores(); }
    void init()
    {
        QFETCH_GLOBAL(QString, motor);
        SALTAR_SIN_SERVIDOR(motor);
        m_dir = std::make_unique<QTemporaryDir>();
        m_base = std::make_unique<VentanasPrueba>(
            [this](AlmacenPrueba& b) {
                b.AgregarEmpleado("0000000001", "AAAA800101HDFXXX01", {}, "JUAN", "PEREZ");
                b.AgregarEmpleado("0000000002", "BBBB800101HDFXXX02", {}, "LUISA", "LOPEZ");
                b.Ejecutar("INSERT INTO Bimestres (Anio, Bimestre) VALUES (2026, 2)");
                b.Ejecutar("INSERT INTO BimestresExt (Anio, Bimestre) VALUES (2026, 2)");
                m_periodo = b.Valor("SELECT max(IdBimestre) FROM Bimestres").toLongLong();
                m_periodoExt = b.Valor("SELECT max(IdBimestre) FROM BimestresExt").toLongLong();
            },
            motor);
    }
    void cleanup()
    {
        m_base.reset();
        Sesion::FijarRol(Sesion::Rol::Administrador);
    }

    // The preview shows what the load would do and writes nothing, not even a load record;
    // its "Cargar" then loads as the chooser's does.
    void vistaPrevia()
    {
        const QString libro = LibroVoluntarias();
        const auto antes = Todo();
        QVERIFY(EnElegir(Voluntarias, libro, [&] {
            const QString lista = FElegirHoja->Memo1->toPlainText();
            QVERIFY(EnVistaPrevia(FElegirHoja, [&] {
                TFVistaPrevia* v = FElegirHoja->VistaPrevia;
                QVERIFY(v->isVisible());
                QVERIFY(v->LblHoja->text().contains("«Marzo»"));
                QVERIFY(v->LblHoja->text().contains("aportaciones.xlsx"));
                QVERIFY(!v->LblError->isVisible());
                QCOMPARE(v->LblLeidas->text(), QString("5"));
                QCOMPARE(v->LblGuardadas->text(), QString("1"));
                // The zero amount is passed over, and why is told.
                QVERIFY(v->LblOmitidas->text().startsWith("1 ("));
                QCOMPARE(v->LblFaltantes->text(), QString("3"));
                QCOMPARE(v->LblImportes->text(), QString("Aportación: 150.25"));
                // Each line as the load lists it, then its reason; the blanks and the length
                // are told apart from a CURP that names no one.
                const QStringList lineas = v->Memo1->toPlainText().split('\n');
                QCOMPARE(lineas.size(), 3);
                QStringList motivos;
                const QStringList curps{"NOEX000000HDFXXX00", " BBBB800101HDFXXX02", "AAAA8001"};
                for (int i = 0; i < 3; ++i) {
                    const QString inicio = curps[i] + " Faltante — ";
                    QVERIFY2(lineas[i].startsWith(inicio), qPrintable(lineas[i]));
                    motivos << lineas[i].mid(inicio.size());
                    QVERIFY(!motivos.last().isEmpty());
                }
                QCOMPARE(QSet<QString>(motivos.begin(), motivos.end()).size(), 3);
                QVERIFY(v->BitBtn1->isEnabled());
                // Nothing written while it is shown.
                QCOMPARE(Todo(), antes);
                Clic(v->BitBtn2);
            }));
            QCOMPARE(Todo(), antes);
            // The list takes lines from real loads only.
            QCOMPARE(FElegirHoja->Memo1->toPlainText(), lista);
            QVERIFY(FElegirHoja->LblUltima->text().isEmpty());

            // "Cargar" of the preview loads.
            QVERIFY(EnVistaPrevia(FElegirHoja, [] { Clic(FElegirHoja->VistaPrevia->BitBtn1); }));
            QCOMPARE(m_base->Valor("SELECT count(*) FROM EmpleadosBim").toInt(), 1);
            QCOMPARE(FElegirHoja->LblUltima->text(),
                     QString("Última carga: 5 registros leídos, 1 guardado, 3 faltantes, importe "
                             "total 150.25"));
            QCOMPARE(SinEncabezados(FElegirHoja->Memo1->toPlainText().mid(lista.size())),
                     QString("NOEX000000HDFXXX00 Faltante\n BBBB800101HDFXXX02 Faltante\n"
                             "AAAA8001 Faltante"));
        }));
    }

    void vistaPreviaDeCadaCamino_data()
    {
        QTest::addColumn<int>("camino");
        QTest::addColumn<QString>("hoja");
        QTest::addColumn<int>("leidas");
        QTest::addColumn<int>("faltantes");
        QTest::newRow("voluntarias") << int(Voluntarias) << "Marzo" << 5 << 3;
        QTest::newRow("extemporaneas") << int(Extemporaneas) << "Hoja" << 2 << 1;
        QTest::newRow("siri") << int(Siri) << "Hoja" << 2 << 1;
        QTest::newRow("bajas") << int(Bajas) << "Enero" << 2 << 1;
    }
    // Every chooser has the preview, from the common chooser: it writes nothing on any road,
    // and "&Cerrar" leaves it without loading.
    void vistaPreviaDeCadaCamino()
    {
        QFETCH(int, camino);
        QFETCH(QString, hoja);
        QFETCH(int, leidas);
        QFETCH(int, faltantes);
        const QString libro = LibroDeCamino(camino);
        const auto antes = Todo();
        QVERIFY(EnElegir(camino, libro, [&] {
            TFElegirHojaBase* elegir = Elegir(camino);
            elegir->ComboBox1->setEditText(hoja);
            QCOMPARE(elegir->BtnVistaPrevia->text(), QString("Vista previa"));
            QVERIFY(EnVistaPrevia(elegir, [&] {
                QCOMPARE(elegir->VistaPrevia->LblLeidas->text(), QString::number(leidas));
                QCOMPARE(elegir->VistaPrevia->LblFaltantes->text(), QString::number(faltantes));
                Clic(elegir->VistaPrevia->BitBtn2);
            }));
            QCOMPARE(Todo(), antes);
        }));
        QCOMPARE(Todo(), antes);
    }

    // A sheet the load would stop on: the preview says why, with the load's own error, and
    // does not offer to load it.
    void vistaPreviaDetenida()
    {
        const QString libro = LibroBajas();
        const auto antes = Todo();
        QVERIFY(EnElegir(Bajas, libro, [&] {
            FElegirBaja->ComboBox1->setEditText("Mala");
            QString error;
            QVERIFY(EnVistaPrevia(FElegirBaja, [&] {
                TFVistaPrevia* v = FElegirBaja->VistaPrevia;
                QVERIFY(v->LblError->isVisible());
                error = v->LblError->text();
                QVERIFY(!v->BitBtn1->isEnabled());
                Clic(v->BitBtn2);
            }));
            QCOMPARE(Todo(), antes);
            // Loaded all the same, it stops there: the same error, and the line says so and
            // counts what stayed.
            Clic(FElegirBaja->BitBtn1);
            QCOMPARE(Mensajes::Historial().last().icono, Mensajes::Error);
            QCOMPARE(error.section('\n', 0, 0), "La carga se detendría con este error: " +
                                                    Mensajes::Ultimo().section('\n', 0, 0));
            QVERIFY(error.contains("fila 3"));
            QCOMPARE(FElegirBaja->LblUltima->text(),
                     QString("Última carga, detenida por un error: 2 registros leídos, 1 "
                             "guardado, 0 faltantes"));
        }));
        QCOMPARE(
            m_base->Valor("SELECT MotivoBaja FROM Empleados WHERE NumEmp = '0000000002'").toInt(),
            1);
    }

    // The register lists the load as `valtiner-cli cargas` does, shows its not-found lines
    // again, and undoes it after the question: every table as before the load.
    void registroYDeshacer()
    {
        const QString libro = LibroVoluntarias();
        const auto antes = Datos();
        QVERIFY(EnElegir(Voluntarias, libro, [] { Clic(FElegirHoja->BitBtn1); }));
        QVERIFY(Datos() != antes);
        const auto cargado = Datos();
        QVERIFY(EnRegistro([&] {
            QCOMPARE(FCargas->Tabla->rowCount(), 1);
            QCOMPARE(FCargas->Tabla->columnCount(), 11);
            QCOMPARE(FCargas->Tabla->horizontalHeaderItem(10)->text(), QString("Estado"));
            const QString id = Celda(0, 0);
            QVERIFY(id.toLongLong() > 0);
            QVERIFY(QDateTime::fromString(Celda(0, 1), "yyyy-MM-dd HH:mm:ss").isValid());
            QCOMPARE(Celda(0, 2), Sesion::Quien());
            QCOMPARE(Celda(0, 3), QString("voluntarias"));
            QCOMPARE(Celda(0, 4), QString::number(m_periodo));
            QCOMPARE(Celda(0, 5), QString("aportaciones.xlsx"));
            QCOMPARE(Celda(0, 6), QString("Marzo"));
            QCOMPARE(Celda(0, 7), QString("5"));
            QCOMPARE(Celda(0, 8), QString("1"));
            QCOMPARE(Celda(0, 9), QString("3"));
            QCOMPARE(Celda(0, 10), QString("completa"));
            // The newest load is chosen; its not-found lines are shown again, with reasons.
            QCOMPARE(FCargas->IdElegido(), id.toLongLong());
            const QStringList lineas = FCargas->Memo1->toPlainText().split('\n');
            QCOMPARE(lineas.size(), 3);
            QVERIFY(lineas[0].startsWith("NOEX000000HDFXXX00 Faltante — "));
            QVERIFY(FCargas->BtnDeshacer->isEnabled());

            // "No" to the question changes nothing.
            Mensajes::FijarSiguienteRespuesta(Mensajes::No);
            Clic(FCargas->BtnDeshacer);
            QCOMPARE(Mensajes::Historial().last().icono, Mensajes::Confirmacion);
            QVERIFY(Mensajes::Ultimo().contains("carga " + id));
            QCOMPARE(Datos(), cargado);

            Mensajes::FijarSiguienteRespuesta(Mensajes::Si);
            Clic(FCargas->BtnDeshacer);
            QCOMPARE(Mensajes::Ultimo(), QString("Se deshizo la carga %1.").arg(id));
            QCOMPARE(Datos(), antes);
            QCOMPARE(Celda(0, 10), QString("deshecha"));
            QVERIFY(!FCargas->BtnDeshacer->isEnabled());
            QVERIFY(FCargas->LblDetalle->text().startsWith("Deshecha el "));
            Clic(FCargas->BtnCerrar);
        }));
    }

    // A later load of the same rows: the undo is refused with the message naming it, and
    // nothing changes; undoing the later one first lets it through.
    void deshacerRechazado()
    {
        const QString libro = LibroBajas();
        const auto antes = Datos();
        QVERIFY(EnElegir(Bajas, libro, [] {
            FElegirBaja->ComboBox1->setEditText("Enero");
            Clic(FElegirBaja->BitBtn1);
            FElegirBaja->ComboBox1->setEditText("Febrero");
            Clic(FElegirBaja->BitBtn1);
        }));
        const auto cargado = Datos();
        QVERIFY(EnRegistro([&] {
            QCOMPARE(FCargas->Tabla->rowCount(), 2);
            const QString primera = Celda(0, 0), segunda = Celda(1, 0);
            FCargas->Tabla->selectRow(0);
            QCOMPARE(FCargas->IdElegido(), primera.toLongLong());
            Mensajes::LimpiarHistorial();
            Mensajes::FijarSiguienteRespuesta(Mensajes::Si);
            Clic(FCargas->BtnDeshacer);
            QCOMPARE(Mensajes::Historial().size(), 2);
            QCOMPARE(Mensajes::Historial().last().icono, Mensajes::Error);
            QVERIFY2(Mensajes::Ultimo().contains(segunda), qPrintable(Mensajes::Ultimo()));
            QCOMPARE(Datos(), cargado);
            QCOMPARE(Celda(0, 10), QString("completa"));

            FCargas->Tabla->selectRow(1);
            Mensajes::FijarSiguienteRespuesta(Mensajes::Si);
            Clic(FCargas->BtnDeshacer);
            QCOMPARE(Mensajes::Ultimo(), QString("Se deshizo la carga %1.").arg(segunda));
            FCargas->Tabla->selectRow(0);
            Mensajes::FijarSiguienteRespuesta(Mensajes::Si);
            Clic(FCargas->BtnDeshacer);
            QCOMPARE(Mensajes::Ultimo(), QString("Se deshizo la carga %1.").arg(primera));
            QCOMPARE(Datos(), antes);
        }));
    }

    // An amount edited in the period's grid after the load is a later change too: refused,
    // with a message, and the edit stays.
    void deshacerTrasEdicion()
    {
        const QString libro = LibroVoluntarias();
        QVERIFY(EnModal([] { Clic(FPrincipal->BitBtn2); },
                        [&] {
                            Dialogos::FijarSiguienteArchivo(libro);
                            QVERIFY(EnModal([] { Clic(FBimestre->BitBtn1); },
                                            [] { Clic(FElegirHoja->BitBtn1); }));
                            QAbstractItemModel* modelo = FBimestre->DBGrid1->model();
                            QVERIFY(modelo->setData(modelo->index(0, 1), 99.0, Qt::EditRole));
                        }));
        const auto editado = Datos();
        QVERIFY(EnRegistro([&] {
            Mensajes::LimpiarHistorial();
            Mensajes::FijarSiguienteRespuesta(Mensajes::Si);
            Clic(FCargas->BtnDeshacer);
            QCOMPARE(Mensajes::Historial().size(), 2);
            QCOMPARE(Mensajes::Historial().last().icono, Mensajes::Error);
            QVERIFY2(Mensajes::Ultimo().startsWith("No se puede deshacer la carga " + Celda(0, 0)),
                     qPrintable(Mensajes::Ultimo()));
            QCOMPARE(Celda(0, 10), QString("completa"));
            QVERIFY(FCargas->BtnDeshacer->isEnabled());
        }));
        QCOMPARE(Datos(), editado);
    }

    // A clerk of the role consulta may look: the preview and the register open, but
    // "Cargar" and "Deshacer carga" are off and say why.
    void rolConsulta()
    {
        const QString libro = LibroVoluntarias();
        QVERIFY(EnElegir(Voluntarias, libro, [] { Clic(FElegirHoja->BitBtn1); }));
        Sesion::FijarRol(Sesion::Rol::Consulta);
        const auto antes = Todo();
        QVERIFY(EnElegir(Voluntarias, libro, [] {
            QVERIFY(!FElegirHoja->BitBtn1->isEnabled());
            QCOMPARE(FElegirHoja->BitBtn1->toolTip(),
                     QString("Su rol (consulta) no permite cargar un libro."));
            QVERIFY(FElegirHoja->BtnVistaPrevia->isEnabled());
            QVERIFY(EnVistaPrevia(FElegirHoja, [] {
                QVERIFY(!FElegirHoja->VistaPrevia->BitBtn1->isEnabled());
                QCOMPARE(FElegirHoja->VistaPrevia->LblGuardadas->text(), QString("1"));
                Clic(FElegirHoja->VistaPrevia->BitBtn2);
            }));
        }));
        QVERIFY(EnRegistro([] {
            QCOMPARE(FCargas->Tabla->rowCount(), 1);
            QVERIFY(!FCargas->BtnDeshacer->isEnabled());
            QCOMPARE(FCargas->BtnDeshacer->toolTip(),
                     QString("Su rol (consulta) no permite deshacer una carga."));
        }));
        QCOMPARE(Todo(), antes);
        // Back to a role that may: the buttons follow at the next showing.
        Sesion::FijarRol(Sesion::Rol::Capturista);
        QVERIFY(EnRegistro([] {
            QVERIFY(FCargas->BtnDeshacer->isEnabled());
            QVERIFY(FCargas->BtnDeshacer->toolTip().isEmpty());
        }));
    }
};

QTEST_MAIN(TstUCargas)
#include "tst_ucargas.moc"
