#include "AlmacenPrueba.h"
#include "CliPrueba.h"
#include "LibrosPrueba.h"

#include "almacen/GrupoEscritura.h"
#include "almacen/Sentencia.h"
#include "almacen/TConexion.h"
#include "almacen/TurnoEscritura.h"
#include "app/Almacen.h"
#include "base/ErrorOperacion.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <sys/stat.h>
#include <thread>

namespace
{

constexpr int kEmpleados = 500;
// A load that is still running after this long has waited in vain: the test fails.
constexpr qint64 kTopeMs = 60000;

QAtomicInt g_conexiones;

QString NumEmp(int i)
{
    return QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0'));
}

QString Curp(int i)
{
    return QStringLiteral("CURP%1").arg(i, 14, 10, QLatin1Char('0'));
}

void AgregarEmpleados(AlmacenPrueba& almacen)
{
    almacen.Conexion().IniciarGrupo();
    for (int i = 1; i <= kEmpleados; ++i)
        almacen.AgregarEmpleado(NumEmp(i), Curp(i));
    almacen.Conexion().ConfirmarGrupo();
}

qint64 NuevoPeriodo(AlmacenPrueba& almacen)
{
    almacen.Ejecutar(QStringLiteral("INSERT INTO Bimestres (Anio, Bimestre) VALUES (2024, 1)"));
    return almacen.Conexion().UltimoId();
}

qint64 Contar(AlmacenPrueba& almacen, qint64 periodo)
{
    return almacen
        .Valor(QStringLiteral("SELECT count(*) FROM EmpleadosBim WHERE IdBimestre = ?"), {periodo})
        .toLongLong();
}

// A bulk load on a connection and a thread of its own, in the groups of the import loop,
// for as long as seguir() says: one amount row a row, through the bulk statements the
// imports use. With a direction it also changes an employee a row, as the employee data
// and terminations loads do (from the last one down, or from the first one up: on the
// server its row locks then cross those of a change to all employees, or of a load going
// the other way). With a pause a row its rows come slower than the store writes them (a
// large sheet read meanwhile), so that its groups end by time.
class Carga
{
public:
    Carga(const QString& ruta, qint64 periodo, int sentido = 0,
          std::chrono::microseconds pausa = {})
        : m_ruta(ruta), m_periodo(periodo), m_sentido(sentido), m_pausa(pausa)
    {
    }
    ~Carga() { Parar(); }

    void Empezar(std::function<bool(const Carga&)> seguir)
    {
        m_seguir = std::move(seguir);
        m_hilo = std::thread([this] { Correr(); });
    }
    // Ends the load after its current row and waits for it.
    void Parar()
    {
        m_parar = true;
        if (m_hilo.joinable()) m_hilo.join();
    }
    qint64 Filas() const { return m_filas; }
    bool Terminada() const { return m_terminada; }
    // True when it ran out of time rather than being stopped.
    bool AlTope() const { return m_alTope; }
    QString Error() const { return m_error; }
    // Waits until it has written n rows or ended.
    bool EsperarFilas(qint64 n) const
    {
        return QTest::qWaitFor([&] { return m_filas >= n || m_terminada; }, int(kTopeMs));
    }

private:
    void Correr()
    {
        try {
            TConexion base(QStringLiteral("carga-%1").arg(g_conexiones.fetchAndAddRelaxed(1)));
            Almacen::Abrir(base, m_ruta);
            Sentencia insertar(base, QStringLiteral("INSERT INTO EmpleadosBim (IdBimestre, NumEmp, "
                                                    "Ahorro_ST, CURP) VALUES (?, ?, ?, ?)"));
            Sentencia cambiar(
                base, QStringLiteral("UPDATE Empleados SET ImpAhoSol = ? WHERE IdEmpleado = ?"));
            QElapsedTimer reloj;
            reloj.start();
            GrupoEscritura grupo(base);
            while (!m_parar && m_seguir(*this)) {
                if (reloj.elapsed() > kTopeMs) {
                    m_alTope = true;
                    break;
                }
                const int paso = int(m_filas % kEmpleados);
                const int empleado = m_sentido < 0 ? kEmpleados - paso : paso + 1;
                insertar.Enlazar(0, m_periodo);
                insertar.Enlazar(1, NumEmp(empleado));
                insertar.Enlazar(2, double(m_filas % 997) + 0.25);
                insertar.Enlazar(3, Curp(empleado));
                insertar.Ejecutar();
                if (m_sentido) {
                    cambiar.Enlazar(0, double(m_filas));
                    cambiar.Enlazar(1, qint64(empleado));
                    cambiar.Ejecutar();
                }
                if (m_pausa.count()) std::this_thread::sleep_for(m_pausa);
                grupo.Fila();
                ++m_filas;
            }
            grupo.Terminar();
        } catch (const ErrorOperacion& e) {
            m_error = e.Mensaje();
        }
        m_terminada = true;
    }

