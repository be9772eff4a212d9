/*
 * Drives the terminations windows by clicking their real buttons, once for each engine row, and
 * then checks widgets, message history, stored employees and written files. init() builds a fresh
 * folder, the windows and three employees, which cleanup() takes down again. The helpers nest:
 * EnVentana opens FBajas from the hub, EnElegir opens the sheet chooser from there, and Cargar
 * loads a sheet inside it, so EnElegir has to be called from the steps given to EnVentana. File
 * dialogs are answered beforehand through Dialogos, and texts shown to the user are read back from
 * Mensajes.
 */
#include "AlmacenPrueba.h"
#include "CargasPrueba.h"
#include "CliPrueba.h"
#include "LibrosPrueba.h"
#include "Modal.h"
#include "VentanasPrueba.h"

#include "app/Uconexion.h"
#include "bajas/UBajas.h"
#include "bajas/UElegirBaja.h"
#include "catalogos/UPrincipal.h"
#include "controles/Dialogos.h"
#include "controles/Mensajes.h"
#include "programa/Arranque.h"
#include "programa/Ventanas.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <memory>

// The terminations window and its sheet chooser, on the real windows.
class TstUBajas : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<VentanasPrueba> m_base;
    std::unique_ptr<QTemporaryDir> m_dir; // one per test row: each engine writes its own files

    // Opens the window from the hub's "Bajas" and runs the steps inside it.
    void EnVentana(const std::function<void()>& pasos)
    {
        // The first lambda opens the window and the second works inside it. A QVERIFY that fails
        // in a lambda leaves just that lambda, so pasos is skipped while the calling test goes on.
        QVERIFY(EnModal([] { QTest::mouseClick(FPrincipal->BitBtn9, Qt::LeftButton); },
                        [&] {
                            QVERIFY(FBajas->isVisible());
                            pasos();
                        }));
    }

    // Picks the workbook in "Cargar Excel..." and runs the steps in the chooser it opens.
    void EnElegir(const QString& libro, const std::function<void()>& pasos)
    {
        // Must come before the click, which asks for the file: with no answer set, the same button
        // ends in "El usuario canceló la operación".
        Dialogos::FijarSiguienteArchivo(libro);
        QVERIFY(EnModal([] { QTest::mouseClick(FBajas->BitBtn1, Qt::LeftButton); },
                        [&] {
                            QVERIFY(FElegirBaja->isVisible());
                            pasos();
                        }));
    }

    void Cargar(const QString& hoja)
    {
        // Typing the name instead of picking an entry lets a test ask for a sheet the workbook
        // lacks, such as "NoExiste".
        FElegirBaja->ComboBox1->setEditText(hoja);
        QTest::mouseClick(FElegirBaja->BitBtn1, Qt::LeftButton);
    }

    QString Libro()
    {
        const QString ruta = m_dir->filePath("bajas.xlsx");
        // m_dir is new for every test row, so the workbook is built at its first use in a test and
        // reused by later calls.
        if (QFile::exists(ruta)) return ruta;
        // "Resumen" comes first so that the chooser opens on a sheet other than the one to load.
        // "Bajas" names one employee by Curp, one CURP nobody has and one employee by Curp_2.
        // "Mala" has a good row 2 and then, in row 3, a date that is no date.
        CrearLibro(ruta, {{"Resumen", {{"Nada"}}},
                          {"Bajas",
                           {{"CURP", "FECHA", "MOTIVO"},
                            {"AAAA800101HDFXXX01", QDate(2025, 12, 31), 3.0},
                            {"NOEX000000HDFXXX00", QDate(2025, 12, 31), 3.0},
                            {"ERRB800101HDFXXX09", QDate(2026, 1, 15), 12.0}}},
                          {"Mala",
                           {{"CURP", "FECHA", "MOTIVO"},
                            {"CCCC800101HDFXXX03", QDate(2026, 1, 2), 1.0},
                            {"AAAA800101HDFXXX01", "ayer", 1.0}}}});
        return ruta;
    }

