/*
 * Drives the late payments window with simulated clicks and checks three things against each
 * other: what the grid and messages show, what the store holds, and what the written text file
 * contains. Each test begins with a base of its own from init, puts periods and employees into it,
 * and opens the window through a helper that takes the steps to run inside it. Modal boxes cannot
 * be answered while a click is still running, so file names and answers are queued before the
 * click that asks for them. The window under test is reached through global pointers, while the
 * store is read directly with SQL.
 */
#include "AlmacenPrueba.h"
#include "CargasPrueba.h"
#include "CliPrueba.h"
#include "LibrosPrueba.h"
#include "Modal.h"
#include "VentanasPrueba.h"

#include "app/Uconexion.h"
#include "catalogos/UBuscarEmp.h"
#include "catalogos/UPrincipal.h"
#include "controles/ControlesDatos.h"
#include "controles/Dialogos.h"
#include "controles/Mensajes.h"
#include "controles/TDBGrid.h"
#include "datos/TQuery.h"
#include "datos/TTable.h"
#include "extemporaneas/UBuscarBimExt.h"
#include "extemporaneas/UElegirHojaExt.h"
#include "extemporaneas/UExtempo.h"
#include "programa/Arranque.h"
#include "programa/Ventanas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

// The late payments window, its chooser and its period search, on the real windows,
// opened from the hub.
class TstUExtempo : public QObject
{
    Q_OBJECT

private:
    // Made by init and dropped by cleanup, once for each test and engine. The helpers below use it
    // without a null check, so they may be called only from a test body.
    std::unique_ptr<VentanasPrueba> m_base;
    // One directory for the whole run, shared by the tests and by each engine's pass.
    // caminoCompleto and sinPeriodos both use the name "pagos.xlsx" with different sheets, so a
    // test has to write its book before it opens it.
    QTemporaryDir m_dir;

    // Adds a period and returns its id, read back as the highest IdBimestre. That holds because
    // ids grow with each insert and nothing else adds periods between the two statements.
    qint64 Periodo(int anio, int bimestre)
    {
        m_base->Ejecutar("INSERT INTO BimestresExt (Anio, Bimestre) VALUES (?, ?)",
                         {anio, bimestre});
        return m_base->Valor("SELECT max(IdBimestre) FROM BimestresExt").toLongLong();
    }

    // Puts a payment row straight into the store, past the import. No employee with that number
    // has to exist: nuevoPeriodo uses "0000000001" without adding it. Columns not named here keep
    // the table's defaults.
    void Fila(qint64 periodo, const QString& numEmp)
    {
        m_base->Ejecutar("INSERT INTO EmpleadosBimExt (IdBimestre, NumEmp, DiasCot, SueldoBas) "
                         "VALUES (?, ?, '60', 100)",
                         {periodo, numEmp});
    }

    // Counts in the store, whatever the grid shows, so a test can tell a row that is gone from one
    // that is merely out of view.
    int Filas(qint64 periodo)
    {
        return m_base->Valor("SELECT count(*) FROM EmpleadosBimExt WHERE IdBimestre = ?", {periodo})
            .toInt();
    }

    // Opens the window from the hub's "Pagos Extemporaneos".
    bool EnVentana(const std::function<void()>& pasos)
    {
        // A QVERIFY or QCOMPARE that fails inside pasos returns from that lambda alone, not from
        // the test that called. The checks written after this call in the tests read the store and
        // the written files, not the window.
        return EnModal([] { QTest::mouseClick(FPrincipal->BitBtn7, Qt::LeftButton); }, pasos);
    }

    // Opens the sheet chooser by way of the "Cargar Excel..." button and runs the steps in it. It
    // needs the late payments window open already, so it is called from inside EnVentana's steps.
    bool EnElegir(const QString& libro, const std::function<void()>& pasos)
    {
        // Has to come before the click: the button asks for a file first, and in the tests that
        // question is answered with the name left here.
        Dialogos::FijarSiguienteArchivo(libro);
        return EnModal([] { QTest::mouseClick(FExtemporaneos->BitBtn1, Qt::LeftButton); }, pasos);
    }

    // Rows the user sees, which are those of the current period; Filas gives the stored count to
    // compare with.
    int FilasGrid() { return FExtemporaneos->DBGrid1->model()->rowCount(); }

