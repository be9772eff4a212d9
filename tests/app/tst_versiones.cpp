#include "AlmacenPrueba.h"
#include "AlmacenV1.h"

#include "almacen/TConexion.h"
#include "app/Almacen.h"
#include "app/CopiaAlmacen.h"
#include "app/Reloj.h"
#include "app/Versiones.h"
#include "base/ErrorOperacion.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

const QDateTime kAhora(QDate(2027, 3, 4), QTime(5, 6, 7));

QByteArray Huella(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The version-1 store on the running engine: its path or address.
struct AlmacenDePrueba {
    QTemporaryDir carpeta;
    std::unique_ptr<BasePruebaPg> pg;
    QString ruta;
    explicit AlmacenDePrueba(const QString& motor, bool antiguo = false)
    {
        if (motor == QLatin1String(kPostgres)) {
            pg = std::make_unique<BasePruebaPg>();
            ruta = pg->Direccion();
            AlmacenV1::CargarServidor(ruta);
        } else {
            ruta = AlmacenV1::CopiarArchivo(carpeta.path(), antiguo);
        }
    }
    bool EsArchivo() const { return !pg; }
    QString Copia() const { return Versiones::NombreCopia(ruta, 1, kAhora); }
    bool CopiaHecha(TConexion& c) const
    {
        if (EsArchivo()) return QFileInfo::exists(Copia());
        return c.Valor(QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname = ?"),
                       {Copia()})
                   .toInt() == 1;
    }
};

} // namespace

