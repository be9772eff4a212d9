/*
 * Drives the real windows with mouse clicks and checks the text they show after loads, edits and
 * deletions. A test first puts employees and a period in the store and writes a small workbook,
 * then opens a window modally; its steps run while that window is open, and EnElegir opens the
 * sheet chooser as a second modal level inside it. Answers to the file dialog and to questions are
 * left ready before the click that asks for them, since that click does not return until the
 * dialog is done. Expected totals follow from the amounts in the store and the workbook.
 */
#include "AlmacenPrueba.h"
#include "CargasPrueba.h"
#include "LibrosPrueba.h"
#include "Modal.h"
#include "VentanasPrueba.h"
#include "VoluntariasPrueba.h"

#include "caminos/InformeCarga.h"
#include "catalogos/UPrincipal.h"
#include "controles/Dialogos.h"
#include "controles/Mensajes.h"
#include "controles/TDBGrid.h"
#include "datos/TTable.h"
#include "extemporaneas/UElegirHojaExt.h"
#include "extemporaneas/UExtempo.h"
#include "programa/Ventanas.h"
#include "voluntarias/UBimestre.h"
#include "voluntarias/UElegirHoja.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

// What the clerk reads after a load: the count and totals under a period's grid, and the
// line that opens each load in the chooser's list; on the real windows.
class TstInformeCarga : public QObject
{
    Q_OBJECT

private:
    // Made anew by init and dropped by cleanup, so a test does not inherit the employees and
    // periods of another.
    std::unique_ptr<VentanasPrueba> m_base;
    // Holds the workbooks a test writes. The directory is deleted with its object, which happens
    // when the next init replaces it or when the test class goes.
    std::unique_ptr<QTemporaryDir> m_dir;

    // Adds a period and returns its id. A table name cannot be a bound value, so it is put into
    // the text, while year and period are bound. The highest id is taken as that of the new row,
    // which needs ids that grow and no other insert in between.
    qint64 Periodo(const char* tabla, int anio, int bimestre)
    {
        m_base->Ejecutar(QStringLiteral("INSERT INTO %1 (Anio, Bimestre) VALUES (?, ?)")
                             .arg(QLatin1String(tabla)),
                         {anio, bimestre});
        return m_base
            ->Valor(QStringLiteral("SELECT max(IdBimestre) FROM %1").arg(QLatin1String(tabla)))
            .toLongLong();
    }

    // The file must be set before the click, because the click opens the file dialog and then the
    // chooser. The steps run while the chooser is open. A failed check here marks the test as
    // failed but returns only from this helper.
    void EnElegir(QPushButton* boton, const QString& libro, const std::function<void()>& pasos)
    {
        Dialogos::FijarSiguienteArchivo(libro);
        QVERIFY(EnModal([boton] { QTest::mouseClick(boton, Qt::LeftButton); }, pasos));
    }

    static QString Totales(TFPeriodo* ventana) { return ventana->LblTotales->text(); }

private Q_SLOTS:
    void initTestCase_data() { FilasMotores(); }
    void init()
    {
        QFETCH_GLOBAL(QString, motor);
        SALTAR_SIN_SERVIDOR(motor);
        m_dir = std::make_unique<QTemporaryDir>();
        m_base = std::make_unique<VentanasPrueba>(nullptr, motor);
    }
    void cleanup() { m_base.reset(); }

    void importe_data()
    {
        // 0.125 is exact in binary and lies halfway, so it shows that halves go up. 1.005 is
        // stored slightly below its written value; rounding the stored number directly would give
        // 1.00, not the 1.01 expected.
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("grupos") << 1234567.5 << "1,234,567.50";
        QTest::newRow("cero") << 0.0 << "0.00";
        QTest::newRow("medio centavo sube") << 0.125 << "0.13";
        QTest::newRow("1.005 guardado") << 1.005 << "1.01";
        QTest::newRow("negativo") << -12.5 << "-12.50";
        QTest::newRow("centavos") << 0.07 << "0.07";
    }
    // The same cents the layout files write, with the grouping of the Mexican locale.
    void importe()
    {
        QFETCH(double, valor);
        QFETCH(QString, texto);
        QCOMPARE(InformeCarga::Importe(valor), texto);
    }

