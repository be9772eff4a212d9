#include "LibrosPrueba.h"
#include "Modal.h"
#include "VentanasPrueba.h"
#include "VoluntariasPrueba.h"

#include "almacen/TConexion.h"
#include "anexo/UImportarSiri.h"
#include "app/Claves.h"
#include "app/DatosDemo.h"
#include "bajas/UBajas.h"
#include "caminos/UCargas.h"
#include "caminos/URevision.h"
#include "caminos/UVistaPrevia.h"
#include "catalogos/UPrincipal.h"
#include "catalogos/Ulogin.h"
#include "controles/ControlesDatos.h"
#include "controles/Dialogos.h"
#include "controles/TDBGrid.h"
#include "extemporaneas/UExtempo.h"
#include "programa/TAplicacion.h"
#include "programa/Ventanas.h"
#include "voluntarias/UBimestre.h"
#include "voluntarias/UElegirHoja.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <memory>

// The README's pictures of the main windows, drawn offscreen from the demo store into the
// folder VALTINER_CAPTURAS (the build's docs/). A window that draws nothing fails the run.
class TstCapturas : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<VentanasPrueba> m_base;
    QTemporaryDir m_dir;
    QDir m_salida;

    // Saves the window's picture as nombre.png. A drawn window has text, frames and shades:
    // many colours, none of them covering nearly all of it.
    void Guardar(QWidget* ventana, const QString& nombre)
    {
        QVERIFY2(ventana && ventana->isVisible(), qPrintable(nombre + " no está a la vista"));
        QCoreApplication::processEvents();
        const QImage imagen = ventana->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY2(
            imagen.width() >= 150 && imagen.height() >= 80,
            qPrintable(
                QStringLiteral("%1: %2x%3").arg(nombre).arg(imagen.width()).arg(imagen.height())));
        QHash<QRgb, qint64> colores;
        for (int y = 0; y < imagen.height(); ++y) {
            const auto* fila = reinterpret_cast<const QRgb*>(imagen.constScanLine(y));
            for (int x = 0; x < imagen.width(); ++x)
                ++colores[fila[x]];
        }
        qint64 mayor = 0;
        for (qint64 n : colores)
            mayor = qMax(mayor, n);
        const qint64 total = qint64(imagen.width()) * imagen.height();
        QVERIFY2(
            colores.size() >= 16 && mayor * 100 < total * 97,
            qPrintable(
                QStringLiteral("%1 parece en blanco: %2 colores").arg(nombre).arg(colores.size())));
        const QString ruta = m_salida.filePath(nombre + QStringLiteral(".png"));
        QVERIFY2(imagen.save(ruta, "PNG"), qPrintable(ruta));
    }

    // Runs pasos in the window a button of the hub opens.
    static void EnVentana(QPushButton* boton, const std::function<void()>& pasos)
    {
        QVERIFY(EnModal([boton] { QTest::mouseClick(boton, Qt::LeftButton); }, pasos));
    }

