#include "AlmacenPrueba.h"

#include "almacen/LecturaAparte.h"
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

        // Store query, preload with NumEmp, preload of the id alone, preload with NumEmp read
        // in two halves (on a file: ids 1-3 and 4-6, each on a connection of its own).
        for (int modo = 0; modo < 4; ++modo) {
            BuscadorCurp buscador(base, modo != 2);
            BuscadorCurp::PartirDesde(modo == 3 ? 0 : BuscadorCurp::kPartirDesde);
            if (modo > 0) buscador.Precargar(base);
            BuscadorCurp::PartirDesde(BuscadorCurp::kPartirDesde);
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

    // Two reads of the file are one state of it only while nobody commits between them.
    void lecturaAparte()
    {
        QFETCH_GLOBAL(QString, motor);
        AlmacenPrueba almacen(motor);
        TConexion& base = almacen.Conexion();
        if (!base.EsArchivo()) {
            QVERIFY(!LecturaAparte::Para(base));
            return;
        }
        almacen.AgregarEmpleado("0000000001", "AAAA800101HDFXXX01");
        std::unique_ptr<LecturaAparte> aparte = LecturaAparte::Para(base);
        QVERIFY(aparte);
        QVERIFY(aparte->Abrir());
        Sentencia q = aparte->Preparar(QStringLiteral("SELECT count(*) FROM Empleados"));
        QVERIFY(q.Siguiente());
        QCOMPARE(q.Entero(0), 1);
        while (q.Siguiente()) {
        }
        // The connection's own reads change nothing.
        QCOMPARE(base.Valor(QStringLiteral("SELECT count(*) FROM Empleados")).toInt(), 1);
        QVERIFY(aparte->Igual());
        {
            TConexion otra(QStringLiteral("otra"));
            otra.Abrir(almacen.Ruta());
            otra.Ejecutar(QStringLiteral("UPDATE Empleados SET NumEmp = '0000000002'"));
        }
        QVERIFY(!aparte->Igual());
        // Inside a transaction of its own the connection's writes are not the file's yet.
        base.IniciarGrupo();
        QVERIFY(!LecturaAparte::Para(base));
        base.DeshacerGrupo();
        QVERIFY(LecturaAparte::Para(base));
    }
};

QTEST_GUILESS_MAIN(TstBuscadorCurp)
#include "tst_buscadorcurp.moc"
