/*
 * Runs the period comparison against a test store and checks its text lines, its history and its
 * refusal of an unknown period. Before each test row, init fills the store with five employees and
 * three voluntary periods, and a test may add periods of its own. Comparar reads the store and
 * returns a ComparacionPeriodos; the threshold is not given there but later, to Lineas or Cambios,
 * so one comparison can serve several thresholds. The expected totals rest on the amounts written
 * in init: change one and the lines must be worked out again.
 */
#include "AlmacenPrueba.h"

#include "almacen/TConexion.h"
#include "base/ErrorOperacion.h"
#include "caminos/ComparacionPeriodos.h"
#include "extemporaneas/PagosExtemporaneos.h"
#include "voluntarias/AportacionesVoluntarias.h"

#include <QtTest>
#include <memory>

// A period beside the previous one of the same road, on three voluntary periods recorded out
// of order: 2026-5 (id 1), 2027-1 (id 2), 2026-6 (id 3).
class TstComparacionPeriodos : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AlmacenPrueba> m_base;

    // Pads the number to ten digits, so 1 becomes "0000000001". init registers the employees in
    // the same form; the two must agree for a row to be matched with its name.
    void Fila(qint64 periodo, int empleado, double importe)
    {
        m_base->Ejecutar(
            "INSERT INTO EmpleadosBim (IdBimestre, NumEmp, Ahorro_ST, CURP) VALUES "
            "(?, ?, ?, '')",
            {periodo, QStringLiteral("%1").arg(empleado, 10, 10, QLatin1Char('0')), importe});
    }