    // The ids that the period search lists, in the order of its query, so the comparisons check
    // order as well as content. Ids are narrowed to int, enough for the few periods a test adds.
    QList<int> Lista()
    {
        QList<int> ids;
        TQuery* q = FBuscarBimestreExt->QBimestres;
        for (int i = 0; i < q->RecordCount(); ++i)
            ids << q->ValorEn(i, q->IndiceCampo("IdBimestre")).toInt();
        return ids;
    }

    // A file that cannot be opened reads as empty, which then fails the comparison on its content.
    // It is opened without text mode, so line ends arrive as written and "\r\n" can be counted.
    QByteArray Leer(const QString& ruta)
    {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    // Global data: the whole set of tests runs once for each engine row added here, and init picks
    // the row up with QFETCH_GLOBAL.
    void initTestCase_data() { FilasMotores(); }
    void init()
    {
        QFETCH_GLOBAL(QString, motor);
        // Stands before the base is made, so that an engine whose server is not there is passed
        // over without trying to open a store on it.
        SALTAR_SIN_SERVIDOR(motor);
        m_base = std::make_unique<VentanasPrueba>(nullptr, motor);
    }

    void cleanup() { m_base.reset(); }

    // Hub, "Cargar Excel...", chooser, "Crear Extemporaneas" (equal to the command-line
    // tool's file), middle "Buscar", "Eliminar Aportaciones".
    void caminoCompleto()
    {
        m_base->LlenarEncabezado();
        m_base->AgregarEmpleado("0000000001", "AAAA800101HDFXXX01", {}, "JUAN", "PEREZ", "LOPEZ");
        // This employee has two keys, and the workbook below names the second, ERRB..., not
        // BBBB.... Its row loads only if the import looks at both.
        m_base->AgregarEmpleado("0000000002", "BBBB800101HDFXXX02", "ERRB800101HDFXXX09", "ANA",
                                "SOTO", "RUIZ");
        // A period with a row of its own that the test never makes current. It shows that the
        // grid, the load and the deletion keep to the current period.
        const qint64 otro = Periodo(2021, 2);
        Fila(otro, "0000000002");
        const qint64 a = Periodo(2021, 3);
        const QString libro = m_dir.filePath("pagos.xlsx");
        // The wanted sheet is second, so loading without choosing would not work. The empty cells
        // stand in DI of the first row and AS of the last, and the unknown CURP sits between two
        // good rows to show that it does not stop the load.
        CrearLibro(
            libro,
            {{"Resumen", {{"Nada"}}},
             {"Pagos",
              {{"CURP", "DC", "DI", "DA", "SB", "PF", "AS", "IAS", "VIV"},
               {"AAAA800101HDFXXX01", 61.0, QVariant(), 3.0, 1234.5, 0.0, "S", 12.34, 800.0},
               {"NOEX000000HDFXXX00", 1.0, 1.0, 1.0, 1.0, 1.0, "x", 1.0, 1.0},
               {"ERRB800101HDFXXX09", 60.0, 0.0, 0.0, 100.0, 1500.0, QVariant(), 0.0, 5.0}}}});
        const QString archivo = m_dir.filePath("ext.txt");
        QVERIFY(EnVentana([&] {
            QVERIFY(FExtemporaneos->isVisible());
            QVERIFY(!FExtemporaneos->BitBtn3->isEnabled());
            // The last period of the store is current after the hub's reopening.
            FExtemporaneos->TBimestres->Last();
            QCOMPARE(FExtemporaneos->PeriodoActual(), a);
            // The store already holds one row, in the other period; a count of 1 here would mean
            // that the grid does not follow the current period.
            QCOMPARE(FilasGrid(), 0);
            QVERIFY(EnElegir(libro, [&] {
                QCOMPARE(FElegirHojaExt->ComboBox1->currentText(), QString("Resumen"));
                FElegirHojaExt->ComboBox1->setCurrentIndex(1);
                // Lets the ninth column, VIV, into the load. The amounts 800 and 5 checked in the
                // file further down come from it.
                FElegirHojaExt->CBViviendaE->setChecked(true);
                QTest::mouseClick(FElegirHojaExt->BitBtn1, Qt::LeftButton);
                // The memo also carries headings, which SinEncabezados takes off, leaving the
                // CURPs that matched no employee.
                QCOMPARE(SinEncabezados(FElegirHojaExt->Memo1->toPlainText()),
                         QString("NOEX000000HDFXXX00"));
                QCOMPARE(Mensajes::Ultimo(), QString("Importación terminada"));
                QCOMPARE(Mensajes::Historial().last().icono, Mensajes::Informacion);
                // The chooser stays open after "Cargar"; "&Salir" closes it.
                QVERIFY(FElegirHojaExt->isVisible());
                QTest::mouseClick(FElegirHojaExt->BitBtn2, Qt::LeftButton);
                QVERIFY(!FElegirHojaExt->isVisible());
            }));
            QCOMPARE(FilasGrid(), 2);
            QVERIFY(FExtemporaneos->BitBtn3->isEnabled());

            FExtemporaneos->CBSoloViv->setChecked(true);
            // A set date in place of today's, because it is written into the file's first line as
            // 20261215 and the tool is given the same one later.
            FExtemporaneos->FechaEm->setDate(QDate(2026, 12, 15));
            Dialogos::FijarSiguienteArchivo(archivo);
            QTest::mouseClick(FExtemporaneos->BitBtn6, Qt::LeftButton);
            QCOMPARE(Mensajes::Ultimo(), QString("Conversión terminada"));
            // The proposed name is built from the current period, year 2021 and bimester 3, not
            // from the name the test queued.
            QCOMPARE(Dialogos::UltimaPropuesta().nombre, QString("extemporaneas-2021-3.txt"));

            // Middle "Buscar": the employee search, then the chosen employee's row.
            QVERIFY(EnModal([] { QTest::mouseClick(FExtemporaneos->BitBtn3, Qt::LeftButton); },
                            [] {
                                // Typed in lower case although the surname is stored as "SOTO":
                                // the search has to ignore case to find her.
                                QTest::keyClicks(FBuscarEmp->txtBus, "soto");
                                QTest::mouseClick(FBuscarEmp->BitBtn1, Qt::LeftButton);
                            }));
            // RecNo counts from 1, so 2 is the second row loaded.
            QCOMPARE(FExtemporaneos->TNodos->RecNo(), 2);
            QCOMPARE(FExtemporaneos->TNodos->FieldByName("NumEmp").AsString(),
                     QString("0000000002"));
            // Left with "Cerrar": the grid stays where it was.
            FExtemporaneos->TNodos->First();
            QVERIFY(EnModal([] { QTest::mouseClick(FExtemporaneos->BitBtn3, Qt::LeftButton); },
                            [] {
                                QTest::keyClicks(FBuscarEmp->txtBus, "soto");
                                QTest::mouseClick(FBuscarEmp->BitBtn2, Qt::LeftButton);
                            }));
            QCOMPARE(FExtemporaneos->TNodos->RecNo(), 1);
            // The nested dialogs closed only themselves.
            QVERIFY(FExtemporaneos->isVisible());

            // The queued answer is used up by one question, so each click on the delete button
            // gets its own: first No, which leaves both rows, then Si, which empties the period.
            Mensajes::FijarSiguienteRespuesta(Mensajes::No);
            QTest::mouseClick(FExtemporaneos->BitBtn5, Qt::LeftButton);
            QCOMPARE(Mensajes::Ultimo(),
                     QString("Esto eliminará todas las aportaciones, ¿está seguro (a)?"));
            QCOMPARE(FilasGrid(), 2);
            Mensajes::FijarSiguienteRespuesta(Mensajes::Si);
            QTest::mouseClick(FExtemporaneos->BitBtn5, Qt::LeftButton);
            QCOMPARE(FilasGrid(), 0);
        }));
        QCOMPARE(Filas(a), 0);
        QCOMPARE(Filas(otro), 1);
        // Deleting the payments leaves their period in place: both periods are still there, one of
        // them now without rows.
        QCOMPARE(m_base->Valor("SELECT count(*) FROM BimestresExt").toInt(), 2);

        // The window's file: housing-only, header type 04, period 202103.
        const QByteArray ventana = Leer(archivo);
        const QList<QByteArray> lineas = ventana.split('\n');
        // One header and two employees make three lines, and the break after the last one adds an
        // empty fourth piece to the split.
        QCOMPARE(lineas.size(), 4);
        QVERIFY(lineas[0].startsWith("01098106001030022026121504202103ABC010101XY9"));
        QVERIFY(lineas[1].startsWith("E"));
        // Days 061 000 003, housing only 800, fixed payments 0 four times, solidarity S 12.34.
        const QByteArray montos1 = QByteArray("061000003"
                                              "0000000"
                                              "0000000"
                                              "0080000") +
                                   QByteArray(48, '0') + "S0001234";
        QVERIFY(lineas[1].contains(montos1));
        // The empty AS cell comes out as 0 where the first row has its S, and the zero amount
        // fills the seven digits after it: eight zeros, then a blank. The fixed payment of 1500.0
        // is 000000150000, repeated four times.
        QVERIFY(lineas[2].contains("060000000"
                                   "0000000"
                                   "0000000"
                                   "0000500"
                                   "000000150000"
                                   "000000150000"
                                   "000000150000"
                                   "000000150000"
                                   "0000000"
                                   "0 "));

        // The command-line tool writes the same bytes from rows it loads the same way.
        const QString libroCli = m_dir.filePath("cli.txt");
        int codigo = -1;
        // The window's deletion has just emptied period a, so the tool loads the same sheet into
        // the same period again. What it prints is the unmatched CURP, the one the memo showed.
        QCOMPARE(Cli({"--base", m_base->Ruta(), "importar", "extemporaneas", "--periodo",
                      QString::number(a), "--incluir-vivienda", libro, "--hoja", "Pagos"},
                     &codigo),
                 QByteArray("NOEX000000HDFXXX00\n"));
        QCOMPARE(codigo, 0);
        Cli({"--base", m_base->Ruta(), "exportar", "extemporaneas", "--periodo", QString::number(a),
             "--fecha", "2026-12-15", "--solo-vivienda", libroCli},
            &codigo);
        QCOMPARE(codigo, 0);
        // A comparison of whole files, so order of rows, padding and line ends have to agree too.
        QCOMPARE(Leer(libroCli), ventana);
    }

    void busquedaDePeriodo()
    {
        // The last period added is earlier in the calendar than the one before it. The full list
        // is expected as a, b, c, which is the order of the ids and not that of year and bimester.
        const int a = Periodo(2020, 3), b = Periodo(2021, 3), c = Periodo(2021, 1);
        QVERIFY(EnVentana([&] {
            // The window opens on the first period of the store.
            QCOMPARE(FExtemporaneos->PeriodoActual(), qint64(a));
            QVERIFY(EnModal(
                [] { QTest::mouseClick(FExtemporaneos->btnBuscar, Qt::LeftButton); },
                [&] {
                    // The first opening lists every period although the boxes show 2012.
                    QCOMPARE(FBuscarBimestreExt->CBAnio->currentText(), QString("2012"));
                    QCOMPARE(FBuscarBimestreExt->CBMes->currentText(), QString("1er Bimestre"));
                    QCOMPARE(Lista(), (QList<int>{a, b, c}));
                    FBuscarBimestreExt->CBAnio->setEditText("2021");
                    FBuscarBimestreExt->CBMes->setCurrentIndex(2);
                    QCOMPARE(Lista(), QList<int>{b});
                    TQuery* q = FBuscarBimestreExt->QBimestres;
                    QCOMPARE(q->ValorEn(0, q->IndiceCampo("NomBimestre")).toString(),
                             QString("3er. Bimestre"));
                    // A text that is no bimester counts as the first one: with the year still at
                    // 2021, the list is left with c, which is 2021/1.
                    FBuscarBimestreExt->CBMes->setEditText("otro");
                    QCOMPARE(Lista(), QList<int>{c});
                    // A year that is no whole number lists nothing.
                    FBuscarBimestreExt->CBAnio->setEditText("2021' OR 1=1 --");
                    QCOMPARE(Lista(), QList<int>{});
                    // "Aceptar" on an empty list changes nothing.
                    QTest::mouseClick(FBuscarBimestreExt->BitBtn1, Qt::LeftButton);
                }));
            QCOMPARE(FExtemporaneos->PeriodoActual(), qint64(a));
            // Accepting an empty list must not count as having found a period, so the employee
            // search stays off.
            QVERIFY(!FExtemporaneos->BitBtn3->isEnabled());
            QVERIFY(EnModal([] { QTest::mouseClick(FExtemporaneos->btnBuscar, Qt::LeftButton); },
                            [&] {
                                FBuscarBimestreExt->CBAnio->setEditText("2021");
                                FBuscarBimestreExt->CBMes->setCurrentIndex(2);
                                QTest::mouseClick(FBuscarBimestreExt->BitBtn1, Qt::LeftButton);
                            }));
            QCOMPARE(FExtemporaneos->PeriodoActual(), qint64(b));
            QCOMPARE(FExtemporaneos->DBComboBox2->currentText(), QString("2021"));
            QCOMPARE(FExtemporaneos->DBComboBox1->currentText(), QString("3er. Bimestre"));
            // Period b has no rows, yet the button is on: an accepted period search turns it on,
            // as a finished import does, and the number of rows does not decide it.
            QVERIFY(FExtemporaneos->BitBtn3->isEnabled());
            // Left with "Cancelar": nothing changes.
            QVERIFY(EnModal([] { QTest::mouseClick(FExtemporaneos->btnBuscar, Qt::LeftButton); },
                            [&] {
                                // Changes the filter before leaving, so that a search which
                                // carried its state back on "Cancelar" would show in the period
                                // below.
                                FBuscarBimestreExt->CBAnio->setEditText("2020");
                                QTest::mouseClick(FBuscarBimestreExt->BitBtn2, Qt::LeftButton);
                            }));
            QCOMPARE(FExtemporaneos->PeriodoActual(), qint64(b));
        }));
    }

    void nuevoPeriodo()
    {
        // The row in this period makes the grid's states tell apart: 1 on the saved period, 0 on
        // the new one, and 1 again once the new one is cancelled.
        const qint64 a = Periodo(2020, 1);
        Fila(a, "0000000001");
        m_base->AgregarEmpleado("0000000007", "AAAA800101HDFXXX01");
        const QString libro = m_dir.filePath("nuevo.xlsx");
        CrearLibro(libro, {{"Pagos",
                            {{"CURP", "DC", "DI", "DA", "SB", "PF", "AS", "IAS", "VIV"},
                             {"AAAA800101HDFXXX01", 60.0, 0.0, 0.0, 100.0, 0.0, "S", 1.0, 0.0}}}});
        const QString salida = m_dir.filePath("nuevo.txt");
        QVERIFY(EnVentana([&] {
            QCOMPARE(FilasGrid(), 1);
            QTest::mouseClick(FExtemporaneos->BtnNuevo, Qt::LeftButton);
            QCOMPARE(FilasGrid(), 0);
            // A period not yet saved takes no rows and writes no file.
            QTest::mouseClick(FExtemporaneos->BitBtn6, Qt::LeftButton);
            // No file name was even asked for: the unsaved period is turned away before the
            // dialog.
            QCOMPARE(Dialogos::Pedidos(), 0);
            QTest::mouseClick(FExtemporaneos->BtnCancelar, Qt::LeftButton);
            QCOMPARE(FilasGrid(), 1);
            QTest::mouseClick(FExtemporaneos->BtnNuevo, Qt::LeftButton);
            FExtemporaneos->DBComboBox1->setCurrentIndex(3);
            // Qt emits activated for a choice made by the user, not for setCurrentIndex, so the
            // test sends it by hand to have the box act on the new value. Index 3 is the fourth
            // bimester, and index 0 of the other box is its first year, 2012.
            Q_EMIT FExtemporaneos->DBComboBox1->activated(3);
            FExtemporaneos->DBComboBox2->setCurrentIndex(0);
            Q_EMIT FExtemporaneos->DBComboBox2->activated(0);
            QTest::mouseClick(FExtemporaneos->BtnGuardar, Qt::LeftButton);
            QCOMPARE(FilasGrid(), 0);
            // The grid follows the saved period: a load into it shows its rows, and the
            // file finds them.
            QVERIFY(EnElegir(libro, [] {
                QTest::mouseClick(FElegirHojaExt->BitBtn1, Qt::LeftButton);
                QTest::mouseClick(FElegirHojaExt->BitBtn2, Qt::LeftButton);
            }));
            QCOMPARE(FilasGrid(), 1);
            Dialogos::FijarSiguienteArchivo(salida);
            QTest::mouseClick(FExtemporaneos->BitBtn6, Qt::LeftButton);
            QCOMPARE(Mensajes::Ultimo(), QString("Conversión terminada"));
        }));
        // The highest id is the period just saved. Index 3 and index 0 have become the values 4
        // and 2012, so this reads "2012/4".
        QCOMPARE(m_base
                     ->Valor("SELECT Anio || '/' || Bimestre FROM BimestresExt "
                             "ORDER BY IdBimestre DESC")
                     .toString(),
                 QString("2012/4"));
        // One header line and one employee, each closed by "\r\n".
        QCOMPARE(Leer(salida).count("\r\n"), 2);
    }

    // A store with no period at all: the buttons that need one answer with a message, and nothing
    // is written.
    void sinPeriodos()
    {
        const QString libro = m_dir.filePath("pagos.xlsx");
        m_base->AgregarEmpleado("0000000001", "AAAA800101HDFXXX01");
        CrearLibro(libro, {{"Pagos",
                            {{"A", "B", "C", "D", "E", "F", "G", "H"},
                             {"AAAA800101HDFXXX01", 1.0, 1.0, 1.0, 1.0, 1.0, "x", 1.0}}}});
        QVERIFY(EnVentana([&] {
            QCOMPARE(FilasGrid(), 0);
            QTest::mouseClick(FExtemporaneos->BitBtn6, Qt::LeftButton);
            QCOMPARE(Mensajes::Ultimo(), QString("Elija o guarde primero un bimestre."));
            QTest::mouseClick(FExtemporaneos->BitBtn5, Qt::LeftButton);
            // One message for each of the two clicks. The delete button gives the same kind of
            // refusal and does not go on to its question.
            QCOMPARE(Mensajes::Historial().size(), 2);
            QCOMPARE(Dialogos::Pedidos(), 0);
            // The chooser still opens without a period; the refusal comes when "Cargar" is
            // pressed.
            QVERIFY(EnElegir(libro, [&] {
                QTest::mouseClick(FElegirHojaExt->BitBtn1, Qt::LeftButton);
                QCOMPARE(Mensajes::Ultimo(), QString("Elija o guarde primero un bimestre."));
                QCOMPARE(Mensajes::Historial().last().icono, Mensajes::Error);
            }));
            QVERIFY(!FExtemporaneos->BitBtn3->isEnabled());
        }));
        QCOMPARE(m_base->Valor("SELECT count(*) FROM EmpleadosBimExt").toInt(), 0);
    }

    // A load that breaks halfway keeps the rows read before the bad one, both in the grid and in
    // the store, instead of undoing them.
    void importacionFallida()
    {
        m_base->AgregarEmpleado("0000000001", "AAAA800101HDFXXX01");
        const qint64 a = Periodo(2021, 1);
        const QString libro = m_dir.filePath("malo.xlsx");
        // The titles say nothing about the content, and the first data row loads all the same:
        // columns are taken by their position.
        const QVariantList titulos{"A", "B", "C", "D", "E", "F", "G", "H"};
        CrearLibro(libro, {{"Malo",
                            {titulos,
                             {"AAAA800101HDFXXX01", 1.0, 1.0, 1.0, 1.0, 1.0, "x", 1.0},
                             {"AAAA800101HDFXXX01", 1.0, 1.0, 1.0, "mil", 1.0, "x", 1.0}}},
                           {"Corta", {{"A", "B"}, {"AAAA800101HDFXXX01", 1.0}}}});
        QVERIFY(EnVentana([&] {
            QVERIFY(EnElegir(libro, [&] {
                QTest::mouseClick(FElegirHojaExt->BitBtn1, Qt::LeftButton);
                QCOMPARE(Mensajes::Historial().last().icono, Mensajes::Error);
                // Rows are numbered as in the sheet, with the titles as row 1. The good row is 2
                // and the one with "mil" for a salary is 3.
                QVERIFY(Mensajes::Ultimo().contains("fila 3"));
                FElegirHojaExt->ComboBox1->setCurrentIndex(1);
                // Drops the messages of the first attempt, so that the count of 1 below belongs to
                // the short sheet alone: it is refused once, before its rows are read one by one.
                Mensajes::LimpiarHistorial();
                QTest::mouseClick(FElegirHojaExt->BitBtn1, Qt::LeftButton);
                QCOMPARE(Mensajes::Historial().size(), 1);
                QVERIFY(Mensajes::Ultimo().startsWith("La hoja \"Corta\" tiene 2 columnas"));
            }));
            // The row before the failure shows; "Buscar" stays as it was.
            QCOMPARE(FilasGrid(), 1);
            // A failed import does not turn the button on, even with a row to look for.
            QVERIFY(!FExtemporaneos->BitBtn3->isEnabled());
        }));
        QCOMPARE(Filas(a), 1);
    }

    // Texts and starting states are read from windows that have not been opened yet: they exist
    // from the moment init makes the base.
    void textos()
    {
        Periodo(2020, 1);
        QCOMPARE(FExtemporaneos->windowTitle(), QString("Extemporaneos"));
        QCOMPARE(FBuscarBimestreExt->windowTitle(),
                 QString("Buscar Bimestre de pago Extemporaneo"));
        QCOMPARE(FElegirHojaExt->windowTitle(), QString("Elegir Hoja de Excel"));
        QCOMPARE(FPrincipal->BitBtn7->text(), QString("Pagos Extemporaneos"));
        QVERIFY(FPrincipal->BitBtn7->isEnabled());
        // Held as QAbstractButton so that push buttons and check boxes fit in one list. text()
        // keeps the ampersand of a shortcut key, so it is part of the expected text.
        const QList<QPair<QAbstractButton*, QString>> botones{
            {FExtemporaneos->BtnNuevo, "&Nuevo"},
            {FExtemporaneos->BtnEditar, "Editar"},
            {FExtemporaneos->BtnEliminar, "Eliminar"},
            {FExtemporaneos->BtnGuardar, "Guardar"},
            {FExtemporaneos->BtnCancelar, "Cancelar"},
            {FExtemporaneos->btnBuscar, "Buscar"},
            {FExtemporaneos->BtnCerrar, "&Cerrar"},
            {FExtemporaneos->CBVivienda, "Vivienda"},
            {FExtemporaneos->CBSoloViv, "Solo vivienda"},
            {FExtemporaneos->BitBtn1, "Cargar Excel..."},
            {FExtemporaneos->BitBtn3, "Buscar"},
            {FExtemporaneos->BitBtn5, "Eliminar Aportaciones"},
            {FExtemporaneos->BitBtn6, "Crear Extemporaneas"},
            {FElegirHojaExt->CBViviendaE, "Incluir vivienda"},
            {FElegirHojaExt->BitBtn1, "Cargar"},
            {FElegirHojaExt->BitBtn2, "&Salir"}};
        for (const auto& [b, t] : botones)
            QCOMPARE(b->text(), t);
        QVERIFY(!FExtemporaneos->CBVivienda->isChecked());
        QVERIFY(!FExtemporaneos->CBSoloViv->isChecked());
        QVERIFY(!FElegirHojaExt->CBViviendaE->isChecked());
        QCOMPARE(FElegirHojaExt->Label1->text(), QString("Faltantes:"));
        QCOMPARE(FExtemporaneos->FechaEm->date(), QDate::currentDate());
        QCOMPARE(FExtemporaneos->TBimestres->objectName(), QString("TBimestresExt"));
        QStringList anios;
        for (int i = 0; i < FExtemporaneos->DBComboBox2->count(); ++i)
            anios << FExtemporaneos->DBComboBox2->itemText(i);
        QCOMPARE(anios.first(), QString("2012"));
        // The years offered run to the one after the current year, so the last entry is worked out
        // here and not written as a number.
        QCOMPARE(anios.last(), QString::number(QDate::currentDate().year() + 1));
        QVERIFY(EnVentana([&] {
            // Every column of EmpleadosBimExt under its field name.
            QStringList titulos;
            auto* modelo = FExtemporaneos->DBGrid1->model();
            for (int i = 0; i < modelo->columnCount(); ++i)
                titulos << modelo->headerData(i, Qt::Horizontal).toString();
            QCOMPARE(titulos, (QStringList{"IdBimestre", "NumEmp", "DiasCot", "DiasInc", "DiasAus",
                                           "SueldoBas", "PagosFijos", "AhorroSol", "ImporteSol",
                                           "Vivienda"}));
        }));
    }
};

// Supplies main with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TstUExtempo)
#include "tst_uextempo.moc"
