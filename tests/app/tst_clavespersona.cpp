#include "app/ClavesPersona.h"

#include <QtTest>

// Check digits worked out by hand from the published rules and from published examples.
class TstClavesPersona : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void curp_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("valida") << "BOXW310820HNERXN09"
                                << "";
        QTest::newRow("digito cambiado") << "BOXW310820HNERXN08"
                                         << "El dígito verificador de la CURP debería ser 9.";
        QTest::newRow("corta") << "BOXW310820HNERXN0"
                               << "La CURP debe tener 18 caracteres y tiene 17.";
        QTest::newRow("mes trece") << "BOXW311320HNERXN09"
                                   << "La CURP no tiene la forma de una CURP.";
        QTest::newRow("sexo invalido") << "BOXW310820ZNERXN09"
                                       << "La CURP no tiene la forma de una CURP.";
        QTest::newRow("minusculas") << "boxw310820hnerxn09"
                                    << "La CURP no tiene la forma de una CURP.";
    }
    void curp()
    {
        QFETCH(QString, valor);
        QFETCH(QString, motivo);
        QCOMPARE(ClavesPersona::RevisarCurp(valor), motivo);
    }

    void rfc_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("valido") << "GODE561231GR8"
                                << "";
        QTest::newRow("digito cambiado") << "GODE561231GR9"
                                         << "El dígito verificador del RFC debería ser 8.";
        QTest::newRow("de doce") << "GOD561231GR8"
                                 << "El RFC de una persona debe tener 13 caracteres y tiene 12.";
        QTest::newRow("fecha imposible") << "GODE560231GR8"
                                         << "El RFC no tiene la forma de un RFC de persona.";
    }
    void rfc()
    {
        QFETCH(QString, valor);
        QFETCH(QString, motivo);
        QCOMPARE(ClavesPersona::RevisarRfc(valor), motivo);
    }

    void nss_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("motivo");
        // 1 2 3 4 5 6 7 8 9 0 with every second digit doubled: 1+4+3+8+5+3+7+7+9+0 = 47 → 3.
        QTest::newRow("valido") << "12345678903"
                                << "";
        QTest::newRow("digito cambiado") << "12345678904"
                                         << "El dígito verificador del NSS debería ser 3.";
        QTest::newRow("diez digitos") << "1234567890"
                                      << "El NSS debe tener 11 dígitos.";
        QTest::newRow("con letra") << "1234567890A"
                                   << "El NSS debe tener 11 dígitos.";
    }
    void nss()
    {
        QFETCH(QString, valor);
        QFETCH(QString, motivo);
        QCOMPARE(ClavesPersona::RevisarNss(valor), motivo);
    }
};

QTEST_GUILESS_MAIN(TstClavesPersona)
#include "tst_clavespersona.moc"