private Q_SLOTS:
    void initTestCase()
    {
        TAplicacion::Preparar();
        TAplicacion::AplicarTemaClaro();
        const QString carpeta = qEnvironmentVariable("VALTINER_CAPTURAS");
        m_salida.setPath(carpeta.isEmpty()
                             ? QCoreApplication::applicationDirPath() + QStringLiteral("/../docs")
                             : carpeta);
        QVERIFY(m_salida.mkpath(QStringLiteral(".")));
        // What crear-base --demo makes: the sample data and the user admin.
        m_base = std::make_unique<VentanasPrueba>([](AlmacenPrueba& a) {
            DatosDemo::Cargar(a.Conexion());
            a.Ejecutar(QStringLiteral("INSERT INTO Usuarios (Usuario, pass) VALUES (?, ?)"),
                       {QStringLiteral("admin"), Claves::Cifrar(QStringLiteral("demo"))});
        });
    }

    void cleanupTestCase() { m_base.reset(); }

    // The sign-in, then the hub it opens; the later windows open from the hub.
    void accesoYPrincipal()
    {
        Form1->show();
        Form1->DBLookupComboBox1->setCurrentIndex(
            Form1->DBLookupComboBox1->findText(QStringLiteral("admin")));
        QCOMPARE(Form1->DBLookupComboBox1->currentText(), QStringLiteral("admin"));
        QTest::keyClicks(Form1->Password, QStringLiteral("demo"));
        Guardar(Form1, QStringLiteral("acceso"));
        QTest::mouseClick(Form1->BitBtn1, Qt::LeftButton);
        QVERIFY(!Form1->isVisible());
        Guardar(FPrincipal, QStringLiteral("principal"));
    }

    void voluntarias()
    {
        QVERIFY(EnVentanaVoluntarias([this] {
            QVERIFY(FBimestre->DBGrid1->model()->rowCount() > 0);
            Guardar(FBimestre, QStringLiteral("voluntarias"));
        }));
    }

    // A workbook with two employees of the store and one CURP it does not know.
    void elegirHoja()
    {
        const QString curp1 =
            m_base->Valor("SELECT Curp FROM Empleados ORDER BY IdEmpleado").toString();
        const QString curp2 =
            m_base->Valor("SELECT Curp FROM Empleados ORDER BY IdEmpleado DESC").toString();
        const QString libro = m_dir.filePath(QStringLiteral("aportaciones.xlsx"));
        CrearLibro(libro, {{"Resumen", {{"Aportaciones del bimestre"}}},
                           {"Aportaciones",
                            {{"CURP", "IMPORTE"},
                             {curp1, 150.0},
                             {"NOEX800101HDFXXX00", 80.0},
                             {curp2, 453.21}}}});
        QVERIFY(EnVentanaVoluntarias([&] {
            Dialogos::FijarSiguienteArchivo(libro);
            QVERIFY(EnModal(
                [] { QTest::mouseClick(FBimestre->BitBtn1, Qt::LeftButton); },
                [&] {
                    FElegirHoja->ComboBox1->setCurrentIndex(1);
                    QTest::mouseClick(FElegirHoja->BitBtn1, Qt::LeftButton);
                    QVERIFY(FElegirHoja->Memo1->toPlainText().contains(
                        QStringLiteral("NOEX800101HDFXXX00 Faltante")));
                    Guardar(FElegirHoja, QStringLiteral("elegir-hoja"));
                    QVERIFY(EnModal(
                        [] { QTest::mouseClick(FElegirHoja->BtnVistaPrevia, Qt::LeftButton); },
                        [this] {
                            Guardar(FElegirHoja->VistaPrevia, QStringLiteral("vista-previa"));
                        }));
                }));
        }));
    }

    // The demo keys are sound: a few planted faults and a warning show what the file's check
    // lists before writing. The store gets its values back after the picture.
    void revision()
    {
        m_base->Ejecutar(QStringLiteral("CREATE TEMP TABLE Guardados AS SELECT IdEmpleado, Rfc, "
                                        "Curp, NSS, Nombres FROM Empleados"));
        m_base->Ejecutar(QStringLiteral(
            "UPDATE Empleados SET Rfc = substr(Rfc, 1, 12) || CASE substr(Rfc, 13) WHEN '0' THEN "
            "'1' ELSE '0' END WHERE IdEmpleado = 1"));
        m_base->Ejecutar(
            QStringLiteral("UPDATE Empleados SET Curp = lower(Curp) WHERE IdEmpleado = 2"));
        m_base->Ejecutar(QStringLiteral(
            "UPDATE Empleados SET Nombres = replace(Nombres, ' ', char(9)) WHERE IdEmpleado = 3"));
        m_base->Ejecutar(QStringLiteral("UPDATE Empleados SET NSS = NULL WHERE IdEmpleado = 4"));
        QVERIFY(EnVentanaVoluntarias([this] {
            TFRevision::MostrarSiguienteReal();
            QVERIFY(EnModal([] { QTest::mouseClick(FBimestre->BitBtn4, Qt::LeftButton); },
                            [this] {
                                auto* dialogo =
                                    qobject_cast<TFRevision*>(QApplication::activeModalWidget());
                                QVERIFY(dialogo);
                                Guardar(dialogo, QStringLiteral("revision"));
                            }));
        }));
        m_base->Ejecutar(QStringLiteral(
            "UPDATE Empleados SET (Rfc, Curp, NSS, Nombres) = (SELECT Rfc, Curp, NSS, Nombres "
            "FROM Guardados g WHERE g.IdEmpleado = Empleados.IdEmpleado)"));
    }

    void extemporaneos()
    {
        EnVentana(FPrincipal->BitBtn7, [this] {
            QVERIFY(FExtemporaneos->DBGrid1->model()->rowCount() > 0);
            Guardar(FExtemporaneos, QStringLiteral("extemporaneos"));
        });
    }

    void anexoA()
    {
        EnVentana(FPrincipal->BitBtn8, [this] {
            QTest::mouseClick(FImportarSIRI->BitBtn6, Qt::LeftButton);
            Guardar(FImportarSIRI, QStringLiteral("anexo-a"));
        });
    }

    // After the load of elegirHoja.
    void cargas()
    {
        QAction* accion = FPrincipal->findChild<QAction*>(QStringLiteral("AccionCargas"));
        QVERIFY(accion);
        QVERIFY(EnModal([accion] { accion->trigger(); },
                        [this] {
                            QVERIFY(FCargas->Tabla->rowCount() > 0);
                            Guardar(FCargas, QStringLiteral("cargas"));
                        }));
    }

    void bajas()
    {
        EnVentana(FPrincipal->BitBtn9, [this] { Guardar(FBajas, QStringLiteral("bajas")); });
    }
};

QTEST_MAIN(TstCapturas)
#include "tst_capturas.moc"
