#include "LibrosPrueba.h"
#include "Modal.h"
#include "VentanasPrueba.h"
#include "VoluntariasPrueba.h"

#include "almacen/TConexion.h"
#include "anexo/UCargarCurp.h"
#include "anexo/UElegirArch.h"
#include "anexo/UImportarSiri.h"
#include "app/CarpetaRespaldos.h"
#include "app/Claves.h"
#include "app/DatosDemo.h"
#include "app/Respaldos.h"
#include "app/Udm.h"
#include "bajas/UBajas.h"
#include "bajas/UElegirBaja.h"
#include "caminos/UCargas.h"
#include "caminos/URevision.h"
#include "caminos/UVistaPrevia.h"
#include "catalogos/UAcerca.h"
#include "catalogos/UArchivos.h"
#include "catalogos/UBitacora.h"
#include "catalogos/UBuscarEmp.h"
#include "catalogos/UEncabezado.h"
#include "catalogos/UPrincipal.h"
#include "catalogos/URespaldos.h"
#include "catalogos/Ulogin.h"
#include "catalogos/Uusuarios.h"
#include "controles/ControlesDatos.h"
#include "controles/Dialogos.h"
#include "controles/GraficaBarras.h"
#include "controles/Mensajes.h"
#include "controles/TDBGrid.h"
#include "datos/TQuery.h"
#include "datos/TTable.h"
#include "extemporaneas/UBuscarBimExt.h"
#include "extemporaneas/UElegirHojaExt.h"
#include "extemporaneas/UExtempo.h"
#include "programa/TAplicacion.h"
#include "programa/Ventanas.h"
#include "voluntarias/UBimestre.h"
#include "voluntarias/UBuscarBim.h"
#include "voluntarias/UElegirHoja.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>
#include <memory>