    const QString m_ruta;
    const qint64 m_periodo;
    const int m_sentido;
    const std::chrono::microseconds m_pausa;
    std::function<bool(const Carga&)> m_seguir;
    std::thread m_hilo;
    std::atomic<qint64> m_filas{0};
    std::atomic<bool> m_parar{false};
    std::atomic<bool> m_terminada{false};
    bool m_alTope = false;
    QString m_error;
};

enum class Escritor { Periodo, ElegirTodos, Guardar, OtraCarga };

} // namespace

Q_DECLARE_METATYPE(Escritor)

class TstGrupoEscritura : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { FilasMotores(); }

    void init()
    {
        QFETCH_GLOBAL(QString, motor);
        SALTAR_SIN_SERVIDOR(motor);
    }

    // While a load commits group after group, another writer (another program, or another
    // connection of this one, as a window's save) gets in between two groups: it ends while
    // the load still runs, and neither loses a row.
    void escritorEntraEntreGrupos_data()
    {
        QTest::addColumn<Escritor>("escritor");
        QTest::newRow("periodo, otro programa") << Escritor::Periodo;
        QTest::newRow("elegir todos, otro programa") << Escritor::ElegirTodos;
        QTest::newRow("guardar un empleado, otra conexión") << Escritor::Guardar;
        QTest::newRow("otra carga, otro programa") << Escritor::OtraCarga;
    }

    void escritorEntraEntreGrupos()
    {
        QFETCH(Escritor, escritor);
        AlmacenPrueba almacen(MotorPrueba());
        AgregarEmpleados(almacen);
        const qint64 periodo = NuevoPeriodo(almacen);
        const qint64 otroPeriodo = NuevoPeriodo(almacen);
        const QString libro = almacen.Carpeta() + QStringLiteral("/otra.xlsx");
        QList<QVariantList> filas{{QStringLiteral("CURP"), QStringLiteral("Importe")}};
        for (int i = 1; i <= 3000; ++i)
            filas.append({Curp(i % kEmpleados + 1), 10.5});
        CrearLibro(libro, {{QStringLiteral("Hoja1"), filas}});

        Carga carga(almacen.Ruta(), periodo, -1, std::chrono::microseconds(200));
        carga.Empezar([](const Carga&) { return true; });
        QVERIFY(carga.EsperarFilas(1000)); // some groups are committed
        QVERIFY2(!carga.Terminada(), qPrintable(carga.Error()));

        const QString base = almacen.Ruta();
        ResultadoCli r;
        QString error;
        switch (escritor) {
        case Escritor::Periodo:
            r = CorrerCli(
                {"--base", base, "periodo", "voluntarias", "--anio", "2031", "--bimestre", "2"});
            break;
        case Escritor::ElegirTodos:
            r = CorrerCli({"--base", base, "elegir", "todos"});
            break;
        case Escritor::OtraCarga:
            r = CorrerCli({"--base", base, "importar", "voluntarias", "--periodo",
                           QString::number(otroPeriodo), libro});
            break;
        case Escritor::Guardar:
            try {
                almacen.Ejecutar(QStringLiteral(
                    "UPDATE Empleados SET Nombres = 'GUARDADO' WHERE IdEmpleado = 7"));
                r.codigo = 0;
            } catch (const ErrorOperacion& e) {
                r.codigo = 1;
                r.errores = e.Mensaje().toUtf8();
            }
            break;
        }
        const bool cargando = !carga.Terminada();
        carga.Parar();
        QVERIFY2(carga.Error().isEmpty(), qPrintable(carga.Error()));
        QVERIFY2(r.codigo == 0, r.errores.constData());
        QVERIFY2(cargando && !carga.AlTope(), "la carga terminó antes que el otro escritor");
        QCOMPARE(Contar(almacen, periodo), carga.Filas());

        switch (escritor) {
        case Escritor::Periodo:
            QCOMPARE(almacen.Valor("SELECT count(*) FROM Bimestres WHERE Anio = 2031").toInt(), 1);
            break;
        case Escritor::ElegirTodos:
            QCOMPARE(almacen.Elegidos(), QString(kEmpleados, QLatin1Char('1')));
            break;
        case Escritor::OtraCarga:
            QCOMPARE(Contar(almacen, otroPeriodo), 3000);
            break;
        case Escritor::Guardar:
            QCOMPARE(almacen.Valor("SELECT Nombres FROM Empleados WHERE IdEmpleado = 7").toString(),
                     QStringLiteral("GUARDADO"));
            break;
        }
    }

    // Writers of other programs are seen through a file beside the store, made by the first
    // one that waits: it gets the store's rights whatever the umask, and a link planted at
    // its name is not followed (nothing is written where it points); writers of the same
    // program still take turns.
    void archivoDeTurnos_data()
    {
        QTest::addColumn<bool>("enlace");
        QTest::newRow("con los permisos de la base") << false;
        QTest::newRow("un enlace plantado no se sigue") << true;
    }

    void archivoDeTurnos()
    {
        QFETCH(bool, enlace);
        AlmacenPrueba almacen(MotorPrueba());
        if (almacen.EsPostgres()) QSKIP("El servidor hace los turnos por sí mismo");
        AgregarEmpleados(almacen);
        const qint64 periodo = NuevoPeriodo(almacen);
        const QString turnos = TurnoEscritura::Archivo(almacen.Ruta());
        const QString ajeno = almacen.Carpeta() + QStringLiteral("/ajeno");
        const QByteArray contenido("de otro usuario, sin tocar");
        const QFileDevice::Permissions permisos = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                  QFileDevice::ReadUser | QFileDevice::WriteUser;
        QVERIFY(QFile::setPermissions(almacen.Ruta(), permisos));
        if (enlace) {
            QFile f(ajeno);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contenido);
            f.close();
            QVERIFY(QFile::link(ajeno, turnos));
        }

        const mode_t antes = ::umask(022);
        Carga carga(almacen.Ruta(), periodo, 0, std::chrono::microseconds(200));
        carga.Empezar([](const Carga&) { return true; });
        QVERIFY(carga.EsperarFilas(500));
        QString error;
        try {
            almacen.Ejecutar(QStringLiteral("UPDATE Empleados SET Nombres = 'GUARDADO'"));
        } catch (const ErrorOperacion& e) {
            error = e.Mensaje();
        }
        const bool cargando = !carga.Terminada();
        carga.Parar();
        ::umask(antes);
        QVERIFY2(error.isEmpty() && carga.Error().isEmpty(), qPrintable(error + carga.Error()));
        QVERIFY(cargando);

        if (enlace) {
            QVERIFY(QFileInfo(turnos).isSymLink());
            QFile f(ajeno);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), contenido);
        } else {
            QVERIFY(QFileInfo::exists(turnos));
            QCOMPARE(QFileInfo(turnos).permissions(), permisos);
        }
    }

    // Four loads into four periods at once take turns: each goes on until every other one
    // has written several groups beside it, and all of them finish with all their rows.
    void cuatroCargasALaVez_data()
    {
        QTest::addColumn<bool>("cambianEmpleados");
        QTest::newRow("aportaciones") << false;
        QTest::newRow("cambiando empleados en sentidos opuestos") << true;
    }

    void cuatroCargasALaVez()
    {
        QFETCH(bool, cambianEmpleados);
        AlmacenPrueba almacen(MotorPrueba());
        AgregarEmpleados(almacen);
        constexpr int kCargas = 4;
        constexpr qint64 kFilas = 3000;
        std::array<qint64, kCargas> periodos;
        std::array<std::unique_ptr<Carga>, kCargas> cargas;
        for (int i = 0; i < kCargas; ++i) {
            periodos[i] = NuevoPeriodo(almacen);
            cargas[i] = std::make_unique<Carga>(almacen.Ruta(), periodos[i],
                                                cambianEmpleados ? (i % 2 ? 1 : -1) : 0);
        }
        auto otrasAvanzaron = [&](const Carga& esta) {
            for (const auto& c : cargas)
                if (c.get() != &esta && !c->Terminada() && c->Filas() < kFilas) return false;
            return true;
        };
        for (auto& c : cargas)
            c->Empezar(
                [&](const Carga& esta) { return esta.Filas() < kFilas || !otrasAvanzaron(esta); });
        for (auto& c : cargas)
            QVERIFY(QTest::qWaitFor([&] { return c->Terminada(); }, int(kTopeMs) + 10000));
        for (int i = 0; i < kCargas; ++i) {
            QVERIFY2(cargas[i]->Error().isEmpty(), qPrintable(cargas[i]->Error()));
            QVERIFY(!cargas[i]->AlTope());
            QCOMPARE(Contar(almacen, periodos[i]), cargas[i]->Filas());
        }
    }

    // Loads run on threads of their own one after another; a thread's store connections
    // work whatever thread ran before it.
    void conexionesEnHilosSucesivos()
    {
        AlmacenPrueba almacen(MotorPrueba());
        for (int i = 0; i < 4; ++i) {
            QString error;
            qsizetype columnas = 0;
            std::thread hilo([&] {
                try {
                    TConexion base(QStringLiteral("hilo-%1").arg(i));
                    Almacen::Abrir(base, almacen.Ruta());
                    columnas = base.Estructura(QStringLiteral("Empleados")).size();
                } catch (const ErrorOperacion& e) {
                    error = e.Mensaje();
                }
            });
            hilo.join();
            QVERIFY2(error.isEmpty(), qPrintable(QStringLiteral("hilo %1: %2").arg(i).arg(error)));
            QVERIFY(columnas > 20);
        }
    }

    // A write lock held without a break (a transaction that does not end) still turns
    // another writer away after the busy timeout, saying so, and it writes nothing.
    void bloqueoSostenidoRechaza()
    {
        AlmacenPrueba almacen(MotorPrueba());
        if (almacen.EsPostgres()) QSKIP("El servidor hace esperar a quien escribe sin límite");
        almacen.Conexion().IniciarGrupo();
        almacen.Ejecutar(QStringLiteral("INSERT INTO Bimestres (Anio, Bimestre) VALUES (2024, 1)"));
        const ResultadoCli r = CorrerCli({"--base", almacen.Ruta(), "periodo", "voluntarias",
                                          "--anio", "2031", "--bimestre", "2"});
        almacen.Conexion().ConfirmarGrupo();
        QCOMPARE(r.codigo, 1);
        QVERIFY2(r.errores.startsWith("La base de datos está bloqueada por otro programa"),
                 r.errores.constData());
        QCOMPARE(almacen.Valor("SELECT count(*) FROM Bimestres").toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TstGrupoEscritura)
#include "tst_grupoescritura.moc"