private Q_SLOTS:
    // Global data: the whole set of tests runs once for each row added here. The rows need a
    // column called "motor", which init fetches by that name.
    void initTestCase_data() { FilasMotores(); }
    void init()
    {
        QFETCH_GLOBAL(QString, motor);
        SALTAR_SIN_SERVIDOR(motor);
        m_base = std::make_unique<AlmacenPrueba>(motor);
        const char* nombres[] = {"ANA", "BETO", "CARLA", "DANIEL", "ELENA"};
        // Employee 1 is ANA with CURP1, and so on to 5, ELENA. The limit must stay equal to the
        // number of names, since the index is i - 1.
        for (int i = 1; i <= 5; ++i)
            m_base->AgregarEmpleado(QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')),
                                    QStringLiteral("CURP%1").arg(i), {}, nombres[i - 1],
                                    QStringLiteral("PEREZ"));
        // The ids are given by hand so that their order disagrees with the calendar. For id 3, a
        // search by id would find 2, which is 2027-1 and comes later; the right answer is id 1.
        m_base->Ejecutar("INSERT INTO Bimestres (IdBimestre, Anio, Bimestre) VALUES (1, 2026, 5), "
                         "(2, 2027, 1), (3, 2026, 6)");
        // 2026-5: four employees.
        Fila(1, 1, 100);
        Fila(1, 2, 200);
        Fila(1, 3, 300);
        Fila(1, 4, 400);
        // 2026-6: 1 the same, 2 up 31 %, 3 up 29 %, 4 gone, 5 new.
        Fila(3, 1, 100);
        // (262 - 200) / 200 is 31 % and (387 - 300) / 300 is 29 %, one on each side of the 30 %
        // threshold.
        Fila(3, 2, 262);
        Fila(3, 3, 387);
        Fila(3, 5, 50);
        // 2027-1: 1 up 50 % over 2026-6, 2 the same; 3 and 5 gone.
        Fila(2, 1, 150);
        Fila(2, 2, 262);
    }
    void cleanup() { m_base.reset(); }

    // The previous period is the one before by year and period, not by id; a change of
    // exactly the threshold is not "more than" it.
    void lineas_data()
    {
        QTest::addColumn<qint64>("periodo");
        QTest::addColumn<double>("umbral");
        QTest::addColumn<QStringList>("esperadas");
        // After the id, year and period come the number of employees and the total: 100 + 262 +
        // 387 + 50 = 799.00 for four. A NUEVO line leaves the earlier amount and the percentage
        // blank, an AUSENTE line the later amount and the percentage.
        const QStringList periodos1y3{"PERIODO\tactual\t3\t2026\t6\t4\t799.00",
                                      "PERIODO\tanterior\t1\t2026\t5\t4\t1000.00",
                                      "NUEVO\t0000000005\tCURP5\tELENA PEREZ\t\t50.00\t",
                                      "AUSENTE\t0000000004\tCURP4\tDANIEL PEREZ\t400.00\t\t"};
        // Kept apart from the lines above because the CAMBIO lines go between the two. The history
        // runs from oldest to newest and stops at the period compared, so 2027-1 is not in it.
        const QStringList historia1y3{"HISTORIA\t1\t2026\t5\t4\t1000.00",
                                      "HISTORIA\t3\t2026\t6\t4\t799.00"};
        QTest::newRow("30 %: 31 sí, 29 no")
            << qint64(3) << 30.0
            << periodos1y3 +
                   QStringList{"CAMBIO\t0000000002\tCURP2\tBETO PEREZ\t200.00\t262.00\t31.0"} +
                   historia1y3;
        QTest::newRow("28 %: los dos")
            << qint64(3) << 28.0
            << periodos1y3 +
                   QStringList{"CAMBIO\t0000000002\tCURP2\tBETO PEREZ\t200.00\t262.00\t31.0",
                               "CAMBIO\t0000000003\tCURP3\tCARLA PEREZ\t300.00\t387.00\t29.0"} +
                   historia1y3;
        // Employee 2 rose by exactly 31 %, which does not pass a threshold of 31, so no CAMBIO
        // line is left.
        QTest::newRow("31 %: ninguno") << qint64(3) << 31.0 << periodos1y3 + historia1y3;
        // Id 2 is compared with id 3. Employee 1 goes from 100 to 150, a rise of 50 %; employee 2
        // stays at 262 and gets no line.
        QTest::newRow("el último")
            << qint64(2) << 30.0
            << QStringList{"PERIODO\tactual\t2\t2027\t1\t2\t412.00",
                           "PERIODO\tanterior\t3\t2026\t6\t4\t799.00",
                           "AUSENTE\t0000000003\tCURP3\tCARLA PEREZ\t387.00\t\t",
                           "AUSENTE\t0000000005\tCURP5\tELENA PEREZ\t50.00\t\t",
                           "CAMBIO\t0000000001\tCURP1\tANA PEREZ\t100.00\t150.00\t50.0"} +
                   historia1y3 + QStringList{"HISTORIA\t2\t2027\t1\t2\t412.00"};
        // With nothing before it there is no "anterior" line, and the four employees all count as
        // new.
        QTest::newRow("el primero, sin anterior")
            << qint64(1) << 30.0
            << QStringList{"PERIODO\tactual\t1\t2026\t5\t4\t1000.00",
                           "NUEVO\t0000000001\tCURP1\tANA PEREZ\t\t100.00\t",
                           "NUEVO\t0000000002\tCURP2\tBETO PEREZ\t\t200.00\t",
                           "NUEVO\t0000000003\tCURP3\tCARLA PEREZ\t\t300.00\t",
                           "NUEVO\t0000000004\tCURP4\tDANIEL PEREZ\t\t400.00\t",
                           "HISTORIA\t1\t2026\t5\t4\t1000.00"};
    }
    void lineas()
    {
        QFETCH(qint64, periodo);
        QFETCH(double, umbral);
        QFETCH(QStringList, esperadas);
        const ComparacionPeriodos c =
            AportacionesVoluntarias::Comparar(m_base->Conexion(), periodo);
        // Compares the whole list, so a line too many, a missing one or a different order fails as
        // well as a wrong amount.
        QCOMPARE(c.Lineas(umbral), esperadas);
    }

    // Twelve periods at most, the last the one compared; an unknown period is refused.
    void historiaYPeriodoDesconocido()
    {
        // Six periods to a year: b = 1 gives 2030-1, b = 7 gives 2031-1 and b = 14 gives 2032-2.
        // They get no employee rows, yet still count as periods.
        for (int b = 1; b <= 14; ++b)
            m_base->Ejecutar("INSERT INTO Bimestres (IdBimestre, Anio, Bimestre) VALUES (?, ?, ?)",
                             {qint64(100 + b), 2030 + (b - 1) / 6, (b - 1) % 6 + 1});
        const ComparacionPeriodos c = AportacionesVoluntarias::Comparar(m_base->Conexion(), 114);
        // Seventeen periods exist by now, three from init and fourteen from the loop. The last
        // twelve up to 114 begin at 103.
        QCOMPARE(c.Historia().size(), 12);
        QCOMPARE(c.Historia().first().id, qint64(103));
        QCOMPARE(c.Historia().last().id, qint64(114));
        QCOMPARE(c.Anterior()->id, qint64(113));
        // Id 99 is in neither group of periods, so the comparison must throw instead of returning
        // an empty result.
        QVERIFY_THROWS_EXCEPTION(ErrorOperacion,
                                 AportacionesVoluntarias::Comparar(m_base->Conexion(), 99));
    }

    // Late payments compare the amounts of the file in the mode asked.
    void extemporaneasPorModo()
    {
        m_base->Ejecutar("INSERT INTO BimestresExt (IdBimestre, Anio, Bimestre) VALUES (1, 2026, "
                         "5), (2, 2026, 6)");
        // The two rows differ only in Vivienda, 10 against 20, so a change can come from that
        // column alone.
        m_base->Ejecutar(
            "INSERT INTO EmpleadosBimExt (IdBimestre, NumEmp, SueldoBas, PagosFijos, ImporteSol, "
            "Vivienda) VALUES (1, '0000000001', 100, 0, 0, 10), (2, '0000000001', 100, 0, 0, 20)");
        const ComparacionPeriodos sueldo =
            PagosExtemporaneos::Comparar(m_base->Conexion(), 2, ModoVivienda::SinVivienda);
        // Without housing the two periods hold equal amounts, so nothing passes the threshold.
        QVERIFY(sueldo.Cambios(30).isEmpty());
        QCOMPARE(sueldo.Actual().centavos, qint64(20000));
        const ComparacionPeriodos vivienda =
            PagosExtemporaneos::Comparar(m_base->Conexion(), 2, ModoVivienda::SoloVivienda);
        // Housing alone goes from 10 to 20, a rise of 100 %, well over 30. The earlier total is
        // held in whole cents: 10.00 is 1000.
        QCOMPARE(vivienda.Cambios(30).size(), 1);
        QCOMPARE(vivienda.Anterior()->centavos, qint64(1000));
    }
};

// No widgets are used, so an application without a GUI is enough. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TstComparacionPeriodos)
#include "tst_comparacionperiodos.moc"