    // The voluntary window's line follows the period, a load, an edit in the grid and the
    // deleting of the period's rows.
    void totalesVoluntarias()
    {
        m_base->AgregarEmpleado("0000000001", "AAAA800101HDFXXX01");
        m_base->AgregarEmpleado("0000000002", "BBBB800101HDFXXX02");
        const qint64 a = Periodo("Bimestres", 2026, 1);
        const qint64 b = Periodo("Bimestres", 2026, 2);
        // Period a holds 1000 + 234.5 = 1,234.50 in two rows and period b a single 7, so the line
        // shows at once which period it describes.
        m_base->Ejecutar("INSERT INTO EmpleadosBim (IdBimestre, NumEmp, Ahorro_ST) VALUES "
                         "(?, '0000000001', 1000), (?, '0000000002', 234.5), (?, '1', 7)",
                         {a, a, b});
        const QString libro = m_dir->filePath("aportaciones.xlsx");
        CrearLibro(
            libro,
            {{"Aportaciones",
              {{"CURP", "IMPORTE"}, {"AAAA800101HDFXXX01", 150.0}, {"BBBB800101HDFXXX02", 0.25}}}});
        QVERIFY(EnVentanaVoluntarias([&] {
            // The steps below rely on the window opening on the first period, since they move from
            // it with Next and Prior.
            QCOMPARE(FBimestre->PeriodoActual(), a);
            QCOMPARE(Totales(FBimestre), QString("Registros: 2    Total: 1,234.50"));
            FBimestre->TBimestres->Next();
            QCOMPARE(Totales(FBimestre), QString("Registros: 1    Total: 7.00"));
            // Back to the first period before loading, because the load goes into the period on
            // screen.
            FBimestre->TBimestres->Prior();
            EnElegir(FBimestre->BitBtn1, libro,
                     [] { QTest::mouseClick(FElegirHoja->BitBtn1, Qt::LeftButton); });
            // The load adds to the rows already there: 1,234.50 + 150 + 0.25 = 1,384.75, in 2 + 2
            // rows.
            QCOMPARE(Totales(FBimestre), QString("Registros: 4    Total: 1,384.75"));
            // An amount changed in the grid is saved at once, and the total follows it.
            QAbstractItemModel* modelo = FBimestre->DBGrid1->model();
            // Row 0, column 1 is the amount of 1000. Replacing it with 10 takes 990 off the total:
            // 1,384.75 - 990 = 394.75.
            QVERIFY(modelo->setData(modelo->index(0, 1), 10.0, Qt::EditRole));
            QCOMPARE(Totales(FBimestre), QString("Registros: 4    Total: 394.75"));
            // The answer has to be waiting before the click, which asks for confirmation and would
            // otherwise stop on the question.
            Mensajes::FijarSiguienteRespuesta(Mensajes::Si);
            QTest::mouseClick(FBimestre->BitBtn5, Qt::LeftButton);
            QCOMPARE(Totales(FBimestre), QString("Registros: 0    Total: 0.00"));
            // A new period, not saved yet, has no rows.
            FBimestre->TBimestres->Next();
            QTest::mouseClick(FBimestre->BtnNuevo, Qt::LeftButton);
            QCOMPARE(Totales(FBimestre), QString("Registros: 0    Total: 0.00"));
            QTest::mouseClick(FBimestre->BtnCancelar, Qt::LeftButton);
            // Cancelling returns to the second period. Its 7.00 also shows that the deletion in
            // the first period did not reach it.
            QCOMPARE(Totales(FBimestre), QString("Registros: 1    Total: 7.00"));
        }));
    }

    // The late-payment window totals each of its four amount columns.
    void totalesExtemporaneos()
    {
        m_base->AgregarEmpleado("0000000001", "AAAA800101HDFXXX01");
        const qint64 a = Periodo("BimestresExt", 2026, 3);
        const QString libro = m_dir->filePath("pagos.xlsx");
        // Both rows carry the same CURP on purpose: they must stay two records, with both amounts
        // in the totals.
        CrearLibro(libro,
                   {{"Pagos",
                     {{"CURP", "DC", "DI", "DA", "SB", "PF", "AS", "IAS", "VIV"},
                      {"AAAA800101HDFXXX01", 61.0, 0.0, 3.0, 1234.5, 10.0, "S", 12.34, 800.0},
                      {"AAAA800101HDFXXX01", 60.0, 0.0, 0.0, 100.0, 1500.0, "N", 0.0, 5.0}}}});
        // The line expected both before the load and after the deletion: with no rows each total
        // reads 0.00 and none is left blank.
        const QString vacio =
            "Registros: 0    Sueldo base: 0.00    Pagos fijos: 0.00    Importe solidario: 0.00"
            "    Vivienda: 0.00";
        QVERIFY(EnModal(
            [] { QTest::mouseClick(FPrincipal->BitBtn7, Qt::LeftButton); },
            [&] {
                QCOMPARE(FExtemporaneos->PeriodoActual(), a);
                QCOMPARE(Totales(FExtemporaneos), vacio);
                EnElegir(FExtemporaneos->BitBtn1, libro, [] {
                    // The box is ticked before either button is pressed, so that both clicks find
                    // it set.
                    FElegirHojaExt->CBViviendaE->setChecked(true);
                    QTest::mouseClick(FElegirHojaExt->BitBtn1, Qt::LeftButton);
                    QTest::mouseClick(FElegirHojaExt->BitBtn2, Qt::LeftButton);
                });
                // Each column is added on its own: 1234.5 + 100 = 1,334.50, 10 + 1500 = 1,510.00,
                // 12.34 + 0 = 12.34 and 800 + 5 = 805.00.
                QCOMPARE(
                    Totales(FExtemporaneos),
                    QString("Registros: 2    Sueldo base: 1,334.50    Pagos fijos: 1,510.00    "
                            "Importe solidario: 12.34    Vivienda: 805.00"));
                Mensajes::FijarSiguienteRespuesta(Mensajes::Si);
                QTest::mouseClick(FExtemporaneos->BitBtn5, Qt::LeftButton);
                QCOMPARE(Totales(FExtemporaneos), vacio);
            }));
    }

