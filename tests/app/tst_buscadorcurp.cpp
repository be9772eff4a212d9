#include "AlmacenPrueba.h"

#include "almacen/Sentencia.h"
#include "almacen/TConexion.h"
#include "app/BuscadorCurp.h"

#include <QtTest>

// The CURP rule of the imports (Curp or Curp_2, the first employee, blanks name no one),
// the same through the store's query and both preloads.
class TstBuscadorCurp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { FilasMotores(); }
    void init()
    {
        QFETCH_GLOBAL(QString, motor);
        SALTAR_SIN_SERVIDOR(motor);
    }

    void regla_data()
    {
        QTest::addColumn<QString>("curp");
        QTest::addColumn<qlonglong>("id"); // 0: no one
        QTest::addColumn<QString>("numEmp");
        QTest::newRow("Curp") << "AAAA800101HDFXXX01" << 1ll << "0000000001";
        QTest::newRow("otra caja") << "aaaa800101hdfxxx01" << 1ll << "0000000001";
        // Employee 2 holds it as Curp, employee 1 before it as Curp_2.
        QTest::newRow("Curp_2 de uno anterior") << "BBBB800101HDFXXX02" << 1ll << "0000000001";
        QTest::newRow("Curp de uno anterior") << "CCCC800101HDFXXX03" << 3ll << "";
        QTest::newRow("sólo Curp_2, dos veces") << "DDDD800101HDFXXX04" << 4ll << "0000000004";
        QTest::newRow("nadie") << "ZZZZ800101HDFXXX99" << 0ll << "";
        QTest::newRow("en blanco") << "  " << 0ll << "";
        QTest::newRow("vacía") << "" << 0ll << "";
        QTest::newRow("Ñ") << "ÑAAA800101HDFXXX05" << 6ll << "0000000006";
    }
    void regla()
    {
        QFETCH_GLOBAL(QString, motor);
        QFETCH(QString, curp);
        QFETCH(qlonglong, id);
        QFETCH(QString, numEmp);
        AlmacenPrueba almacen(motor);
        almacen.AgregarEmpleado("0000000001", "AAAA800101HDFXXX01", "BBBB800101HDFXXX02");
        almacen.AgregarEmpleado("0000000002", "bbbb800101hdfxxx02");
        almacen.AgregarEmpleado(QString(), "CCCC800101HDFXXX03");
        almacen.AgregarEmpleado("0000000004", "", "DDDD800101HDFXXX04");
        almacen.AgregarEmpleado("0000000005", "cccc800101hdfxxx03", "dddd800101hdfxxx04");
        almacen.AgregarEmpleado("0000000006", "ÑAAA800101HDFXXX05", "AAAA800101HDFXXX01");
        TConexion& base = almacen.Conexion();

        // Store query, preload with NumEmp, preload of the id alone.
        for (int modo = 0; modo < 3; ++modo) {
            BuscadorCurp buscador(base, modo != 2);
            if (modo > 0) buscador.Precargar(base);
            const QByteArray utf8 = curp.toUtf8();
            BuscadorCurp::Hallado h;
            const bool hallado =
                buscador.Buscar(std::string_view(utf8.constData(), size_t(utf8.size())), h);
            QCOMPARE(hallado ? h.id : 0, id);
            if (!hallado || modo == 2) continue;
            QCOMPARE(QString::fromUtf8(h.numEmp.data(), qsizetype(h.numEmp.size())), numEmp);
            QCOMPARE(h.numEmp.data() == nullptr, numEmp.isEmpty());
        }
    }

    // A preload of more keys than its thread's ring holds at once: of a key two employees
    // hold, in batches handed over far apart, the first still keeps it.
    void precargaGrande()
    {
        QFETCH_GLOBAL(QString, motor);
        AlmacenPrueba almacen(motor);
        TConexion& base = almacen.Conexion();
        const int n = 24000; // 48 000 keys: the ring (8 × 4 096) goes round
        const auto curp = [](int i) {
            return QStringLiteral("CURP%1").arg(i, 14, 10, QLatin1Char('0'));
        };
        base.IniciarGrupo();
        {
            Sentencia alta(base, QStringLiteral("INSERT INTO Empleados (NumEmp, Curp, Curp_2) "
                                                "VALUES (?, ?, ?)"));
            for (int i = 1; i <= n; ++i) {
                alta.Enlazar(0, QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')));
                alta.Enlazar(1, curp(i));
                // Employee i also holds, as Curp_2, the CURP of employee i + 20 000.
                alta.Enlazar(2, curp(i + 20000));
                alta.Ejecutar();
            }
        }
        base.ConfirmarGrupo();
        BuscadorCurp buscador(base);
        buscador.Precargar(base);
        for (int i : {1, 4096, 4097, 19999, 20000, 20001, 23999, 24000, 40000, 44000, 44001}) {
            const QByteArray utf8 = curp(i).toLower().toUtf8();
            BuscadorCurp::Hallado h;
            const bool hallado =
                buscador.Buscar(std::string_view(utf8.constData(), size_t(utf8.size())), h);
            const int id = i <= 20000 ? i : i - 20000 <= n ? i - 20000 : 0;
            QCOMPARE(hallado ? int(h.id) : 0, id);
            if (hallado)
                QCOMPARE(QString::fromUtf8(h.numEmp.data(), qsizetype(h.numEmp.size())),
                         QStringLiteral("%1").arg(id, 10, 10, QLatin1Char('0')));
        }
    }
};

QTEST_GUILESS_MAIN(TstBuscadorCurp)
#include "tst_buscadorcurp.moc"
