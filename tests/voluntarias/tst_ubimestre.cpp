#include "AlmacenPrueba.h"
#include "CargasPrueba.h"
#include "LibrosPrueba.h"
#include "Modal.h"
#include "VentanasPrueba.h"
#include "VoluntariasPrueba.h"

#include "app/Uconexion.h"
#include "caminos/URevision.h"
#include "catalogos/UPrincipal.h"
#include "controles/ControlesDatos.h"
#include "controles/Dialogos.h"
#include "controles/GraficaBarras.h"
#include "controles/Mensajes.h"
#include "controles/TDBGrid.h"
#include "datos/TQuery.h"
#include "datos/TTable.h"
#include "programa/Arranque.h"
#include "programa/Ventanas.h"
#include "voluntarias/UBimestre.h"
#include "voluntarias/UBuscarBim.h"
#include "voluntarias/UElegirHoja.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

// The voluntary contributions window and its period search, on the real windows.
class TstUBimestre : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<VentanasPrueba> m_base;
    std::unique_ptr<QTemporaryDir> m_dir; // one per test row: each engine writes its own files

    qint64 Periodo(int anio, int bimestre)
    {
        m_base->Ejecutar("INSERT INTO Bimestres (Anio, Bimestre, Observaciones) VALUES (?, ?, 'x')",
                         {anio, bimestre});
        return m_base->Valor("SELECT max(IdBimestre) FROM Bimestres").toLongLong();
    }

    void Fila(qint64 periodo, const QString& numEmp, double importe)
    {
        m_base->Ejecutar(
            "INSERT INTO EmpleadosBim (IdBimestre, NumEmp, Ahorro_ST) VALUES (?, ?, ?)",
            {periodo, numEmp, importe});
    }

    // Opens the window from the hub's button and runs the test's steps inside it.
    void EnVentana(const std::function<void()>& pasos) { QVERIFY(EnVentanaVoluntarias(pasos)); }

    // Runs the search dialog from "Buscar" with the given steps inside it.
    void EnBusqueda(const std::function<void()>& pasos)
    {
        QVERIFY(EnModal([] { QTest::mouseClick(FBimestre->btnBuscar, Qt::LeftButton); }, pasos));
    }

    QList<int> Lista()
    {
        QList<int> ids;
        TQuery* q = FBuscarBim->QBimestres;
        for (int i = 0; i < q->RecordCount(); ++i)
            ids << q->ValorEn(i, q->IndiceCampo("IdBimestre")).toInt();
        return ids;
    }

    int FilasGrid() { return FBimestre->DBGrid1->model()->rowCount(); }

    QString Estado()
    {
        QString s;
        for (QPushButton* b : {FBimestre->BtnNuevo, FBimestre->BtnEditar, FBimestre->BtnGuardar,
                               FBimestre->BtnCancelar, FBimestre->btnBuscar})
            s += b->isEnabled() ? '1' : '0';
        return s;
    }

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

    void busqueda()
    {
        const int a = Periodo(2020, 3), b = Periodo(2021, 3), c = Periodo(2021, 1),
                  d = Periodo(2020, 1);
        Q_UNUSED(d)
        EnVentana([&] {
            EnBusqueda([&] {
                // The first opening lists every period although the boxes show 2012.
                QCOMPARE(FBuscarBim->CBAnio->currentText(), QString("2012"));
                QCOMPARE(FBuscarBim->CBMes->currentText(), QString("1er Bimestre"));
                QCOMPARE(Lista().size(), 4);
                FBuscarBim->CBAnio->setCurrentText("2021");
                FBuscarBim->CBMes->setCurrentIndex(2);
                QCOMPARE(Lista(), QList<int>{b});
                TQuery* q = FBuscarBim->QBimestres;
                QCOMPARE(q->ValorEn(0, q->IndiceCampo("NomBimestre")).toString(),
                         QString("3er. Bimestre"));
                // Typed text in the period box searches period 1.
                FBuscarBim->CBMes->setEditText("lo que sea");
                QCOMPARE(Lista(), QList<int>{c});
                // A year typed digit by digit searches at each keystroke: "20" finds nothing.
                FBuscarBim->CBAnio->setEditText("");
                QTest::keyClicks(FBuscarBim->CBAnio->lineEdit(), "20");
                QCOMPARE(Lista(), QList<int>{});
                FBuscarBim->CBAnio->setEditText("dos mil");
                QCOMPARE(Lista(), QList<int>{});
                // "Aceptar" on an empty list changes nothing.
                QTest::mouseClick(FBuscarBim->BitBtn1, Qt::LeftButton);
            });
            QCOMPARE(FBimestre->PeriodoActual(), qint64(a));
            EnBusqueda([&] {
                // The last search stays in force at the next opening.
                QCOMPARE(Lista(), QList<int>{});
                FBuscarBim->CBAnio->setEditText("2021");
                FBuscarBim->CBMes->setCurrentIndex(2);
                QTest::mouseClick(FBuscarBim->BitBtn1, Qt::LeftButton);
            });
            QCOMPARE(FBimestre->PeriodoActual(), qint64(b));
            QCOMPARE(FBimestre->DBComboBox2->currentText(), QString("2021"));
            QCOMPARE(FBimestre->DBComboBox1->currentText(), QString("3er. Bimestre"));
        });
    }

    void gridSigueAlPeriodo()
    {
        const qint64 a = Periodo(2020, 1), b = Periodo(2020, 2);
        Fila(a, "0000000001", 1);
        Fila(b, "0000000002", 2);
        Fila(a, "0000000003", 3);
        EnVentana([&] {
            QCOMPARE(FilasGrid(), 2);
            QCOMPARE(FBimestre->DBGrid1->model()->index(1, 0).data().toString(),
                     QString("0000000003"));
            FBimestre->TBimestres->Next();
            QCOMPARE(FilasGrid(), 1);
            QCOMPARE(FBimestre->DBGrid1->model()->index(0, 1).data().toString(), QString("2.00"));
        });
    }

    void nuevoCancelarYGuardar()
    {
        const qint64 a = Periodo(2020, 1);
        Fila(a, "0000000001", 1);
        m_base->AgregarEmpleado("0000000007", "AAAA800101HDFXXX01");
        const QString libro = m_dir->filePath("nuevo.xlsx");
        CrearLibro(libro, {{"Hoja", {{"CURP", "IMPORTE"}, {"AAAA800101HDFXXX01", 25.0}}}});
        const QString salida = m_dir->filePath("nuevo.txt");
        EnVentana([&] {
            QCOMPARE(Estado(), QString("11001"));
            QVERIFY(!FBimestre->BtnEliminar->isVisible());
            QTest::mouseClick(FBimestre->BtnNuevo, Qt::LeftButton);
            QCOMPARE(Estado(), QString("00110"));
            QCOMPARE(FilasGrid(), 0);
            QTest::mouseClick(FBimestre->BtnCancelar, Qt::LeftButton);
            QCOMPARE(Estado(), QString("11001"));
            QCOMPARE(FilasGrid(), 1);

            QTest::mouseClick(FBimestre->BtnNuevo, Qt::LeftButton);
            const QStringList anios = [] {
                QStringList l;
                for (int i = 0; i < FBimestre->DBComboBox2->count(); ++i)
                    l << FBimestre->DBComboBox2->itemText(i);
                return l;
            }();
            QCOMPARE(anios.first(), QString("2013"));
            QCOMPARE(anios.last(), QString::number(QDate::currentDate().year() + 1));
            FBimestre->DBComboBox1->setCurrentIndex(3);
            Q_EMIT FBimestre->DBComboBox1->activated(3);
            FBimestre->DBComboBox2->setCurrentIndex(0);
            Q_EMIT FBimestre->DBComboBox2->activated(0);
            QTest::mouseClick(FBimestre->BtnGuardar, Qt::LeftButton);
            QCOMPARE(Estado(), QString("11001"));
            QCOMPARE(FilasGrid(), 0);
            // The grid follows the saved period: a load into it shows its rows, and the
            // file finds them.
            EnElegir(libro, [] { QTest::mouseClick(FElegirHoja->BitBtn1, Qt::LeftButton); });
            QCOMPARE(FilasGrid(), 1);
            QCOMPARE(FBimestre->DBGrid1->model()->index(0, 0).data().toString(),
                     QString("0000000007"));
            Dialogos::FijarSiguienteArchivo(salida);
            QTest::mouseClick(FBimestre->BitBtn4, Qt::LeftButton);
            QCOMPARE(Mensajes::Ultimo(), QString("Conversión terminada"));
        });
        QCOMPARE(
            m_base->Valor("SELECT Anio || '/' || Bimestre FROM Bimestres ORDER BY IdBimestre DESC")
                .toString(),
            QString("2013/4"));
        QFile f(salida);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().count("\r\n"), 2);
    }

    void typingEdits()
    {
        Periodo(2020, 1);
        EnVentana([&] {
            // The caret goes after the value shown from its start.
            QTest::keyClick(FBimestre->DBEdit1, Qt::Key_End);
            QTest::keyClicks(FBimestre->DBEdit1, "y");
            QCOMPARE(Estado(), QString("00110"));
            QTest::mouseClick(FBimestre->BtnGuardar, Qt::LeftButton);
        });
        QCOMPARE(m_base->Valor("SELECT Observaciones FROM Bimestres").toString(), QString("xy"));
    }

    void sinPeriodos()
    {
        EnVentana([&] {
            QCOMPARE(FilasGrid(), 0);
            QVERIFY(FBimestre->DBComboBox1->currentText().isEmpty());
            QTest::mouseClick(FBimestre->BitBtn4, Qt::LeftButton);
            QTest::mouseClick(FBimestre->BitBtn5, Qt::LeftButton);
            QCOMPARE(Mensajes::Historial().size(), 2);
            QCOMPARE(Dialogos::Pedidos(), 0);
            QTest::mouseClick(FBimestre->BtnNuevo, Qt::LeftButton);
            QCOMPARE(Estado(), QString("00110"));
            QTest::mouseClick(FBimestre->BtnCancelar, Qt::LeftButton);
        });
        QCOMPARE(m_base->Valor("SELECT count(*) FROM Bimestres").toInt(), 0);
    }

    void crearArchivo()
    {
        const qint64 vacio = Periodo(2020, 1);
        const qint64 a = Periodo(2020, 2);
        Q_UNUSED(vacio)
        Fila(a, "0000000001", 1);
        Fila(a, "0000000002", 2.5);
        const QString ruta = m_dir->filePath("salida");
        EnVentana([&] {
            // A period without rows: message, no dialog.
            QTest::mouseClick(FBimestre->BitBtn4, Qt::LeftButton);
            QCOMPARE(Mensajes::Ultimo(), QString("No existen registros para exportar"));
            QCOMPARE(Mensajes::Historial().last().icono, Mensajes::Error);
            QCOMPARE(Dialogos::Pedidos(), 0);

            FBimestre->TBimestres->Next();
            FBimestre->FechaEm->setDate(QDate(2024, 2, 29));
            Mensajes::LimpiarHistorial();
            // Cancelled: nothing written, nothing said.
            QTest::mouseClick(FBimestre->BitBtn4, Qt::LeftButton);
            QCOMPARE(Dialogos::Pedidos(), 1);
            QVERIFY(Mensajes::Historial().isEmpty());
            QVERIFY(!QFile::exists(ruta + ".txt"));

            Dialogos::FijarSiguienteArchivo(ruta);
            QTest::mouseClick(FBimestre->BitBtn4, Qt::LeftButton);
            QCOMPARE(Mensajes::Ultimo(), QString("Conversión terminada"));
            QCOMPARE(Mensajes::Historial().last().icono, Mensajes::Informacion);
        });
        QFile f(ruta + ".txt");
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lineas = f.readAll().split('\n');
        QCOMPARE(lineas.size(), 4);
        QVERIFY(lineas[0].contains("20240229000002000000000000000000000350"));
        QVERIFY(lineas[2].startsWith("020982"));
        QVERIFY(lineas[2].contains("000000000000000000000250000000000000"));
    }

    void eliminarAportaciones()
    {
        const qint64 a = Periodo(2020, 1), b = Periodo(2020, 2);
        Fila(a, "0000000001", 1);
        Fila(a, "0000000002", 2);
        Fila(b, "0000000003", 3);
        EnVentana([&] {
            Mensajes::FijarSiguienteRespuesta(Mensajes::No);
            QTest::mouseClick(FBimestre->BitBtn5, Qt::LeftButton);
            QCOMPARE(Mensajes::Ultimo(),
                     QString("Esto eliminará todas las aportaciones, ¿está seguro (a)?"));
            QCOMPARE(FilasGrid(), 2);
            Mensajes::FijarSiguienteRespuesta(Mensajes::Si);
            QTest::mouseClick(FBimestre->BitBtn5, Qt::LeftButton);
            QCOMPARE(FilasGrid(), 0);
        });
        QCOMPARE(
            m_base->Valor("SELECT count(*) FROM EmpleadosBim WHERE IdBimestre = ?", {a}).toInt(),
            0);
        QCOMPARE(
            m_base->Valor("SELECT count(*) FROM EmpleadosBim WHERE IdBimestre = ?", {b}).toInt(),
            1);
        QCOMPARE(m_base->Valor("SELECT count(*) FROM Bimestres").toInt(), 2);
    }

    // Runs the chooser that "Cargar Excel..." opens, with the test's steps inside it.
    void EnElegir(const QString& libro, const std::function<void()>& pasos)
    {
        Dialogos::FijarSiguienteArchivo(libro);
        QVERIFY(EnModal([] { QTest::mouseClick(FBimestre->BitBtn1, Qt::LeftButton); }, pasos));
    }

    void deLibroAArchivo()
    {
        m_base->AgregarEmpleado("0000000001", "AAAA800101HDFXXX01", {}, "JUAN", "PEREZ", "LOPEZ");
        m_base->AgregarEmpleado("0000000002", "BBBB800101HDFXXX02", "ERRB800101HDFXXX09", "ANA",
                                "SOTO", "RUIZ");
        const qint64 a = Periodo(2026, 5);
        const QString libro = m_dir->filePath("aportaciones.xlsx");
        CrearLibro(libro, {{"Resumen", {{"Nada"}}},
                           {"Aportaciones",
                            {{"CURP", "IMPORTE"},
                             {"AAAA800101HDFXXX01", 150.0},
                             {"NOEX000000HDFXXX00", 80.0},
                             {"ERRB800101HDFXXX09", 453.21}}}});
        const QString salida = m_dir->filePath("vol.txt");
        {
            QFile viejo(salida);
            QVERIFY(viejo.open(QIODevice::WriteOnly));
            viejo.write(QByteArray(4000, 'x') + "\r\n");
        }
        EnVentana([&] {
            // Cancelling the workbook dialog.
            QTest::mouseClick(FBimestre->BitBtn1, Qt::LeftButton);
            QCOMPARE(Mensajes::Ultimo(), QString("El usuario canceló la operación"));

            EnElegir(libro, [&] {
                QCOMPARE(FElegirHoja->windowTitle(), QString("Elegir hoja de Excel"));
                QCOMPARE(FElegirHoja->ComboBox1->count(), 2);
                QCOMPARE(FElegirHoja->ComboBox1->currentText(), QString("Resumen"));
                FElegirHoja->ComboBox1->setCurrentIndex(1);
                QTest::mouseClick(FElegirHoja->BitBtn1, Qt::LeftButton);
                QCOMPARE(SinEncabezados(FElegirHoja->Memo1->toPlainText()),
                         QString("NOEX000000HDFXXX00 Faltante"));
            });
            QCOMPARE(FilasGrid(), 2);
            // A new period not yet saved takes no rows.
            QTest::mouseClick(FBimestre->BtnNuevo, Qt::LeftButton);
            Mensajes::LimpiarHistorial();
            EnElegir(libro, [&] {
                FElegirHoja->ComboBox1->setCurrentIndex(1);
                QTest::mouseClick(FElegirHoja->BitBtn1, Qt::LeftButton);
                QCOMPARE(Mensajes::Historial().size(), 1);
                // The list keeps the lines of the earlier load.
                QCOMPARE(SinEncabezados(FElegirHoja->Memo1->toPlainText()),
                         QString("NOEX000000HDFXXX00 Faltante"));
            });
            QTest::mouseClick(FBimestre->BtnCancelar, Qt::LeftButton);
            QCOMPARE(FilasGrid(), 2);

            // The real save dialog: an existing file is replaced without a question.
            bool pregunto = false;
            Dialogos::MostrarSiguienteReal([&](QFileDialog& dlg) {
                QTimer::singleShot(0, &dlg, [&] {
                    dlg.setDirectory(m_dir->path());
                    dlg.selectFile("vol.txt");
                    // A question would wait for an answer: note it and close it.
                    auto* vigia = new QTimer(&dlg);
                    connect(vigia, &QTimer::timeout, &dlg, [&] {
                        for (QWidget* w : QApplication::topLevelWidgets())
                            if (auto* caja = qobject_cast<QMessageBox*>(w);
                                caja && caja->isVisible()) {
                                pregunto = true;
                                if (QAbstractButton* si = caja->button(QMessageBox::Yes))
                                    si->click();
                                else
                                    caja->done(0);
                            }
                    });
                    vigia->start(20);
                    static_cast<QDialog&>(dlg).accept(); // as the Save button does
                });
            });
            QTest::mouseClick(FBimestre->BitBtn4, Qt::LeftButton);
            QVERIFY(!pregunto);
            QCOMPARE(Mensajes::Ultimo(), QString("Conversión terminada"));
        });
        QCOMPARE(
            m_base->Valor("SELECT count(*) FROM EmpleadosBim WHERE IdBimestre = ?", {a}).toInt(),
            2);
        QCOMPARE(m_base->Valor("SELECT count(*) FROM Bimestres").toInt(), 1);
        QFile f(salida);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lineas = f.readAll().split('\n');
        QCOMPARE(lineas.size(), 4);
        QVERIFY(lineas[2].startsWith("020982             BBBB800101HDFXXX02"));
    }

    // Each kind of file starts in the folder last used for it, kept in the user's settings
    // for the next run; at first in the user's documents, never the program's folder. The
    // layout file's name is proposed from its kind and period.
    void carpetasYNombre()
    {
        m_base->AgregarEmpleado("0000000001", "AAAA800101HDFXXX01");
        Fila(Periodo(2027, 3), "0000000001", 5);
        const QString libros = m_dir->filePath("libros"), layouts = m_dir->filePath("layouts");
        QVERIFY(QDir().mkpath(libros) && QDir().mkpath(layouts));
        const QString libro = libros + "/libro.xlsx";
        CrearLibro(libro, {{"Hoja", {{"CURP", "IMPORTE"}}}});
        QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (!QFileInfo(documentos).isDir()) documentos = QDir::homePath();
        QString carpetaReal, nombreReal;
        EnVentana([&] {
            QTest::mouseClick(FBimestre->BitBtn1, Qt::LeftButton);
            QCOMPARE(Dialogos::UltimaPropuesta().carpeta, documentos);
            QVERIFY(Dialogos::UltimaPropuesta().carpeta != m_base->Carpeta());
            EnElegir(libro, [] {});
            QTest::mouseClick(FBimestre->BitBtn1, Qt::LeftButton);
            QCOMPARE(Dialogos::UltimaPropuesta().carpeta, libros);

            // The layout files have their own folder.
            Dialogos::FijarSiguienteArchivo(layouts + "/enviado.txt");
            QTest::mouseClick(FBimestre->BitBtn4, Qt::LeftButton);
            QCOMPARE(Dialogos::UltimaPropuesta().carpeta, documentos);
            QCOMPARE(Dialogos::UltimaPropuesta().nombre, QString("voluntarias-2027-3.txt"));
            // The real dialog opens there with the name filled in (a second file of the
            // period: yes to the question).
            Mensajes::FijarSiguienteRespuesta(Mensajes::Si);
            Dialogos::MostrarSiguienteReal([&](QFileDialog& dlg) {
                QTimer::singleShot(0, &dlg, [&] {
                    carpetaReal = dlg.directory().absolutePath();
                    if (auto* nombre = dlg.findChild<QLineEdit*>("fileNameEdit"))
                        nombreReal = nombre->text();
                    dlg.reject();
                });
            });
            QTest::mouseClick(FBimestre->BitBtn4, Qt::LeftButton);
        });
        QCOMPARE(carpetaReal, layouts);
        QCOMPARE(nombreReal, QString("voluntarias-2027-3.txt"));
        QSettings ajustes(Dialogos::ArchivoCarpetas(), QSettings::IniFormat);
        QCOMPARE(ajustes.value("carpetas/libros").toString(), libros);
        QCOMPARE(ajustes.value("carpetas/layouts").toString(), layouts);
    }

    // "Crear Ap. Voluntarias" reads the header values afresh every time, and the command-line
    // tool writes the same bytes for the same period and date.
    void archivoLeeEncabezadoYIgualAlDeLaOrden()
    {
        m_base->AgregarEmpleado("0000000001", "AAAA800101HDFXXX01", {}, "JUAN", "PÉREZ", "LÓPEZ");
        const qint64 a = Periodo(2026, 5);
        Fila(a, "0000000001", 1234.5);
        Fila(a, "1", 0.07);
        m_base->Ejecutar("UPDATE encabezado SET ClaveEntOr='AAA'");
        const QString primero = m_dir->filePath("primero.txt");
        const QString segundo = m_dir->filePath("segundo.txt");
        EnVentana([&] {
            FBimestre->FechaEm->setDate(QDate(2026, 12, 15));
            Dialogos::FijarSiguienteArchivo(primero);
            QTest::mouseClick(FBimestre->BitBtn4, Qt::LeftButton);
            m_base->Ejecutar("UPDATE encabezado SET ClaveEntOr='BBB'");
            Mensajes::FijarSiguienteRespuesta(Mensajes::Si);
            Dialogos::FijarSiguienteArchivo(segundo);
            QTest::mouseClick(FBimestre->BitBtn4, Qt::LeftButton);
        });
        QCOMPARE(Mensajes::Ultimo(), QString("Conversión terminada"));
        const auto Leer = [](const QString& ruta) {
            QFile f(ruta);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray uno = Leer(primero);
        const QByteArray dos = Leer(segundo);
        QVERIFY(uno.startsWith("01098206AAA"));
        QVERIFY(dos.startsWith("01098206BBB"));
        QCOMPARE(uno.mid(11), dos.mid(11));

        const QString cli = m_dir->filePath("cli.txt");
        QProcess p;
        p.start(qEnvironmentVariable("VALTINER_CLI"),
                {"--base", m_base->Ruta(), "exportar", "voluntarias", "--periodo",
                 QString::number(a), "--fecha", "2026-12-15", cli});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(Leer(cli), dos);
    }

    // The review of "Crear Ap. Voluntarias" shows what the file will hold and the period
    // beside the previous one, with its threshold and the chart of the periods' totals.
    void revisionConPeriodoAnterior()
    {
        m_base->AgregarEmpleado("0000000001", "AAAA800101HDFXXX01", {}, "ANA", "PEREZ");
        m_base->AgregarEmpleado("0000000002", "BBBB800101HDFXXX02", {}, "LUIS", "DIAZ");
        const qint64 a = Periodo(2026, 5), b = Periodo(2026, 6);
        Fila(a, "0000000001", 100);
        Fila(a, "0000000002", 50);
        Fila(b, "0000000001", 131);
        Fila(b, "3", 7.5);
        EnVentana([&] {
            FBimestre->TBimestres->Last();
            QCOMPARE(FBimestre->PeriodoActual(), b);
            TFRevision::MostrarSiguienteReal();
            QVERIFY(EnModal(
                [] { QTest::mouseClick(FBimestre->BitBtn4, Qt::LeftButton); },
                [&] {
                    auto* d = qobject_cast<TFRevision*>(QApplication::activeModalWidget());
                    QVERIFY(d);
                    QCOMPARE(d->Pestanas->count(), 3);
                    QCOMPARE(d->Pestanas->tabText(2), QString("Periodo anterior"));
                    QCOMPARE(
                        d->LContenido->text(),
                        QString("El archivo llevará 2 registros después del encabezado; la suma "
                                "de sus importes es $138.50."));
                    QAbstractItemModel* totales = d->TablaTotales->model();
                    QCOMPARE(totales->rowCount(), 1);
                    QCOMPARE(totales->index(0, 0).data().toString(), QString("Ahorro_ST"));
                    QCOMPARE(totales->index(0, 2).data().toString(), QString("$138.50"));
                    QAbstractItemModel* registros = d->TablaRegistros->model();
                    QCOMPARE(registros->rowCount(), 2);
                    QCOMPARE(registros->index(0, 5).data().toString(), QString("ANA PEREZ"));
                    QCOMPARE(registros->index(0, 6).data().toString(), QString("$131.00"));
                    QCOMPARE(registros->index(1, 1).data().toString(), QString("3"));

                    QCOMPARE(
                        d->LPeriodos->text(),
                        QString("Este periodo (2026-6): 2 registros, $138.50. Periodo anterior "
                                "(2026-5): 2 registros, $150.00."));
                    QCOMPARE(d->EUmbral->value(), 30.0);
                    QCOMPARE(
                        d->LCambios->text(),
                        QString("Nuevos: 1. Ya no están: 1. Con un cambio de más del 30 %: 1."));
                    QAbstractItemModel* comparacion = d->TablaComparacion->model();
                    QCOMPARE(comparacion->rowCount(), 3);
                    QStringList ques;
                    for (int f = 0; f < 3; ++f)
                        ques << comparacion->index(f, 0).data().toString() + " " +
                                    comparacion->index(f, 3).data().toString();
                    QCOMPARE(ques, QStringList(
                                       {"3 Nuevo", "0000000002 Ya no está", "0000000001 Cambió"}));
                    QCOMPARE(comparacion->index(2, 6).data().toString(), QString("31.0"));
                    // 31 % is not more than 31 %.
                    d->EUmbral->setValue(31);
                    QCOMPARE(comparacion->rowCount(), 2);
                    QCOMPARE(
                        d->LCambios->text(),
                        QString("Nuevos: 1. Ya no están: 1. Con un cambio de más del 31 %: 0."));
                    const QVector<GraficaBarras::Barra>& barras = d->Grafica->Barras();
                    QCOMPARE(barras.size(), 2);
                    QCOMPARE(barras[0].etiqueta, QString("2026-5"));
                    QCOMPARE(barras[0].valor, 150.0);
                    QCOMPARE(barras[1].valor, 138.5);
                    QVERIFY(barras[1].marcada && !barras[0].marcada);
                    QTest::mouseClick(d->BCancelar, Qt::LeftButton);
                }));
        });
    }

    void textos()
    {
        QCOMPARE(FBimestre->windowTitle(), QString("Aportaciones Voluntarias"));
        QCOMPARE(FBuscarBim->windowTitle(), QString("Buscar Bimestres"));
        const QList<QPair<QPushButton*, QString>> botones{
            {FBimestre->BtnNuevo, "&Nuevo"},
            {FBimestre->BtnEditar, "Editar"},
            {FBimestre->BtnEliminar, "Eliminar"},
            {FBimestre->BtnGuardar, "Guardar"},
            {FBimestre->BtnCancelar, "Cancelar"},
            {FBimestre->btnBuscar, "Buscar"},
            {FBimestre->BtnCerrar, "&Cerrar"},
            {FBimestre->BitBtn1, "Cargar Excel..."},
            {FBimestre->BitBtn5, "Eliminar Aportaciones"},
            {FBimestre->BitBtn4, "Crear Ap. Voluntarias"},
            {FBuscarBim->BitBtn1, "Aceptar"},
            {FBuscarBim->BitBtn2, "Cancelar"}};
        for (const auto& [b, t] : botones)
            QCOMPARE(b->text(), t);
        // The top band's buttons: the picture above the caption.
        for (QPushButton* b : {FBimestre->BtnNuevo, FBimestre->BtnEditar, FBimestre->BtnGuardar,
                               FBimestre->BtnCancelar, FBimestre->btnBuscar, FBimestre->BtnCerrar})
            QVERIFY2(b->sizeHint().height() >= b->iconSize().height() + b->fontMetrics().height(),
                     qPrintable(b->text()));
        // A whole "Faltantes:" line fits the chooser's list without wrapping.
        FElegirHoja->show();
        QVERIFY(FElegirHoja->Memo1->viewport()->width() >
                FElegirHoja->Memo1->fontMetrics().horizontalAdvance("WWWW000000WWWWWW00 Faltante"));
        FElegirHoja->hide();
        QStringList etiquetas;
        for (QLabel* l : FBimestre->findChildren<QLabel*>())
            etiquetas << l->text();
        for (const char* e :
             {"Elegir Bimestre:", "Elegir Año:", "Observaciones:", "Fecha de Emisión"})
            QVERIFY2(etiquetas.contains(QString::fromUtf8(e)), e);
        QCOMPARE(FBimestre->DBGrid1->model()->headerData(0, Qt::Horizontal).toString(),
                 QString("Número de Empleado"));
        QCOMPARE(FBimestre->DBGrid1->model()->headerData(1, Qt::Horizontal).toString(),
                 QString("Aportación Voluntaria"));
        QCOMPARE(FBuscarBim->CBAnio->itemText(0), QString("2012"));
        QCOMPARE(FBimestre->FechaEm->date(), QDate::currentDate());
    }
};

QTEST_MAIN(TstUBimestre)
#include "tst_ubimestre.moc"