    // Each load opens its part of the list with a line naming when, the workbook and the
    // sheet; the lines of each load follow their own.
    void encabezadoDeCadaCarga()
    {
        m_base->AgregarEmpleado("0000000001", "AAAA800101HDFXXX01");
        Periodo("Bimestres", 2026, 1);
        const QString libro = m_dir->filePath("marzo.xlsx");
        // Each sheet has one CURP that is not registered, ending in 00 or in 01, so a line of the
        // list tells which load wrote it. The registered one in the second sheet must leave no
        // line.
        CrearLibro(
            libro,
            {{"Uno", {{"CURP", "IMPORTE"}, {"NOEX000000HDFXXX00", 5.0}}},
             {"Dos",
              {{"CURP", "IMPORTE"}, {"AAAA800101HDFXXX01", 5.0}, {"NOEX000000HDFXXX01", 5.0}}}});
        // The list may already hold text from earlier loads. Its length is noted here and that
        // much is cut off later, which works because loads add at the end.
        const QString antes = FElegirHoja->Memo1->toPlainText();
        QVERIFY(EnVentanaVoluntarias([&] {
            EnElegir(FBimestre->BitBtn1, libro, [] {
                // The first click loads the sheet chosen by default, the first one. The second
                // sheet is then picked and loaded with the chooser still open, so both loads share
                // one visit.
                QTest::mouseClick(FElegirHoja->BitBtn1, Qt::LeftButton);
                FElegirHoja->ComboBox1->setCurrentIndex(1);
                QTest::mouseClick(FElegirHoja->BitBtn1, Qt::LeftButton);
            });
        }));
        QString lista = FElegirHoja->Memo1->toPlainText();
        lista.remove(0, antes.size());
        // Empty parts are dropped, so a line break between the earlier text and the new does not
        // count as a line.
        const QStringList lineas = lista.split('\n', Qt::SkipEmptyParts);
        // Checked before the lines are read by index: a shorter list stops the test here instead
        // of being read past its end.
        QCOMPARE(lineas.size(), 4);
        // The whole line must match, from the date to the closing dashes, and the group captures
        // the sheet name. When a line does not match, captured(1) is empty and the comparison
        // below fails.
        const QRegularExpression encabezado(
            QStringLiteral("^--- \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d · marzo\\.xlsx · "
                           "hoja «(\\w+)» ---$"));
        QCOMPARE(encabezado.match(lineas[0]).captured(1), QString("Uno"));
        QCOMPARE(lineas[1], QString("NOEX000000HDFXXX00 Faltante"));
        QCOMPARE(encabezado.match(lineas[2]).captured(1), QString("Dos"));
        QCOMPARE(lineas[3], QString("NOEX000000HDFXXX01 Faltante"));
        // The two helpers must divide the list in the same way: two headers, and without them just
        // the two missing CURPs in load order.
        QCOMPARE(Encabezados(lista).size(), 2);
        QCOMPARE(SinEncabezados(lista),
                 QString("NOEX000000HDFXXX00 Faltante\nNOEX000000HDFXXX01 Faltante"));
        // The day of the header is today's.
        QVERIFY(lineas[0].contains(QDate::currentDate().toString("dd/MM/yyyy")));
    }
};

// These tests open real widgets, so they need the full application object.
QTEST_MAIN(TstInformeCarga)
#include "tst_informecarga.moc"
