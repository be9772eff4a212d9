#include "AlmacenV1.h"
#include "Modal.h"
#include "VentanasPrueba.h"

#include "almacen/TConexion.h"
#include "app/Almacen.h"
#include "app/CarpetaRespaldos.h"
#include "app/Reloj.h"
#include "app/Respaldos.h"
#include "app/Sesion.h"
#include "app/Udm.h"
#include "app/Versiones.h"
#include "base/ErrorOperacion.h"
#include "catalogos/UEncabezado.h"
#include "catalogos/UPrincipal.h"
#include "catalogos/URespaldos.h"
#include "catalogos/Ulogin.h"
#include "catalogos/Uusuarios.h"
#include "controles/ControlesDatos.h"
#include "controles/Mensajes.h"
#include "datos/TTable.h"
#include "programa/Arranque.h"
#include "programa/Ventanas.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <memory>

namespace
{

// The store of the test made the version-1 store in its older form, which the sign-in window
// brings up when it opens it.
void VersionUno(AlmacenPrueba& almacen)
{
    almacen.Conexion().Cerrar();
    for (const char* lado : {"", "-wal", "-shm"})
        QFile::remove(almacen.Ruta() + QLatin1String(lado));
    AlmacenV1::CopiarArchivo(almacen.Carpeta(), true);
}

// On a server, the test's database made the version-1 store instead.
void VersionUnoEnServidor(AlmacenPrueba& almacen)
{
    almacen.Ejecutar("DROP SCHEMA public CASCADE");
    almacen.Ejecutar("CREATE SCHEMA public");
    almacen.Conexion().Cerrar();
    AlmacenV1::CargarServidor(almacen.Ruta());
}

bool Entrar(const QString& nombre, const QString& clave)
{
    dm->TUsuario->Refresh();
    Form1->show();
    Form1->DBLookupComboBox1->setCurrentIndex(Form1->DBLookupComboBox1->findText(nombre));
    Form1->Password->setText(clave);
    QTest::mouseClick(Form1->BitBtn1, Qt::LeftButton);
    return FPrincipal->isVisible();
}

QAction* AccionRespaldos()
{
    return FPrincipal->MenuRegistros->findChild<QAction*>(QStringLiteral("AccionRespaldos"));
}

} // namespace

class TstURespaldos : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<VentanasPrueba> m_ventanas;
    QDateTime m_ahora{QDate(2027, 5, 6), QTime(7, 8, 9)};

    QString Carpeta() const { return QDir(m_ventanas->Carpeta()).filePath("respaldos"); }