private Q_SLOTS:
    void initTestCase_data() { FilasMotores(); }
    void init()
    {
        QFETCH_GLOBAL(QString, motor);
        SALTAR_SIN_SERVIDOR(motor);
        m_dir = std::make_unique<QTemporaryDir>();
        m_base = std::make_unique<VentanasPrueba>(nullptr, motor);
        m_base->AgregarEmpleado("0000000001", "AAAA800101HDFXXX01", {}, "JUAN", "PÉREZ", "LÓPEZ");
        // The third CURP is the Curp_2 that the last row of "Bajas" looks for; the first and third
        // employees are given none.
        m_base->AgregarEmpleado("0000000002", "BBBB800101HDFXXX02", "ERRB800101HDFXXX09", "ANA",
                                "SOTO", "RUIZ");
        m_base->AgregarEmpleado("0000000003", "CCCC800101HDFXXX03", {}, "LUIS", "MORA", "DIAZ");
    }

    // The assignment in init() builds the new object before destroying the old one, so without
    // this reset two sets of windows would overlap, and the old folder would go while its store
    // was still held.
    void cleanup() { m_base.reset(); }

    void textos()
    {
        QVERIFY(FPrincipal->BitBtn9->isEnabled());
        QCOMPARE(FBajas->windowTitle(), QString("Bajas"));
        QCOMPARE(FBajas->BitBtn1->text(), QString("Cargar Excel..."));
        QCOMPARE(FBajas->BitBtn2->text(), QString("Crear archivo "));
        QVERIFY(FBajas->findChildren<QLabel*>().isEmpty());
        QCOMPARE(FElegirBaja->windowTitle(), QString("Elegir Hoja"));
        QCOMPARE(FElegirBaja->Label1->text(), QString("Faltantes:"));
        // "Vista previa" and "Cargar" are its only buttons: the close box closes it.
        const auto botones =
            FElegirBaja->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
        // Buttons nested inside other widgets are not counted, as the search covers direct
        // children; first() and last() follow the order of the dialog's child list.
        QCOMPARE(botones.size(), 2);
        QCOMPARE(botones.first()->text(), QString("Vista previa"));
        QCOMPARE(botones.last()->text(), QString("Cargar"));
        QVERIFY(FElegirBaja->windowFlags() & Qt::WindowCloseButtonHint);
    }

    void fechaHoyYLaDelUsuario()
    {
        EnVentana([] {
            // Starts today, whatever day that is.
            QCOMPARE(FBajas->DTFecha->date(), QDate::currentDate());
            FBajas->DTFecha->setDate(QDate(2025, 6, 30));
        });
        // A second opening keeps the date set in the first: showing the window must not put it
        // back to today.
        EnVentana([] { QCOMPARE(FBajas->DTFecha->date(), QDate(2025, 6, 30)); });
    }

    void cargarYCrearArchivo()
    {
        m_base->Ejecutar("UPDATE encabezado SET ClaveEntOr='07', RFCDep='SEP921001AB1'");
        // Chosen earlier by the selection: stays chosen and gets a record.
        m_base->Ejecutar("UPDATE Empleados SET Elegido = 1 WHERE NumEmp = '0000000003'");
        // Given without an extension: the file is later looked for with ".txt" added, which the
        // window has to do.
        const QString ventana = m_dir->filePath("ventana");
        EnVentana([&] {
            QTest::mouseClick(FBajas->BitBtn1, Qt::LeftButton);
            QCOMPARE(Mensajes::Ultimo(), QString("El usuario canceló la operación"));

            EnElegir(Libro(), [&] {
                QCOMPARE(FElegirBaja->ComboBox1->count(), 3);
                QCOMPARE(FElegirBaja->ComboBox1->currentText(), QString("Resumen"));
                Mensajes::LimpiarHistorial();
                Cargar("Bajas");
                // ERRB800101HDFXXX09 is not listed because it matches the second employee's
                // Curp_2.
                QCOMPARE(SinEncabezados(FElegirBaja->Memo1->toPlainText()),
                         QString("NOEX000000HDFXXX00"));
                QCOMPARE(Mensajes::Historial().size(), 1);
                QCOMPARE(Mensajes::Ultimo(), QString("Importación terminada"));
                QCOMPARE(Mensajes::Historial().last().icono, Mensajes::Informacion);
            });
            // Opened again: the list keeps the earlier lines and the next load adds to them.
            EnElegir(Libro(), [&] {
                QCOMPARE(SinEncabezados(FElegirBaja->Memo1->toPlainText()),
                         QString("NOEX000000HDFXXX00"));
                Cargar("Bajas");
                QCOMPARE(SinEncabezados(FElegirBaja->Memo1->toPlainText()),
                         QString("NOEX000000HDFXXX00\nNOEX000000HDFXXX00"));
            });

            // Closing the chooser leaves the window open.
            QVERIFY(FBajas->isVisible());
            FBajas->DTFecha->setDate(QDate(2026, 1, 31));
            Mensajes::LimpiarHistorial();
            // Cancelled: nothing written, nothing said.
            QTest::mouseClick(FBajas->BitBtn2, Qt::LeftButton);
            QVERIFY(Mensajes::Historial().isEmpty());
            QVERIFY(!QFile::exists(ventana + ".txt"));
            // The name proposed carries the file's date.
            QCOMPARE(Dialogos::UltimaPropuesta().nombre, QString("bajas-2026-01-31.txt"));
            // An answer serves a single dialog: the workbook's was already spent, which is why the
            // previous click counted as a cancel.
            Dialogos::FijarSiguienteArchivo(ventana);
            QTest::mouseClick(FBajas->BitBtn2, Qt::LeftButton);
            QCOMPARE(Mensajes::Ultimo(), QString("Conversión terminada"));
        });
        QFile f(ventana + ".txt");
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray escrito = f.readAll();
        const QList<QByteArray> lineas = escrito.split('\n');
        QCOMPARE(lineas.size(), 5); // header, three records, the piece after the last CRLF
        // 01099606, then ClaveEntOr 07, the date 20260131 and RFCDep. The destination fields that
        // go between 07 and the date are empty here and take no room.
        QVERIFY(lineas[0].startsWith("010996060720260131SEP921001AB1"));
        // The 13 blanks are the Rfc column, which these employees do not have.
        QVERIFY2(lineas[1].startsWith("B             AAAA800101HDFXXX01"), lineas[1].constData());
        // A missing hire date is written as 18991230, followed by the termination date 20251231,
        // the reason 3 and the T that opens the record's tail.
        QVERIFY(lineas[1].contains("1899123020251231"
                                   "3T"));
        QVERIFY(lineas[2].startsWith("B             BBBB800101HDFXXX02"));
        QVERIFY(lineas[2].contains("1899123020260115"
                                   "12T"));
        QVERIFY(lineas[3].startsWith("B             CCCC800101HDFXXX03"));
        // Chosen without a termination date or reason, so both dates come out as 18991230 and the
        // reason as 0.
        QVERIFY(lineas[3].contains("18991230189912300T"));

        // The command-line tool writes the very same file.
        const QString cli = m_dir->filePath("cli.txt");
        // Same store and same date as in the window; the date is part of the header, so another
        // one would break the byte comparison.
        QCOMPARE(
            CorrerCli({"--base", m_base->Ruta(), "exportar", "bajas", "--fecha", "2026-01-31", cli})
                .codigo,
            0);
        QFile g(cli);
        QVERIFY(g.open(QIODevice::ReadOnly));
        QCOMPARE(g.readAll(), escrito);
    }

    void cargaQueFalla()
    {
        EnVentana([&] {
            EnElegir(Libro(), [&] {
                Mensajes::LimpiarHistorial();
                // The failed load leaves the chooser open, and the next one runs in it.
                Cargar("NoExiste");
                QCOMPARE(Mensajes::Historial().size(), 1);
                QCOMPARE(Mensajes::Historial().last().icono, Mensajes::Error);
                Mensajes::LimpiarHistorial();
                Cargar("Mala");
                // An error box naming the cell; no closing message.
                QCOMPARE(Mensajes::Historial().size(), 1);
                QCOMPARE(Mensajes::Historial().last().icono, Mensajes::Error);
                // Sheet rows count from the titles, so the second data row is row 3.
                QVERIFY2(Mensajes::Ultimo().contains("fila 3"), qPrintable(Mensajes::Ultimo()));
            });
        });
        // The employee before the bad cell stays updated.
        QCOMPARE(m_base->Valor("SELECT count(*) FROM Empleados WHERE Elegido <> 0").toInt(), 1);
        // Nobody was chosen beforehand in this test, so the one chosen employee comes from row 2
        // of "Mala"; AAAA800101HDFXXX01, in the bad row, stays unchosen.
        QCOMPARE(m_base->Valor("SELECT NumEmp FROM Empleados WHERE Elegido <> 0").toString(),
                 QString("0000000003"));
        QCOMPARE(
            m_base->Valor("SELECT FechaBaja FROM Empleados WHERE NumEmp = '0000000003'").toString(),
            QString("2026-01-02"));
    }
};

// Widgets need a QApplication, which the guiless variant of this macro does not create.
QTEST_MAIN(TstUBajas)
#include "tst_ubajas.moc"