class TestVersiones : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        Reloj::FijarPrueba([] { return kAhora; });
    }
    void cleanup()
    {
        Versiones::FijarPasoPrueba({});
        Reloj::FijarPrueba({});
    }

    void pasosNumeradosConSusDosGuiones()
    {
        const QList<Versiones::Paso> pasos = Versiones::Pasos();
        QVERIFY(!pasos.isEmpty());
        for (qsizetype i = 0; i < pasos.size(); ++i)
            QCOMPARE(pasos[i].numero, int(i) + 1);
        QCOMPARE(pasos.first().nombre, QStringLiteral("esquema"));
        QCOMPARE(Versiones::Ultima(), int(pasos.size()));
        // A new store is of the last version.
        AlmacenPrueba almacen;
        QCOMPARE(Versiones::Version(almacen.Conexion()), Versiones::Ultima());
    }

    void versionUnoAlDia_data() { FilasMotores(); }
    void versionUnoAlDia()
    {
        QFETCH(QString, motor);
        SALTAR_SIN_SERVIDOR(motor);
        AlmacenDePrueba v1(motor);
        bool corrido = false;
        Versiones::FijarPasoPrueba([&](TConexion&) { corrido = true; });
        TConexion c(QStringLiteral("al-dia"));
        Almacen::Abrir(c, v1.ruta);
        QVERIFY(corrido);
        QCOMPARE(Versiones::Version(c), Versiones::Ultima());
        QVERIFY(v1.CopiaHecha(c));
        QVERIFY(Almacen::AvisoActualizacion(c).contains(
            QStringLiteral("de la versión 1 a la %1").arg(Versiones::Ultima())));
        if (v1.EsArchivo()) {
            QCOMPARE(QFileInfo(v1.Copia()).permissions() & 0x0077, QFileDevice::Permissions());
            QCOMPARE(AlmacenV1::Sumas(v1.Copia()), AlmacenV1::SumasV1());
        }
        c.Cerrar();
        QCOMPARE(AlmacenV1::Sumas(v1.ruta), AlmacenV1::SumasV1());
        // Opened again: nothing more to do, no second copy.
        corrido = false;
        Almacen::Abrir(c, v1.ruta);
        QVERIFY(!corrido);
        QVERIFY(Almacen::AvisoActualizacion(c).isEmpty());
    }

    void pasoFallidoDejaLaBaseComoEstaba_data() { FilasMotores(); }
    void pasoFallidoDejaLaBaseComoEstaba()
    {
        QFETCH(QString, motor);
        SALTAR_SIN_SERVIDOR(motor);
        AlmacenDePrueba v1(motor);
        const QByteArray antes = v1.EsArchivo() ? Huella(v1.ruta) : QByteArray();
        Versiones::FijarPasoPrueba([](TConexion& c) {
            c.Ejecutar(QStringLiteral("UPDATE Empleados SET Nombres = 'CAMBIADO'"));
            c.Ejecutar(QStringLiteral("CREATE TABLE Sobrante (x integer)"));
            c.Ejecutar(QStringLiteral("INSERT INTO NoExiste VALUES (1)"));
        });
        TConexion c(QStringLiteral("fallido"));
        try {
            Almacen::Abrir(c, v1.ruta);
            QFAIL("abrió la base");
        } catch (const ErrorOperacion& e) {
            QVERIFY2(e.Mensaje().contains(QStringLiteral("quedó como estaba")),
                     qPrintable(e.Mensaje()));
        }
        QVERIFY(!c.Conectado());
        Versiones::FijarPasoPrueba({});
        if (v1.EsArchivo()) {
            QVERIFY(!QFileInfo::exists(v1.Copia()));
            QCOMPARE(Huella(v1.ruta), antes);
        }
        // Looked at as it is: opening it for use would bring it up now.
        c.Abrir(v1.ruta);
        QCOMPARE(Versiones::Version(c), 1);
        QVERIFY(!c.TieneTabla(QStringLiteral("Sobrante")));
        QVERIFY(!v1.CopiaHecha(c));
        c.Cerrar();
        QCOMPARE(AlmacenV1::Sumas(v1.ruta), AlmacenV1::SumasV1());
    }

    void versionMasNuevaRechazada_data() { FilasMotores(); }
    void versionMasNuevaRechazada()
    {
        QFETCH(QString, motor);
        SALTAR_SIN_SERVIDOR(motor);
        AlmacenPrueba almacen(motor);
        const int nueva = Versiones::Ultima() + 1;
        if (almacen.EsPostgres())
            almacen.Ejecutar(QStringLiteral("UPDATE VersionEsquema SET Version = %1").arg(nueva));
        else
            almacen.Ejecutar(QStringLiteral("PRAGMA user_version = %1").arg(nueva));
        almacen.Conexion().Cerrar();
        const QByteArray antes = almacen.EsPostgres() ? QByteArray() : Huella(almacen.Ruta());
        TConexion c(QStringLiteral("nueva"));
        try {
            Almacen::Abrir(c, almacen.Ruta());
            QFAIL("abrió la base");
        } catch (const ErrorOperacion& e) {
            QVERIFY2(e.Mensaje().contains(QStringLiteral("versión %1 del esquema").arg(nueva)) &&
                         e.Mensaje().contains(
                             QStringLiteral("hasta la versión %1").arg(Versiones::Ultima())),
                     qPrintable(e.Mensaje()));
        }
        if (!almacen.EsPostgres()) {
            QCOMPARE(Huella(almacen.Ruta()), antes);
            QVERIFY(!QFileInfo::exists(almacen.Ruta() + QStringLiteral("-wal")));
        }
    }

    // A store of version 1 made before the columns had their sizes, the search index and the
    // table of failed sign-ins: brought up to what step 1 makes today, rows and ids kept.
    void versionUnoAntiguaCompletada()
    {
        AlmacenDePrueba v1(QLatin1String(kSqlite), true);
        TConexion c(QStringLiteral("antigua"));
        Almacen::Abrir(c, v1.ruta);
        QVERIFY(QFileInfo::exists(v1.Copia()));
        QCOMPARE(AlmacenV1::Sumas(v1.Copia()), AlmacenV1::SumasV1());
        QVERIFY(Almacen::TieneIndiceBusqueda(c));
        QVERIFY(c.TieneTabla(QStringLiteral("AccesosFallidos")));
        AlmacenPrueba nueva;
        const auto declaraciones = [](TConexion& conexion) {
            QStringList d;
            QSqlQuery q(conexion.Base());
            q.exec(QStringLiteral("SELECT m.name, p.name, p.type FROM sqlite_schema m, "
                                  "pragma_table_info(m.name) p WHERE m.type IN ('table', 'view') "
                                  "ORDER BY 1, p.cid"));
            while (q.next())
                d << q.value(0).toString() + '.' + q.value(1).toString() + ' ' +
                         q.value(2).toString();
            return d;
        };
        QCOMPARE(declaraciones(c), declaraciones(nueva.Conexion()));
        // The search finds the accented name; a new employee gets the id after the last given.
        QCOMPARE(c.Valor(QStringLiteral("SELECT count(*) FROM EmpleadosBusqueda WHERE Nombre "
                                        "MATCH '\"pena nunez\"'"))
                     .toInt(),
                 1);
        c.Ejecutar(QStringLiteral("INSERT INTO Empleados (NumEmp) VALUES ('NUEVO')"));
        QCOMPARE(c.UltimoId(), 31);
        c.Cerrar();
        // Once brought up it stays: no second copy.
        QVERIFY(QFile::remove(v1.Copia()));
        Almacen::Abrir(c, v1.ruta);
        QVERIFY(!QFileInfo::exists(v1.Copia()));
    }
};

QTEST_GUILESS_MAIN(TestVersiones)
#include "tst_versiones.moc"