private Q_SLOTS:
    void init()
    {
        Reloj::FijarPrueba([this] { return m_ahora; });
        Arranque::ReiniciarTerminacion();
        Sesion::FijarRol(Sesion::Rol::Administrador);
    }
    void cleanup()
    {
        m_ventanas.reset();
        Versiones::FijarPasoPrueba({});
        Reloj::FijarPrueba({});
        CarpetaRespaldos::FijarEspacioPrueba({});
        Sesion::FijarRol(Sesion::Rol::Administrador);
    }

    // The windows on the store of version 1 once a later step brought it up: the sign-in tells
    // of it and of its copy, the hub and the catalogues show its rows.
    void ventanasSobreLaVersionUno_data() { FilasMotores(); }
    void ventanasSobreLaVersionUno()
    {
        QFETCH(QString, motor);
        SALTAR_SIN_SERVIDOR(motor);
        Versiones::FijarPasoPrueba(
            [](TConexion& c) { c.Ejecutar("CREATE TABLE PasoDePrueba (x integer)"); });
        const bool servidor = motor == QLatin1String(kPostgres);
        m_ventanas =
            std::make_unique<VentanasPrueba>(servidor ? VersionUnoEnServidor : VersionUno, motor);
        QVERIFY2(Form1->LabelAviso->text().contains(
                     QStringLiteral("de la versión 1 a la %1").arg(Versiones::Ultima())),
                 qPrintable(Form1->LabelAviso->text()));
        QVERIFY(dm->Conector->TieneTabla("PasoDePrueba"));
        if (servidor)
            QCOMPARE(dm->Conector
                         ->Valor("SELECT count(*) FROM pg_namespace WHERE nspname = "
                                 "'valtiner_v1_20270506_070809'")
                         .toInt(),
                     1);
        else
            QVERIFY(QFile::exists(m_ventanas->Ruta() + ".v1-20270506-070809"));
        QVERIFY(Entrar("admin", "clave-admin-1"));
        QCOMPARE(FPrincipal->TEmpleados->RecordCount(), 29);
        QVERIFY(EnModal([] { QTest::mouseClick(FPrincipal->BitBtn5, Qt::LeftButton); },
                        [] {
                            QCOMPARE(FEncabezado->DBEdit7->text(),
                                     QString("DEPENDENCIA DE DEMOSTRACION"));
                        }));
        QVERIFY(EnModal([] { QTest::mouseClick(FPrincipal->BitBtn6, Qt::LeftButton); },
                        [] { QCOMPARE(FUsuarios->Tusuarios->RecordCount(), 2); }));
    }

    // The backups window lists the program's backups, newest first; the one chosen takes the
    // store's place after a confirmation that names what is lost, and the program ends.
    void respaldosListadosYRestaurados()
    {
        m_ventanas = std::make_unique<VentanasPrueba>(VersionUno);
        QVERIFY(Entrar("admin", "clave-admin-1"));
        QVERIFY(!Respaldos::Automatico(*dm->Conector).isEmpty());
        dm->Conector->Ejecutar("UPDATE Empleados SET Elegido = 1");
        m_ahora = m_ahora.addDays(1);
        QVERIFY(!Respaldos::Automatico(*dm->Conector).isEmpty());
        const QByteArray elegidos = AlmacenV1::Sumas(m_ventanas->Ruta());
        QVERIFY(AccionRespaldos() && AccionRespaldos()->isEnabled());
        QVERIFY(EnModal(
            [] { AccionRespaldos()->trigger(); },
            [&] {
                QCOMPARE(FRespaldos->Lista->rowCount(), 2);
                QCOMPARE(FRespaldos->Lista->item(0, 0)->text(), QString("07/05/2027 07:08:09"));
                QCOMPARE(FRespaldos->Lista->item(1, 0)->text(), QString("06/05/2027 07:08:09"));
                // The store was brought up when opened: its backups are of the last version.
                QCOMPARE(FRespaldos->Lista->item(1, 2)->text(),
                         QString::number(Versiones::Ultima()));
                QVERIFY(FRespaldos->Lista->item(1, 1)->text().endsWith("kB"));
                QVERIFY(FRespaldos->BtnRestaurar->isEnabled());
                FRespaldos->Lista->selectRow(1);
                Mensajes::FijarSiguienteRespuesta(Mensajes::Si);
                QTest::mouseClick(FRespaldos->BtnRestaurar, Qt::LeftButton);
            }));
        QVERIFY(Arranque::Terminando());
        const QList<Mensajes::Mostrado> mostrados = Mensajes::Historial();
        QVERIFY(!mostrados.isEmpty());
        QVERIFY(mostrados.first().texto.contains("se perderá todo lo que se guardó después"));
        QVERIFY2(mostrados.last().texto.contains("La base se restauró"),
                 qPrintable(mostrados.last().texto));
        // The store is the older backup; the one restored over is kept as a backup too.
        QCOMPARE(AlmacenV1::Sumas(m_ventanas->Ruta()), AlmacenV1::SumasV1());
        QCOMPARE(CarpetaRespaldos::Listar(Carpeta()).size(), 3);
        QCOMPARE(AlmacenV1::Sumas(CarpetaRespaldos::Listar(Carpeta()).first().ruta), elegidos);
    }

    void restaurarSoloAdministrador()
    {
        m_ventanas = std::make_unique<VentanasPrueba>(VersionUno);
        QVERIFY(Entrar("admin", "clave-admin-1"));
        QVERIFY(!Respaldos::Automatico(*dm->Conector).isEmpty());
        Sesion::FijarRol(Sesion::Rol::Capturista);
        QVERIFY(EnModal([] { AccionRespaldos()->trigger(); },
                        [] {
                            QCOMPARE(FRespaldos->Lista->rowCount(), 1);
                            QVERIFY(!FRespaldos->BtnRestaurar->isEnabled());
                            QVERIFY(FRespaldos->BtnRestaurar->toolTip().contains("administrador"));
                            // The check is the core's: the handler refuses it too.
                            QVERIFY_THROWS_EXCEPTION(ErrorOperacion,
                                                     FRespaldos->BtnRestaurarClick());
                        }));
        QVERIFY(dm->Conector->Conectado());
    }

    // A server's store is restored into an empty database with valtiner-cli: the window says
    // so instead of offering what can only fail.
    void restaurarEnServidor()
    {
        SALTAR_SIN_SERVIDOR(QString(kPostgres));
        m_ventanas = std::make_unique<VentanasPrueba>(VersionUnoEnServidor, kPostgres);
        QVERIFY(Entrar("admin", "clave-admin-1"));
        QVERIFY(!Respaldos::Automatico(*dm->Conector).isEmpty());
        QVERIFY(EnModal([] { AccionRespaldos()->trigger(); },
                        [] {
                            QVERIFY(FRespaldos->Lista->rowCount() >= 1);
                            QVERIFY(!FRespaldos->BtnRestaurar->isEnabled());
                            QVERIFY(FRespaldos->BtnRestaurar->toolTip().contains(
                                "valtiner-cli restaurar"));
                            FRespaldos->Lista->selectRow(0);
                            QVERIFY(!FRespaldos->BtnRestaurar->isEnabled());
                        }));
    }

    // The end of a signed-in session leaves a backup; with less than 1 GB free, the sign-in
    // says none is made, and none is.
    void finDeSesion_data()
    {
        QTest::addColumn<qint64>("libre");
        QTest::addColumn<int>("respaldos");
        QTest::newRow("con-espacio") << qint64(5'000'000'000) << 1;
        QTest::newRow("sin-espacio") << qint64(999'999'999) << 0;
    }
    void finDeSesion()
    {
        QFETCH(qint64, libre);
        QFETCH(int, respaldos);
        CarpetaRespaldos::FijarEspacioPrueba([libre](const QString&) { return libre; });
        m_ventanas = std::make_unique<VentanasPrueba>();
        QCOMPARE(Form1->LabelAviso->text().contains("menos de 1 GB libre"), respaldos == 0);
        m_ventanas->Ejecutar("INSERT INTO Usuarios (Usuario, pass) VALUES ('pepe', ?)",
                             {QStringLiteral("x")});
        FPrincipal->show();
        FPrincipal->close();
        QVERIFY(Arranque::Terminando());
        QCOMPARE(CarpetaRespaldos::Listar(Carpeta()).size(), respaldos);
    }
};

QTEST_MAIN(TstURespaldos)
#include "tst_urespaldos.moc"
