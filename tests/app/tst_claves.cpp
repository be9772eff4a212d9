#include "app/Claves.h"

#include <QtTest>

class TstClaves : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void verificar_data()
    {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("intento");
        QTest::addColumn<bool>("esperado");
        QTest::newRow("vacía, vacía") << ""
                                      << "" << true;
        QTest::newRow("vacía, otra") << ""
                                     << "x" << false;
        QTest::newRow("correcta") << "Secreto#2024"
                                  << "Secreto#2024" << true;
        QTest::newRow("otras mayúsculas") << "Secreto#2024"
                                          << "secreto#2024" << false;
        QTest::newRow("un blanco de más") << "Secreto#2024"
                                          << "Secreto#2024 " << false;
        QTest::newRow("con acentos y eñe") << "contraseña ÁÉÍ"
                                           << "contraseña ÁÉÍ" << true;
        QTest::newRow("acento distinto") << "contraseña ÁÉÍ"
                                         << "contrasena AEI" << false;
    }

    void verificar()
    {
        QFETCH(QString, clave);
        QFETCH(QString, intento);
        QFETCH(bool, esperado);
        const QString hash = Claves::Cifrar(clave);
        QVERIFY(hash.startsWith(QLatin1String("$argon2id$")));
        QVERIFY(!hash.contains(clave) || clave.isEmpty());
        QCOMPARE(Claves::Verificar(hash, intento), esperado);
    }

    void dosCifradosDeUnaClaveDifieren()
    {
        const QString a = Claves::Cifrar(QStringLiteral("misma"));
        const QString b = Claves::Cifrar(QStringLiteral("misma"));
        QVERIFY(a != b);
        QVERIFY(Claves::Verificar(a, QStringLiteral("misma")));
        QVERIFY(Claves::Verificar(b, QStringLiteral("misma")));
    }

    void textoGuardadoNoValido_data()
    {
        QTest::addColumn<QString>("almacenada");
        const QString buena = Claves::Cifrar(QStringLiteral("clave"));
        QTest::newRow("vacío") << QString();
        QTest::newRow("la clave en claro") << "clave";
        QTest::newRow("parámetros sin sal") << "$argon2id$v=19$m=65536,t=2,p=1$";
        QTest::newRow("hash recortado") << buena.left(buena.size() - 5);
        QTest::newRow("hash con un carácter cambiado")
            << buena.left(buena.size() - 1) + (buena.endsWith(QLatin1Char('A')) ? "B" : "A");
        QTest::newRow("texto larguísimo") << QString(5000, QLatin1Char('$'));
        QTest::newRow("fuera de Latin-1") << QStringLiteral("$argon2id$€€€");
    }

    void textoGuardadoNoValido()
    {
        QFETCH(QString, almacenada);
        QVERIFY(!Claves::Verificar(almacenada, QStringLiteral("clave")));
    }
};

QTEST_GUILESS_MAIN(TstClaves)
#include "tst_claves.moc"
