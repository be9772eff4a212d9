#include "AlmacenPrueba.h"
#include "CargasPrueba.h"
#include "CliPrueba.h"
#include "LibrosPrueba.h"
#include "Modal.h"
#include "VentanasPrueba.h"

#include "almacen/TConexion.h"
#include "anexo/UCargarCurp.h"
#include "anexo/UElegirArch.h"
#include "anexo/UImportarSiri.h"
#include "app/Uconexion.h"
#include "catalogos/UPrincipal.h"
#include "controles/ControlesDatos.h"
#include "controles/Dialogos.h"
#include "controles/Mensajes.h"
#include "controles/TDBGrid.h"
#include "programa/Arranque.h"
#include "programa/Ventanas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

// The employee data window, its sheet chooser and its CURP list, on the real windows.
class TstUImportarSiri : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<VentanasPrueba> m_base;
    std::unique_ptr<QTemporaryDir> m_dir; // one per test row: each engine writes its own files

    static void Empleados(AlmacenPrueba& base)
    {
        base.LlenarEncabezado();
        base.AgregarEmpleado("0000000012", "AAAA800101HDFXXX01", {}, " JUAN ", "PEREZ", "LOPEZ");
        base.AgregarEmpleado("0000000002", "BBBB800101HDFXXX02", "ERRB800101HDFXXX09", "ANA",
                             "SOTO", "RUIZ");
        base.AgregarEmpleado("0000000003", "CCCC800101HDFXXX03", {}, "LUIS", "DEL 12", {});
        base.AgregarEmpleado("0000000004", "DDDD800101HDFXXX04", {}, "ROSA", "DIAZ", "CRUZ");
        base.Ejecutar("UPDATE Empleados SET SueldoBasCot = 1000, ImpAhoSol = 10");
        base.Ejecutar("INSERT INTO Bimestres (Anio, Bimestre) VALUES (2026, 3)");
        base.Ejecutar("INSERT INTO BimestresExt (Anio, Bimestre, Observaciones) VALUES "
                      "(2025, 6, 'nómina')");
        base.Ejecutar("INSERT INTO EmpleadosBim (IdBimestre, NumEmp, Ahorro_ST) VALUES "
                      "(1, '0000000002', 3.5)");
        base.Ejecutar("INSERT INTO EmpleadosBimExt (IdBimestre, NumEmp, SueldoBas) VALUES "
                      "(1, '0000000004', 4000)");
    }

    void EnVentana(const std::function<void()>& pasos)
    {
        QVERIFY(EnModal([] { QTest::mouseClick(FPrincipal->BitBtn8, Qt::LeftButton); }, pasos));
    }

    // The list as "NombreCom|Curp|marca" rows.
    static QStringList Lista()
    {
        QStringList filas;
        auto* m = FImportarSIRI->DBGrid1->model();
        for (int r = 0; r < m->rowCount(); ++r)
            filas << m->index(r, 0).data().toString() + "|" + m->index(r, 1).data().toString() +
                         "|" +
                         (m->index(r, 2).data(Qt::CheckStateRole).toInt() == Qt::Checked ? "1"
                                                                                         : "0");
        return filas;
    }

    static void Clic(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

private Q_SLOTS:
    void initTestCase_data() { FilasMotores(); }
    void init()
    {
        QFETCH_GLOBAL(QString, motor);
        SALTAR_SIN_SERVIDOR(motor);
        m_dir = std::make_unique<QTemporaryDir>();
        m_base =
            std::make_unique<VentanasPrueba>([](AlmacenPrueba& base) { Empleados(base); }, motor);
    }

    void cleanup() { m_base.reset(); }

    void textos()
    {
        QVERIFY(FPrincipal->BitBtn8->isEnabled());
        QCOMPARE(FImportarSIRI->windowTitle(), QString("Importar datos de SIRI"));
        QCOMPARE(FElegirArch->windowTitle(), QString("Elegir hoja"));
        QCOMPARE(FCargarCurp->windowTitle(), QString("Cargar curps y selecionarlas"));
        const QList<QPair<QAbstractButton*, QString>> botones{
            {FImportarSIRI->BitBtn1, "Cargar excel"},
            {FImportarSIRI->BitBtn2, "Exportar Anexo A"},
            {FImportarSIRI->BitBtn3, "Cargar curps"},
            {FImportarSIRI->BitBtn4, "Solidario"},
            {FImportarSIRI->BitBtn5, "extemporaneos"},
            {FImportarSIRI->BitBtn6, "Todos"},
            {FImportarSIRI->BitBtn7, "Ninguno"},
            {FImportarSIRI->BitBtn8, "verificar bajas"},
            {FImportarSIRI->BitBtn9, "&Salir"},
            {FImportarSIRI->CBbajas, "Ignorar Bajas"},
            {FImportarSIRI->CBViv, "Sin vivienda"},
            {FImportarSIRI->CBSoloViv, "Sólo vivienda"},
            {FImportarSIRI->CBAhorro, "Exportar Ahorro Solidario"},
            {FImportarSIRI->CBExten, "Exportar Extemporanea"},
            {FElegirArch->BitBtn1, "Cargar"},
            {FElegirArch->BitBtn2, "&Cancelar"},
            {FCargarCurp->BitBtn1, "Cargar..."},
            {FCargarCurp->BitBtn2, "&Cerrar"}};
        for (const auto& [b, t] : botones)
            QCOMPARE(b->text(), t);
        QVERIFY(FImportarSIRI->CBbajas->isChecked());
        QVERIFY(!FImportarSIRI->CBViv->isChecked() && !FImportarSIRI->CBAhorro->isChecked());
        QCOMPARE(FImportarSIRI->DTFecha->date(), QDate::currentDate());
        QVERIFY(FImportarSIRI->findChildren<QLabel*>().size() >= 1);
        QCOMPARE(FImportarSIRI->findChildren<QLabel*>().first()->text(),
                 QString("Fecha del anexo"));
    }

    void listaYFiltro()
    {
        EnVentana([&] {
            QCOMPARE(Lista(), (QStringList{"JUAN PEREZ LOPEZ|AAAA800101HDFXXX01|0",
                                           "ANA SOTO RUIZ|BBBB800101HDFXXX02|0",
                                           "LUIS DEL 12 |CCCC800101HDFXXX03|0",
                                           "ROSA DIAZ CRUZ|DDDD800101HDFXXX04|0"}));
            // Each keystroke filters: "2" by numbers, "12" by a number and a name.
            QTest::keyClicks(FImportarSIRI->Edit1, "2");
            QCOMPARE(Lista().size(), 3);
            FImportarSIRI->Edit1->clear();
            QTest::keyClicks(FImportarSIRI->Edit1, "12");
            QCOMPARE(Lista(), (QStringList{"JUAN PEREZ LOPEZ|AAAA800101HDFXXX01|0",
                                           "LUIS DEL 12 |CCCC800101HDFXXX03|0"}));
            // Across name parts, and % taken literally.
            FImportarSIRI->Edit1->setText("soto r");
            QCOMPARE(Lista(), QStringList{"ANA SOTO RUIZ|BBBB800101HDFXXX02|0"});
            FImportarSIRI->Edit1->setText("%");
            QCOMPARE(Lista(), QStringList{});
            // A flag of a filtered row is saved as in the whole list.
            FImportarSIRI->Edit1->setText("soto");
            auto* m = FImportarSIRI->DBGrid1->model();
            QVERIFY(m->setData(m->index(0, 2), Qt::Checked, Qt::CheckStateRole));
            QCOMPARE(m_base->Elegidos(), QString("0100"));
            // "Todos" with a filter: every flag is set, the filtered rows show it.
            Clic(FImportarSIRI->BitBtn6);
            QCOMPARE(Lista(), QStringList{"ANA SOTO RUIZ|BBBB800101HDFXXX02|1"});
            QCOMPARE(m_base->Elegidos(), QString("1111"));
            Clic(FImportarSIRI->BitBtn7);
            QCOMPARE(Lista(), QStringList{"ANA SOTO RUIZ|BBBB800101HDFXXX02|0"});
            FImportarSIRI->Edit1->clear();
            QCOMPARE(Lista().size(), 4);
            QVERIFY(Mensajes::Historial().isEmpty());
        });
        QCOMPARE(m_base->Elegidos(), QString("0000"));
    }

    void casillaGuardaAlMomento()
    {
        EnVentana([&] {
            auto* m = FImportarSIRI->DBGrid1->model();
            QVERIFY(m->flags(m->index(1, 2)) & Qt::ItemIsUserCheckable);
            QVERIFY(!(m->flags(m->index(1, 1)) & Qt::ItemIsEditable));
            QVERIFY(m->setData(m->index(1, 2), Qt::Checked, Qt::CheckStateRole));
            QCOMPARE(m_base->Elegidos(), QString("0100"));
            QCOMPARE(Lista().at(1), QString("ANA SOTO RUIZ|BBBB800101HDFXXX02|1"));
            QVERIFY(m->setData(m->index(1, 2), Qt::Unchecked, Qt::CheckStateRole));
            QCOMPARE(m_base->Elegidos(), QString("0000"));
        });
    }

    void periodos()
    {
        EnVentana([&] {
            // No period chosen: said clearly, nothing changes.
            Clic(FImportarSIRI->BitBtn4);
            QCOMPARE(Mensajes::Ultimo(),
                     QString("Elija primero un bimestre de aportaciones voluntarias."));
            QCOMPARE(Mensajes::Historial().last().icono, Mensajes::Error);
            Clic(FImportarSIRI->BitBtn5);
            QCOMPARE(Mensajes::Ultimo(),
                     QString("Elija primero un bimestre de pagos extemporáneos."));
            QCOMPARE(m_base->Elegidos(), QString("0000"));

            QCOMPARE(FImportarSIRI->DBLookupComboBox1->count(), 1);
            QCOMPARE(FImportarSIRI->DBLookupComboBox1->itemText(0),
                     QString("2026 - 3er. Bimestre"));
            QCOMPARE(FImportarSIRI->DBLookupComboBox2->itemText(0),
                     QString("2025 - 6to. Bimestre - nómina"));
            FImportarSIRI->DBLookupComboBox1->setCurrentIndex(0);
            Clic(FImportarSIRI->BitBtn4);
            QCOMPARE(Mensajes::Ultimo(), QString("hecho"));
            QCOMPARE(m_base->Elegidos(), QString("0100"));
            QCOMPARE(Lista().at(1), QString("ANA SOTO RUIZ|BBBB800101HDFXXX02|1"));
            FImportarSIRI->DBLookupComboBox2->setCurrentIndex(0);
            Clic(FImportarSIRI->BitBtn5);
            QCOMPARE(Mensajes::Ultimo(), QString("hecho"));
            QCOMPARE(m_base->Elegidos(), QString("0101"));
        });
        // A period made while the program runs is offered at the next showing; the choice stays.
        m_base->Ejecutar("INSERT INTO Bimestres (Anio, Bimestre) VALUES (2020, 1)");
        EnVentana([&] {
            QCOMPARE(FImportarSIRI->DBLookupComboBox1->count(), 2);
            QCOMPARE(FImportarSIRI->DBLookupComboBox1->currentText(),
                     QString("2026 - 3er. Bimestre"));
        });
    }

    void cargarCurps()
    {
        EnVentana([&] {
            QVERIFY(
                EnModal([] { Clic(FImportarSIRI->BitBtn3); },
                        [&] {
                            QVERIFY(FCargarCurp->isVisible());
                            FCargarCurp->Memo1->setPlainText(
                                "DDDD800101HDFXXX04\n\n AAAA800101HDFXXX01\nerrb800101hdfxxx09");
                            Clic(FCargarCurp->BitBtn1);
                            QCOMPARE(Mensajes::Ultimo(), QString("listo!!"));
                            QCOMPARE(m_base->Elegidos(), QString("0101"));
                            Clic(FCargarCurp->BitBtn2);
                            QVERIFY(!FCargarCurp->isVisible());
                        }));
            // The list is read again once the CURP window closes.
            QCOMPARE(Lista().at(3), QString("ROSA DIAZ CRUZ|DDDD800101HDFXXX04|1"));
            QVERIFY(FImportarSIRI->isVisible());
        });
    }

    void verificarBajas()
    {
        EnVentana([&] {
            FImportarSIRI->Memo1->setPlainText("antes");
            Clic(FImportarSIRI->BitBtn8);
            QCOMPARE(FImportarSIRI->Memo1->toPlainText(), QString("antes\n0"));
            QCOMPARE(FImportarSIRI->DBGrid1->model()->rowCount(), 0);
            m_base->Ejecutar("UPDATE Empleados SET Elegido = 1, FechaBaja = '2024-01-01' "
                             "WHERE IdEmpleado IN (2, 4)");
            Clic(FImportarSIRI->BitBtn8);
            QCOMPARE(FImportarSIRI->Memo1->toPlainText(),
                     QString("antes\n0\nBBBB800101HDFXXX02\nDDDD800101HDFXXX04\n2"));
            // The list holds the chosen employees with every column.
            auto* m = FImportarSIRI->DBGrid1->model();
            QCOMPARE(m->rowCount(), 2);
            QVERIFY(m->columnCount() > 30);
        });
    }

    void exportar()
    {
        m_base->Ejecutar("UPDATE Empleados SET Elegido = 1 WHERE IdEmpleado IN (2, 3, 4)");
        m_base->Ejecutar("UPDATE Empleados SET FechaBaja = '2024-01-01' WHERE IdEmpleado = 3");
        const QString ruta = m_dir->filePath("anexo");
        EnVentana([&] {
            FImportarSIRI->DTFecha->setDate(QDate(2026, 7, 1));
            FImportarSIRI->CBAhorro->setChecked(true);
            // Ticked without a period: refused before any dialog.
            Clic(FImportarSIRI->BitBtn2);
            QCOMPARE(Mensajes::Ultimo(),
                     QString("Elija primero un bimestre de aportaciones voluntarias."));
            QCOMPARE(Dialogos::Pedidos(), 0);
            FImportarSIRI->DBLookupComboBox1->setCurrentIndex(0);
            FImportarSIRI->CBExten->setChecked(true);
            Clic(FImportarSIRI->BitBtn2);
            QCOMPARE(Mensajes::Ultimo(),
                     QString("Elija primero un bimestre de pagos extemporáneos."));
            QCOMPARE(Dialogos::Pedidos(), 0);
            FImportarSIRI->DBLookupComboBox2->setCurrentIndex(0);
            FImportarSIRI->CBViv->setChecked(true);
            // Cancelled: no file, no message, the list still turns to the chosen employees.
            Mensajes::LimpiarHistorial();
            Clic(FImportarSIRI->BitBtn2);
            QCOMPARE(Dialogos::Pedidos(), 1);
            QVERIFY(Mensajes::Historial().isEmpty());
            // The name proposed carries the annex's date.
            QCOMPARE(Dialogos::UltimaPropuesta().nombre, QString("anexo-2026-07-01.txt"));
            QCOMPARE(Lista(), (QStringList{"ANA SOTO RUIZ|BBBB800101HDFXXX02|1",
                                           "LUIS DEL 12 |CCCC800101HDFXXX03|1",
                                           "ROSA DIAZ CRUZ|DDDD800101HDFXXX04|1"}));
            QVERIFY(FImportarSIRI->Memo1->toPlainText().isEmpty());

            Dialogos::FijarSiguienteArchivo(ruta);
            Clic(FImportarSIRI->BitBtn2);
            QCOMPARE(Mensajes::Ultimo(), QString("Conversión terminada"));
            QCOMPARE(FImportarSIRI->Memo1->toPlainText(),
                     QString("BBBB800101HDFXXX02\nDDDD800101HDFXXX04"));
            // "Ninguno" then empties the list of chosen employees.
            Clic(FImportarSIRI->BitBtn7);
            QCOMPARE(Lista(), QStringList());
        });
        QFile f(ruta + ".txt");
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray ventana = f.readAll();
        const QList<QByteArray> lineas = ventana.split('\n');
        QCOMPARE(lineas.size(), 4);
        QVERIFY(lineas[0].startsWith("0109960600103002202607"));
        QVERIFY(lineas[0].contains("000000000000000002000000000000000002"));
        // Employee 2: voluntary amount 3.50, no late-payment row; employee 4 the other way.
        const QByteArray cola = QByteArray(53, ' ') + "\r";
        // CredFov, fields 36 to 38, AhorroSol, field 40.
        QVERIFY(lineas[1].endsWith(QByteArray("18991230"
                                              "0"
                                              "0000000"
                                              "0000000"
                                              "0000000"
                                              "0"
                                              "0000350") += cola));
        QVERIFY(lineas[2].endsWith(QByteArray("18991230"
                                              "0"
                                              "0400000"
                                              "0400000"
                                              "0000000"
                                              "0"
                                              "0000000") += cola));

        // The command-line tool writes the same bytes for the same choices.
        m_base->Ejecutar("UPDATE Empleados SET Elegido = 1 WHERE IdEmpleado IN (2, 3, 4)");
        const QString cli = m_dir->filePath("cli.txt");
        int codigo = -1;
        const QByteArray curps =
            EjecutarCli({"--base", m_base->Ruta(), "exportar", "anexo", "--fecha", "2026-07-01",
                         "--sin-vivienda", "--ahorro-solidario", "1", "--extemporanea", "1", cli},
                        &codigo);
        QCOMPARE(codigo, 0);
        QCOMPARE(curps, QByteArray("BBBB800101HDFXXX02\nDDDD800101HDFXXX04\n"));
        QFile g(cli);
        QVERIFY(g.open(QIODevice::ReadOnly));
        QCOMPARE(g.readAll(), ventana);
    }

    void importarSiri()
    {
        const QString libro = m_dir->filePath("siri.xlsx");
        QVariantList titulos;
        for (const char* t :
             {"Curp",         "Nombres",   "Apaterno",     "Fecha_nac", "Entidad_Nac", "EdoCivil",
              "Sexo",         "Domicilio", "Colonia",      "Poblacion", "CodPos",      "Entidad",
              "Nombramiento", "RegAfore",  "FechaIngreso", "FechaCot",  "CredFov",     "DiasCot",
              "DiasInc",      "DiasAus",   "SueldoBasCot", "SueldoRCV", "AhorroSol",   "ImpAhoSol"})
            titulos << QString(t);
        CrearLibro(libro, {{"Hoja1", {{"nada"}}},
                           {"SIRI",
                            {titulos,
                             {"ERRB800101HDFXXX09",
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
                             {"NOEX000000HDFXXX00", "PEDRO", "PICAPIEDRA"}}}});
        EnVentana([&] {
            // Cancelling the workbook dialog.
            Clic(FImportarSIRI->BitBtn1);
            QCOMPARE(Mensajes::Ultimo(), QString("El usuario canceló la operación"));
            Dialogos::FijarSiguienteArchivo(libro);
            QVERIFY(EnModal([] { Clic(FImportarSIRI->BitBtn1); },
                            [&] {
                                QCOMPARE(FElegirArch->ComboBox1->count(), 2);
                                QCOMPARE(FElegirArch->ComboBox1->currentText(), QString("Hoja1"));
                                // The first sheet lacks the columns: said, nothing written.
                                Clic(FElegirArch->BitBtn1);
                                QCOMPARE(Mensajes::Historial().last().icono, Mensajes::Error);
                                QVERIFY(Mensajes::Ultimo().contains("Curp"));
                                FElegirArch->ComboBox1->setCurrentIndex(1);
                                Clic(FElegirArch->BitBtn1);
                                QCOMPARE(Mensajes::Ultimo(), QString("Importación terminada"));
                                QCOMPARE(SinEncabezados(FElegirArch->Memo1->toPlainText()),
                                         QString("PEDRO PICAPIEDRA"));
                                Clic(FElegirArch->BitBtn1);
                                QCOMPARE(SinEncabezados(FElegirArch->Memo1->toPlainText()),
                                         QString("PEDRO PICAPIEDRA\nPEDRO PICAPIEDRA"));
                                Clic(FElegirArch->BitBtn2);
                                QVERIFY(!FElegirArch->isVisible());
                            }));
            QVERIFY(FImportarSIRI->isVisible());
        });
        // The real amount is compared as a number: each engine writes reals its own way.
        QCOMPARE(m_base
                     ->Valor("SELECT Fecha_nac || '|' || Entidad_Nac FROM Empleados "
                             "WHERE IdEmpleado = 2")
                     .toString(),
                 QString("1980-02-03|9"));
        QCOMPARE(m_base->Valor("SELECT SueldoViv FROM Empleados WHERE IdEmpleado = 2").toDouble(),
                 4000.0);
    }
};

QTEST_MAIN(TstUImportarSiri)
#include "tst_uimportarsiri.moc"
