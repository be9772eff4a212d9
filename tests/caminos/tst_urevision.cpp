#include "AlmacenPrueba.h"
#include "EnlacePrueba.h"
#include "Modal.h"
#include "VentanasPrueba.h"

#include "app/RegistroArchivos.h"
#include "app/Sesion.h"
#include "app/Uconexion.h"
#include "app/Udm.h"
#include "bajas/UBajas.h"
#include "caminos/URevision.h"
#include "catalogos/UArchivos.h"
#include "catalogos/UPrincipal.h"
#include "controles/Dialogos.h"
#include "controles/Mensajes.h"
#include "programa/Arranque.h"
#include "programa/Ventanas.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>
#include <functional>
#include <memory>

// The findings dialog before a layout file is written, on the terminations window.
class TstURevision : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<VentanasPrueba> m_base;
    QTemporaryDir m_dir;

    // Clicks "Crear archivo " in the window and runs pasos in the findings dialog it opens.
    void EnRevision(const std::function<void()>& pasos)
    {
        QVERIFY(EnModal([] { QTest::mouseClick(FPrincipal->BitBtn9, Qt::LeftButton); },
                        [&] {
                            FBajas->DTFecha->setDate(QDate(2026, 1, 31));
                            TFRevision::MostrarSiguienteReal();
                            QVERIFY(
                                EnModal([] { QTest::mouseClick(FBajas->BitBtn2, Qt::LeftButton); },
                                        [&] {
                                            auto* d = qobject_cast<TFRevision*>(
                                                QApplication::activeModalWidget());
                                            QVERIFY(d);
                                            pasos();
                                        }));
                        }));
    }

    static TFRevision* Dialogo()
    {
        return qobject_cast<TFRevision*>(QApplication::activeModalWidget());
    }

    static QString Celda(TFRevision* d, int fila, int columna)
    {
        return d->Tabla->model()->index(fila, columna).data().toString();
    }

    static QByteArray Leer(const QString& ruta)
    {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    void initTestCase_data() { FilasMotores(); }
    void init()
    {
        QFETCH_GLOBAL(QString, motor);
        SALTAR_SIN_SERVIDOR(motor);
        m_base = std::make_unique<VentanasPrueba>(nullptr, motor);
        // Two chosen employees; the second has no RFC and a wrong NSS check digit.
        m_base->Ejecutar(
            "INSERT INTO Empleados (NumEmp, Rfc, Curp, NSS, Apaterno, Amaterno, Nombres, "
            "Fecha_nac, Sexo, FechaIngreso, FechaBaja, MotivoBaja, Elegido) VALUES "
            "('0000000001', 'GODE561231GR8', 'BOXW310820HNERXN09', '12345678903', 'GOMEZ', "
            "'DIAZ', 'ESTEBAN', '1956-12-31', 'H', '2000-01-01', '2025-12-31', 1, 1), "
            "('0000000002', NULL, 'BOXW310820HNERXN09', '12345678904', 'GOMEZ', 'DIAZ', "
            "'ESTEBAN', '1956-12-31', 'H', '2000-01-01', '2025-12-31', 1, 1)");
    }

    void cleanup()
    {
        m_base.reset();
        Sesion::FijarQuien(QString());
        Sesion::FijarRol(Sesion::Rol::Administrador);
    }

    // Clicks "Crear archivo " for the date given and writes to ruta, the review answered by
    // itself; the question about an earlier file takes the answer queued, if any.
    void CrearBajas(const QString& ruta)
    {
        QVERIFY(EnModal([] { QTest::mouseClick(FPrincipal->BitBtn9, Qt::LeftButton); },
                        [&] {
                            FBajas->DTFecha->setDate(QDate(2026, 1, 31));
                            Dialogos::FijarSiguienteArchivo(ruta);
                            QTest::mouseClick(FBajas->BitBtn2, Qt::LeftButton);
                        }));
    }

    void tablaYCancelar()
    {
        const QString ruta = m_dir.filePath("cancelado.txt");
        const int pedidos = Dialogos::Pedidos();
        EnRevision([&] {
            TFRevision* d = Dialogo();
            QCOMPARE(d->windowTitle(), QString("Revisión del archivo"));
            QCOMPARE(d->Tabla->model()->rowCount(), 2);
            QCOMPARE(Celda(d, 0, 0), QString("3"));
            QCOMPARE(Celda(d, 0, 1), QString("BOXW310820HNERXN09 (0000000002)"));
            QCOMPARE(Celda(d, 0, 2), QString("Rfc"));
            QCOMPARE(Celda(d, 1, 2), QString("NSS"));
            QCOMPARE(Celda(d, 1, 3), QString("Falla"));
            QCOMPARE(Celda(d, 1, 4), QString("El dígito verificador del NSS debería ser 3."));
            QVERIFY(d->Tabla->isSortingEnabled());
            d->Tabla->sortByColumn(2, Qt::AscendingOrder);
            QCOMPARE(Celda(d, 0, 2), QString("NSS"));

            // "Guardar lista...": the findings as UTF-8 CSV; the dialog stays.
            const QString csv = m_dir.filePath("lista.csv");
            Dialogos::FijarSiguienteArchivo(csv);
            QTest::mouseClick(d->BGuardar, Qt::LeftButton);
            QVERIFY(d->isVisible());
            QCOMPARE(Dialogos::UltimaPropuesta().nombre, QString("revision-bajas-2026-01-31.csv"));
            const QByteArray lista = Leer(csv);
            QVERIFY(lista.startsWith("\xEF\xBB\xBFLínea,CURP,NumEmp,Columna,Clave,Mensaje\r\n"));
            QVERIFY(lista.contains("3,BOXW310820HNERXN09,0000000002,NSS,NSS,El dígito "
                                   "verificador del NSS debería ser 3.\r\n"));

            Dialogos::FijarSiguienteArchivo(ruta);
            QTest::mouseClick(d->BCancelar, Qt::LeftButton);
        });
        // Only the list's save dialog was asked: no file dialog, no file, no message.
        QCOMPARE(Dialogos::Pedidos(), pedidos + 1);
        QVERIFY(!QFile::exists(ruta));
        QVERIFY(Mensajes::Historial().isEmpty());
    }

    // "Escribir de todos modos" writes the same bytes as the window writes without the dialog.
    void escribirDeTodosModos()
    {
        const QString con = m_dir.filePath("con.txt");
        EnRevision([&] {
            Dialogos::FijarSiguienteArchivo(con);
            QTest::mouseClick(Dialogo()->BEscribir, Qt::LeftButton);
        });
        QCOMPARE(Mensajes::Ultimo(), QString("Conversión terminada"));
        const QString sin = m_dir.filePath("sin.txt");
        QVERIFY(EnModal([] { QTest::mouseClick(FPrincipal->BitBtn9, Qt::LeftButton); },
                        [&] {
                            FBajas->DTFecha->setDate(QDate(2026, 1, 31));
                            // Another terminations file today: the window asks first.
                            Mensajes::FijarSiguienteRespuesta(Mensajes::Si);
                            Dialogos::FijarSiguienteArchivo(sin);
                            QTest::mouseClick(FBajas->BitBtn2, Qt::LeftButton);
                        }));
        QVERIFY(!Leer(con).isEmpty());
        QCOMPARE(Leer(con), Leer(sin));
        QCOMPARE(TFRevision::Mostrados(), 2);
    }

    // Warnings are shown as such; alone, they make writing the default (Enter).
    void avisos_data()
    {
        QTest::addColumn<QString>("planta");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("tipos");
        QTest::addColumn<QString>("boton");
        QTest::addColumn<bool>("escribe");
        QTest::newRow("solo avisos")
            << "UPDATE Empleados SET Rfc = 'GODE561231GR9', NSS = '12345678903'"
            << "La revisión encontró 2 avisos de claves que no siguen las reglas de hoy pero "
               "pueden ser correctas. No impiden escribir el archivo."
            << QStringList{"Aviso", "Aviso"} << "Escribir el archivo" << true;
        QTest::newRow("fallas y un aviso")
            << "UPDATE Empleados SET Rfc = 'GODE561231GR9' WHERE NumEmp = '0000000001'"
            << "La revisión encontró 2 observaciones que pueden hacer que el archivo sea "
               "rechazado y 1 aviso de una clave que no sigue las reglas de hoy pero puede ser "
               "correcta."
            << QStringList{"Aviso", "Falla", "Falla"} << "Escribir de todos modos" << false;
    }
    void avisos()
    {
        QFETCH(QString, planta);
        QFETCH(QString, texto);
        QFETCH(QStringList, tipos);
        QFETCH(QString, boton);
        QFETCH(bool, escribe);
        m_base->Ejecutar(planta);
        const QString ruta = m_dir.filePath(QStringLiteral("avisos-%1.txt").arg(escribe));
        EnRevision([&] {
            TFRevision* d = Dialogo();
            QCOMPARE(d->Label1->text(), texto);
            QStringList obtenidos;
            for (int fila = 0; fila < d->Tabla->model()->rowCount(); ++fila)
                obtenidos << Celda(d, fila, 3);
            QCOMPARE(obtenidos, tipos);
            QCOMPARE(d->Tabla->model()->headerData(3, Qt::Horizontal).toString(), QString("Tipo"));
            QCOMPARE(d->BEscribir->text(), boton);
            if (escribe) Dialogos::FijarSiguienteArchivo(ruta);
            QTest::keyClick(d, Qt::Key_Return);
        });
        QCOMPARE(QFile::exists(ruta), escribe);
    }

    // A clean store still shows the dialog, for what the file will hold: it says there is
    // nothing to object, and writing is the default.
    void limpioMuestraContenido()
    {
        m_base->Ejecutar("UPDATE Empleados SET Rfc = 'GODE561231GR8', NSS = '12345678903'");
        const QString ruta = m_dir.filePath("limpio.txt");
        EnRevision([&] {
            TFRevision* d = Dialogo();
            QCOMPARE(d->Label1->text(), QString("La revisión no encontró observaciones."));
            QCOMPARE(d->Tabla->model()->rowCount(), 0);
            QCOMPARE(d->BEscribir->text(), QString("Escribir el archivo"));
            QVERIFY(d->BEscribir->isDefault());
            Dialogos::FijarSiguienteArchivo(ruta);
            QTest::keyClick(d, Qt::Key_Return);
        });
        QCOMPARE(TFRevision::Mostrados(), 1);
        QVERIFY(QFile::exists(ruta));
    }

    // What the terminations file will hold: every employee chosen, with the keys.
    void contenido()
    {
        EnRevision([&] {
            TFRevision* d = Dialogo();
            QCOMPARE(d->Pestanas->count(), 2);
            QCOMPARE(d->Pestanas->tabText(1), QString("Contenido"));
            QCOMPARE(d->LContenido->text(),
                     QString("El archivo llevará 2 registros después del encabezado; la suma de "
                             "sus importes es $0.00."));
            QVERIFY(d->TablaTotales->isHidden());
            QAbstractItemModel* m = d->TablaRegistros->model();
            QCOMPARE(m->rowCount(), 2);
            QStringList fila;
            for (int c = 0; c < m->columnCount(); ++c)
                fila << m->index(1, c).data().toString();
            QCOMPARE(fila, QStringList({"3", "0000000002", "BOXW310820HNERXN09", "", "12345678904",
                                        "ESTEBAN GOMEZ DIAZ"}));
            QTest::mouseClick(d->BCancelar, Qt::LeftButton);
        });
    }

    // A second terminations file on the same day: the window asks first, naming the earlier
    // file's date and user; "No" stops before the review and the save dialog.
    void segundoArchivoPregunta()
    {
        Sesion::FijarQuien(QStringLiteral("ana"));
        const QString uno = m_dir.filePath("uno.txt"), dos = m_dir.filePath("dos.txt");
        QFile::remove(uno);
        QFile::remove(dos);
        CrearBajas(uno);
        QCOMPARE(Mensajes::Ultimo(), QString("Conversión terminada"));
        const ArchivoEnviado primero = RegistroArchivos::Listar(*dm->Conector).last();
        QCOMPARE(primero.nombre, QString("uno.txt"));
        QCOMPARE(primero.quien, QString("ana"));

        const int revisiones = TFRevision::Mostrados();
        const int pedidos = Dialogos::Pedidos();
        Mensajes::LimpiarHistorial();
        CrearBajas(dos);
        QCOMPARE(Mensajes::Historial().size(), 1);
        QCOMPARE(Mensajes::Historial().first().icono, Mensajes::Confirmacion);
        QCOMPARE(Mensajes::Ultimo(), QString("Ya se generó un archivo de bajas el %1 por ana "
                                             "(uno.txt). ¿Desea escribir otro?")
                                         .arg(primero.fecha));
        QCOMPARE(TFRevision::Mostrados(), revisiones);
        QCOMPARE(Dialogos::Pedidos(), pedidos);
        QVERIFY(!QFile::exists(dos));

        Mensajes::FijarSiguienteRespuesta(Mensajes::Si);
        CrearBajas(dos);
        QCOMPARE(Mensajes::Ultimo(), QString("Conversión terminada"));
        QVERIFY(QFile::exists(dos));
        QCOMPARE(RegistroArchivos::Listar(*dm->Conector).size(), 2);
    }

    // "Archivos generados" from the hub's Registros menu: the newest first, and the check of a
    // file on disk against the digest of the chosen row.
    void ventanaDeArchivos()
    {
        Sesion::FijarQuien(QStringLiteral("ana"));
        const QString ruta = m_dir.filePath("enviado.txt");
        CrearBajas(ruta);
        auto* accion = FPrincipal->findChild<QAction*>("AccionArchivos");
        QVERIFY(accion);
        QCOMPARE(accion->text(), QString("Archivos generados..."));
        const ArchivoEnviado a = RegistroArchivos::Listar(*dm->Conector).last();
        QVERIFY(EnModal(
            [&] { accion->trigger(); },
            [&] {
                QVERIFY(FArchivos->isVisible());
                QCOMPARE(FArchivos->windowTitle(), QString("Archivos generados"));
                QAbstractItemModel* m = FArchivos->Tabla->model();
                QCOMPARE(m->index(0, 8).data().toString(), QString("enviado.txt"));
                QCOMPARE(m->index(0, 1).data().toString(), QString("ana"));
                QCOMPARE(m->index(0, 2).data().toString(), QString("bajas"));
                QCOMPARE(m->index(0, 5).data().toString(), QString("2"));
                QCOMPARE(m->index(0, 7).data().toString(), a.sha256);
                Dialogos::FijarSiguienteArchivo(ruta);
                QTest::mouseClick(FArchivos->BComprobar, Qt::LeftButton);
                QCOMPARE(Mensajes::Historial().last().icono, Mensajes::Informacion);
                QCOMPARE(Mensajes::Ultimo(),
                         QString("Este archivo es el que se generó el %1 por ana.").arg(a.fecha));
                QFile f(ruta);
                QVERIFY(f.open(QIODevice::Append));
                f.write("\r\n");
                f.close();
                Dialogos::FijarSiguienteArchivo(ruta);
                QTest::mouseClick(FArchivos->BComprobar, Qt::LeftButton);
                QCOMPARE(Mensajes::Historial().last().icono, Mensajes::Error);
                QCOMPARE(Mensajes::Ultimo(),
                         QString("El archivo ha cambiado desde que se generó el %1 "
                                 "por ana.")
                             .arg(a.fecha));
                QTest::mouseClick(FArchivos->BCerrar, Qt::LeftButton);
            }));
    }

    // consulta runs the check but cannot write: the button says why.
    void consultaSoloRevisa()
    {
        Sesion::FijarRol(Sesion::Rol::Consulta);
        EnRevision([&] {
            TFRevision* d = Dialogo();
            QVERIFY(!d->BEscribir->isEnabled());
            QCOMPARE(d->BEscribir->toolTip(),
                     QString("Su rol (consulta) no permite escribir un archivo de layout."));
            QVERIFY(d->BCancelar->isDefault());
            QTest::mouseClick(d->BCancelar, Qt::LeftButton);
        });
    }

    // A symbolic link planted where the user saves (to a file of someone else's, or dangling)
    // is refused with a message: the list and the layout file are never written through it.
    void enlacePlantadoSeRechaza_data()
    {
        QTest::addColumn<bool>("lista"); // "Guardar lista..."; else "Escribir de todos modos"
        QTest::addColumn<int>("apunta");
        QTest::newRow("lista, enlace a un archivo") << true << int(EnlacePlantado::AUnArchivo);
        QTest::newRow("archivo, enlace a un archivo") << false << int(EnlacePlantado::AUnArchivo);
        QTest::newRow("archivo, enlace colgante") << false << int(EnlacePlantado::ANada);
    }

    void enlacePlantadoSeRechaza()
    {
        QFETCH(bool, lista);
        QFETCH(int, apunta);
        const EnlacePlantado enlace(lista ? "salida.csv" : "salida.txt",
                                    EnlacePlantado::Apunta(apunta));
        EnRevision([&] {
            Dialogos::FijarSiguienteArchivo(enlace.Ruta());
            QTest::mouseClick(lista ? Dialogo()->BGuardar : Dialogo()->BEscribir, Qt::LeftButton);
            if (lista) QTest::mouseClick(Dialogo()->BCancelar, Qt::LeftButton);
        });
        QCOMPARE(Mensajes::Historial().size(), 1);
        QCOMPARE(Mensajes::Historial().first().icono, Mensajes::Error);
        QCOMPARE(Mensajes::Ultimo(),
                 lista ? QString("No se pudo guardar la lista en " + enlace.Ruta() +
                                 ": es un enlace simbólico; no se escribe a través de él")
                       : enlace.Mensaje());
        QVERIFY2(enlace.Alterado().isEmpty(), qPrintable(enlace.Alterado()));
    }
};

QTEST_MAIN(TstURevision)
#include "tst_urevision.moc"