// The pictures of every window, for the README and the user's guide, drawn offscreen from
// the demo store into the folder VALTINER_CAPTURAS (the build's docs/). A window that draws
// nothing fails the run; so does a window of the program that got no picture.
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
        m_dibujadas << ventana->objectName();
        m_imagenes << nombre + QStringLiteral(".png");
    }

    QStringList m_dibujadas; // object names of the windows drawn
    QStringList m_imagenes;  // the pictures' file names

    // A workbook of one sheet for the sheet choosers: each road's own columns do not matter,
    // the chooser is drawn before it loads.
    QString Libro()
    {
        const QString libro = m_dir.filePath(QStringLiteral("libro.xlsx"));
        if (!QFileInfo::exists(libro))
            CrearLibro(libro, {{"Hoja1", {{"CURP", "IMPORTE"}, {"ROMA650101MASBRN04", 150.0}}},
                               {"Hoja2", {{"CURP"}}}});
        return libro;
    }

    // The chooser that cargar opens, drawn with the workbook's sheets listed.
    void Chooser(QPushButton* cargar, QWidget* elegir, const QString& nombre)
    {
        Dialogos::FijarSiguienteArchivo(Libro());
        QVERIFY(EnModal([cargar] { QTest::mouseClick(cargar, Qt::LeftButton); },
                        [&] { Guardar(elegir, nombre); }));
    }

    // Runs pasos in the window a button of the hub opens.
    static void EnVentana(QPushButton* boton, const std::function<void()>& pasos)
    {
        QVERIFY(EnModal([boton] { QTest::mouseClick(boton, Qt::LeftButton); }, pasos));
    }

    // Runs pasos in the window an entry of the hub's "Registros" opens.
    static void EnRegistro(const char* accion, const std::function<void()>& pasos)
    {
        auto* entrada = FPrincipal->findChild<QAction*>(QLatin1String(accion));
        QVERIFY2(entrada, accion);
        QVERIFY(EnModal([entrada] { entrada->trigger(); }, pasos));
    }

    // Writes a layout file with the window's button, into the temporary folder.
    void Escribir(QPushButton* boton, const QString& nombre)
    {
        Mensajes::LimpiarHistorial();
        Dialogos::FijarSiguienteArchivo(m_dir.filePath(nombre));
        QTest::mouseClick(boton, Qt::LeftButton);
        QCOMPARE(Mensajes::Ultimo(), QStringLiteral("Conversión terminada"));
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
        // The disk's own room would put its notice in the sign-in's picture, or leave the
        // backups window empty.
        CarpetaRespaldos::FijarEspacioPrueba([](const QString&) { return qint64(100) << 30; });
        // What crear-base --demo makes: the sample data and the user admin.
        m_base = std::make_unique<VentanasPrueba>([](AlmacenPrueba& a) {
            DatosDemo::Cargar(a.Conexion());
            a.Ejecutar(QStringLiteral("INSERT INTO Usuarios (Usuario, pass, Rol) VALUES (?, ?, "
                                      "'administrador')"),
                       {QStringLiteral("admin"), Claves::Cifrar(QStringLiteral("demo"))});
        });
    }

    void cleanupTestCase()
    {
        m_base.reset();
        CarpetaRespaldos::FijarEspacioPrueba({});
    }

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

    // What the file will hold and the period beside the previous one, on the demo's second
    // period with six earlier periods and a few changed amounts added for the chart; the
    // store gets its rows back after the pictures.
    void revisionContenidoYComparacion()
    {
        m_base->Ejecutar(QStringLiteral("CREATE TEMP TABLE ImportesGuardados AS SELECT rowid AS "
                                        "fila, Ahorro_ST FROM EmpleadosBim WHERE IdBimestre = 2"));
        for (int b = 1; b <= 6; ++b) {
            m_base->Ejecutar(QStringLiteral("INSERT INTO Bimestres (Anio, Bimestre, Observaciones) "
                                            "VALUES (2026, %1, 'Historia')")
                                 .arg(b));
            m_base->Ejecutar(QStringLiteral("INSERT INTO EmpleadosBim (IdBimestre, NumEmp, "
                                            "Ahorro_ST, CURP) SELECT (SELECT max(IdBimestre) FROM "
                                            "Bimestres), NumEmp, round(Ahorro_ST * %1, 2), CURP "
                                            "FROM EmpleadosBim WHERE IdBimestre = 1")
                                 .arg(0.55 + 0.07 * b));
        }
        m_base->Ejecutar(QStringLiteral("UPDATE EmpleadosBim SET Ahorro_ST = Ahorro_ST * 1.4 "
                                        "WHERE IdBimestre = 2 AND rowid % 4 = 0"));
        QVERIFY(EnVentanaVoluntarias([this] {
            QVERIFY(FBimestre->TBimestres->Locate({QStringLiteral("IdBimestre")}, {2}));
            TFRevision::MostrarSiguienteReal();
            QVERIFY(EnModal([] { QTest::mouseClick(FBimestre->BitBtn4, Qt::LeftButton); },
                            [this] {
                                auto* dialogo =
                                    qobject_cast<TFRevision*>(QApplication::activeModalWidget());
                                QVERIFY(dialogo);
                                dialogo->Pestanas->setCurrentIndex(1);
                                Guardar(dialogo, QStringLiteral("revision-contenido"));
                                dialogo->Pestanas->setCurrentIndex(2);
                                QCOMPARE(dialogo->Grafica->Barras().size(), 8);
                                Guardar(dialogo, QStringLiteral("revision-comparacion"));
                            }));
        }));
        m_base->Ejecutar(QStringLiteral("DELETE FROM EmpleadosBim WHERE IdBimestre IN (SELECT "
                                        "IdBimestre FROM Bimestres WHERE Observaciones = "
                                        "'Historia')"));
        m_base->Ejecutar(QStringLiteral("DELETE FROM Bimestres WHERE Observaciones = 'Historia'"));
        m_base->Ejecutar(QStringLiteral("UPDATE EmpleadosBim SET Ahorro_ST = (SELECT g.Ahorro_ST "
                                        "FROM ImportesGuardados g WHERE g.fila = "
                                        "EmpleadosBim.rowid) WHERE IdBimestre = 2"));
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
        EnRegistro("AccionCargas", [this] {
            QVERIFY(FCargas->Tabla->rowCount() > 0);
            Guardar(FCargas, QStringLiteral("cargas"));
        });
    }

    void bajas()
    {
        EnVentana(FPrincipal->BitBtn9, [this] { Guardar(FBajas, QStringLiteral("bajas")); });
    }

    void catalogos()
    {
        EnVentana(FPrincipal->BitBtn3, [this] {
            QTest::keyClicks(FBuscarEmp->txtBus, QStringLiteral("ma"));
            Guardar(FBuscarEmp, QStringLiteral("buscar-empleado"));
        });
        // A clerk added with the role box, beside the administrator.
        EnVentana(FPrincipal->BitBtn6, [this] {
            QTest::mouseClick(FUsuarios->Navegador.BtnNuevo, Qt::LeftButton);
            QTest::keyClicks(FUsuarios->DBEdit1, QStringLiteral("maria"));
            FUsuarios->DBRol->setCurrentIndex(
                FUsuarios->DBRol->findText(QStringLiteral("capturista")));
            Q_EMIT FUsuarios->DBRol->activated(FUsuarios->DBRol->currentIndex());
            FUsuarios->txtPass1->setText(QStringLiteral("clave-de-maria"));
            FUsuarios->txtPass->setText(QStringLiteral("clave-de-maria"));
            QTest::mouseClick(FUsuarios->Navegador.BtnGuardar, Qt::LeftButton);
            QCOMPARE(FUsuarios->DBGrid1->model()->rowCount(), 2);
            Guardar(FUsuarios, QStringLiteral("usuarios"));
        });
        EnVentana(FPrincipal->BitBtn5,
                  [this] { Guardar(FEncabezado, QStringLiteral("encabezado")); });
        EnVentana(FPrincipal->BitBtn4, [this] { Guardar(FAcerca, QStringLiteral("acerca")); });
    }

    // The registers the hub's "Registros" opens, each with rows: the files written from
    // three windows, the changes of the log (an employee's address, the clerk added above,
    // the marks of anexoA) and a backup of the store.
    void registros()
    {
        QVERIFY(EnVentanaVoluntarias(
            [this] { Escribir(FBimestre->BitBtn4, QStringLiteral("voluntarias.txt")); }));
        EnVentana(FPrincipal->BitBtn8,
                  [this] { Escribir(FImportarSIRI->BitBtn2, QStringLiteral("anexo-a.txt")); });
        EnVentana(FPrincipal->BitBtn9,
                  [this] { Escribir(FBajas->BitBtn2, QStringLiteral("bajas.txt")); });
        EnRegistro("AccionArchivos", [this] {
            QCOMPARE(FArchivos->Tabla->model()->rowCount(), 3);
            Guardar(FArchivos, QStringLiteral("archivos"));
        });

        QTest::mouseClick(FPrincipal->Navegador.BtnEditar, Qt::LeftButton);
        FPrincipal->DBEdit11->selectAll();
        QTest::keyClicks(FPrincipal->DBEdit11, QStringLiteral("AV. JUAREZ 120"));
        QTest::mouseClick(FPrincipal->Navegador.BtnGuardar, Qt::LeftButton);
        QVERIFY(!FPrincipal->Navegador.BtnGuardar->isEnabled());
        EnRegistro("AccionBitacora", [this] {
            QVERIFY(FBitacora->DBGrid1->model()->rowCount() >= 5);
            Guardar(FBitacora, QStringLiteral("bitacora"));
        });

        QString motivo;
        QVERIFY2(!Respaldos::Automatico(*dm->Conector, &motivo).isEmpty(), qPrintable(motivo));
        EnRegistro("AccionRespaldos", [this] {
            QVERIFY(FRespaldos->Lista->rowCount() > 0);
            Guardar(FRespaldos, QStringLiteral("respaldos"));
        });
    }

    void buscarBimestres()
    {
        QVERIFY(EnVentanaVoluntarias([this] {
            QVERIFY(EnModal([] { QTest::mouseClick(FBimestre->btnBuscar, Qt::LeftButton); },
                            [this] { Guardar(FBuscarBim, QStringLiteral("buscar-bimestre")); }));
        }));
        EnVentana(FPrincipal->BitBtn7, [this] {
            QVERIFY(EnModal(
                [] { QTest::mouseClick(FExtemporaneos->btnBuscar, Qt::LeftButton); },
                [this] { Guardar(FBuscarBimestreExt, QStringLiteral("buscar-bimestre-ext")); }));
        });
    }

    void elegirHojas()
    {
        EnVentana(FPrincipal->BitBtn7, [this] {
            Chooser(FExtemporaneos->BitBtn1, FElegirHojaExt, QStringLiteral("elegir-hoja-ext"));
        });
        EnVentana(FPrincipal->BitBtn8, [this] {
            Chooser(FImportarSIRI->BitBtn1, FElegirArch, QStringLiteral("elegir-hoja-siri"));
            QVERIFY(EnModal([] { QTest::mouseClick(FImportarSIRI->BitBtn3, Qt::LeftButton); },
                            [this] {
                                FCargarCurp->Memo1->setPlainText(
                                    QStringLiteral("ROMA650101MASBRN04\nSAPJ660208HBCLNR05"));
                                Guardar(FCargarCurp, QStringLiteral("cargar-curps"));
                            }));
        });
        EnVentana(FPrincipal->BitBtn9, [this] {
            Chooser(FBajas->BitBtn1, FElegirBaja, QStringLiteral("elegir-hoja-bajas"));
        });
    }

    // The password a server asks for when neither ~/.pgpass nor PGPASSWORD gives it: the
    // real dialog, drawn and cancelled.
    void claveServidor()
    {
        Dialogos::ModoPrueba(false);
        const bool dibujada = EnModal(
            [] {
                Dialogos::PedirClave(
                    QStringLiteral("postgresql://nomina@bd.oficina.example:5432/valtiner"),
                    FPrincipal);
            },
            [this] {
                auto* dialogo = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialogo);
                Guardar(dialogo, QStringLiteral("clave-servidor"));
            });
        Dialogos::ModoPrueba(true);
        QVERIFY(dibujada);
    }

    // Every window of the program got its picture (the guide shows each).
    void todasLasVentanas()
    {
        QStringList faltan;
        for (QWidget* w : QApplication::topLevelWidgets())
            if ((qobject_cast<QDialog*>(w) || w == FPrincipal) &&
                !m_dibujadas.contains(w->objectName()))
                faltan << w->objectName();
        for (const char* otra : {"TFRevision", "PedirClave"})
            if (!m_dibujadas.contains(QLatin1String(otra))) faltan << QLatin1String(otra);
        QVERIFY2(faltan.isEmpty(),
                 qPrintable(QStringLiteral("Sin imagen: ") + faltan.join(QStringLiteral(", "))));
        // Each picture is one the guide shows, and its copy is kept in the sources' docs/
        // (the guide is built from those): a new window's picture must be copied there.
        const QString fuentes = qEnvironmentVariable("VALTINER_FUENTES_DOCS");
        if (fuentes.isEmpty()) QSKIP("VALTINER_FUENTES_DOCS no indica la carpeta docs/");
        QFile guia(fuentes + QStringLiteral("/guia/guia.md"));
        QVERIFY2(guia.open(QIODevice::ReadOnly), qPrintable(guia.fileName()));
        const QString texto = QString::fromUtf8(guia.readAll());
        QStringList sinCopia, fueraDeLaGuia;
        for (const QString& nombre : std::as_const(m_imagenes)) {
            if (!QFileInfo::exists(fuentes + QLatin1Char('/') + nombre)) sinCopia << nombre;
            if (!texto.contains(QStringLiteral("](") + nombre + QLatin1Char(')')))
                fueraDeLaGuia << nombre;
        }
        QVERIFY2(sinCopia.isEmpty(), qPrintable(QStringLiteral("Sin copia en docs/: ") +
                                                sinCopia.join(QStringLiteral(", "))));
        QVERIFY2(fueraDeLaGuia.isEmpty(), qPrintable(QStringLiteral("La guía no muestra: ") +
                                                     fueraDeLaGuia.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(TstCapturas)
#include "tst_capturas.moc"
