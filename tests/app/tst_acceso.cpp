#include "AlmacenPrueba.h"

#include "almacen/TConexion.h"
#include "app/Acceso.h"
#include "app/Almacen.h"
#include "app/Claves.h"

#include <QtTest>

using Resultado = Acceso::Resultado;

// Sign-in with a growing wait after failed attempts of a name, kept in the store; on a clock
// of the test's own, so that no test sleeps.
class TstAcceso : public QObject
{
    Q_OBJECT

private:
    qint64 m_ahora = 0;

    static void AgregarUsuario(AlmacenPrueba& a, const QString& nombre, const QString& clave)
    {
        a.Ejecutar("INSERT INTO Usuarios (Usuario, pass) VALUES (?, ?)",
                   {nombre, Claves::Cifrar(clave)});
    }

private Q_SLOTS:
    void initTestCase_data() { FilasMotores(); }
    void init()
    {
        QFETCH_GLOBAL(QString, motor);
        SALTAR_SIN_SERVIDOR(motor);
        m_ahora = 1'700'000'000'000;
        Acceso::FijarReloj([this] { return m_ahora; });
    }
    void cleanup() { Acceso::FijarReloj({}); }

    // 1, 2, 4, 8, 16 s, then 30 s at most. An attempt one millisecond early is refused even
    // with the right password, and without looking at it; a sign-in on time starts the count
    // again. A password stored before the rule on its length still signs in.
    void esperaCreciente()
    {
        AlmacenPrueba a(MotorPrueba());
        AgregarUsuario(a, "ana", "corta");
        TConexion& c = a.Conexion();
        for (int segundos : {1, 2, 4, 8, 16, 30, 30}) {
            Acceso::Intento i = Acceso::Entrar(c, "ana", "mala");
            QCOMPARE(i.resultado, Resultado::Denegado);
            QCOMPARE(i.espera, segundos * 1000);
            m_ahora += segundos * 1000 - 1;
            i = Acceso::Entrar(c, "ANA", "corta");
            QCOMPARE(i.resultado, Resultado::Espera);
            QCOMPARE(i.espera, 1);
            m_ahora += 1;
        }
        QCOMPARE(Acceso::Entrar(c, "Ana", "corta").resultado, Resultado::Entra);
        QCOMPARE(Acceso::Espera(c, "ana"), 0);
        QCOMPARE(Acceso::Entrar(c, "ana", "mala").espera, 1000);
    }

    // The count is the store's: another connection (another workstation, the program started
    // again) sees it; another name does not wait. The store keeps the folded name, the count
    // and the time, never what was typed as the password.
    void enLaBasePorNombre()
    {
        AlmacenPrueba a(MotorPrueba());
        AgregarUsuario(a, "Ana", "clave de ana");
        AgregarUsuario(a, "luis", "clave de luis");
        Acceso::Entrar(a.Conexion(), "Ana", "mala");
        m_ahora += 1000;
        Acceso::Entrar(a.Conexion(), "Ana", "mala");
        m_ahora += 500;
        TConexion otra(QStringLiteral("otra-estacion"));
        Almacen::Abrir(otra, a.Ruta());
        QCOMPARE(Acceso::Espera(otra, "ANA"), 1500);
        QCOMPARE(Acceso::Espera(otra, "luis"), 0);
        QCOMPARE(Acceso::Entrar(otra, "luis", "clave de luis").resultado, Resultado::Entra);
        QCOMPARE(a.Valor("SELECT count(*) FROM AccesosFallidos").toInt(), 1);
        QCOMPARE(a.Valor("SELECT Usuario || ' ' || Fallos || ' ' || Ultimo FROM AccesosFallidos")
                     .toString(),
                 QString("ana 2 1700000001000"));
        // No name chosen is denied, and counts for nobody.
        QCOMPARE(Acceso::Entrar(otra, "", "mala").resultado, Resultado::Denegado);
        QCOMPARE(a.Valor("SELECT count(*) FROM AccesosFallidos").toInt(), 1);
    }

    // While the store cannot keep the count (the table gone under an open connection) the
    // program keeps it.
    void sinTabla()
    {
        AlmacenPrueba a(MotorPrueba());
        AgregarUsuario(a, "ana", "clave de ana");
        a.Ejecutar("DROP TABLE AccesosFallidos");
        QCOMPARE(Acceso::Entrar(a.Conexion(), "ana", "mala").espera, 1000);
        m_ahora += 1000;
        QCOMPARE(Acceso::Entrar(a.Conexion(), "ana", "mala").espera, 2000);
        m_ahora += 2000;
        QCOMPARE(Acceso::Entrar(a.Conexion(), "ana", "mala").espera, 4000);
        QCOMPARE(Acceso::Espera(a.Conexion(), "ana"), 4000);
    }

    // A store of version 1 made before the table gets it when it is opened.
    void baseAnteriorRecibeTabla()
    {
        AlmacenPrueba a(MotorPrueba(), 1);
        a.Ejecutar("DROP TABLE AccesosFallidos");
        AgregarUsuario(a, "ana", "clave de ana");
        TConexion otra(QStringLiteral("abre-de-nuevo"));
        Almacen::Abrir(otra, a.Ruta());
        QCOMPARE(a.Copias(1), 1);
        QCOMPARE(a.Valor("SELECT count(*) FROM AccesosFallidos").toInt(), 0);
        QCOMPARE(Acceso::Entrar(otra, "ana", "mala").espera, 1000);
        QCOMPARE(a.Valor("SELECT Fallos FROM AccesosFallidos").toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TstAcceso)
#include "tst_acceso.moc"
