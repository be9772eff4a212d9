#include "almacen/IndiceNocase.h"

#include <QTest>

#include <string>
#include <vector>

// The in-memory keys of the bulk loads must match exactly as the store's NOCASE columns do.
class TstIndiceNocase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void comparaComoLaBase_data()
    {
        QTest::addColumn<QByteArray>("guardada");
        QTest::addColumn<QByteArray>("buscada");
        QTest::addColumn<bool>("encuentra");
        QTest::newRow("igual") << QByteArray("GAXJ800101HDFRRN01")
                               << QByteArray("GAXJ800101HDFRRN01") << true;
        QTest::newRow("minusculas ASCII")
            << QByteArray("GAXJ800101HDFRRN01") << QByteArray("gaxj800101hdfrrn01") << true;
        QTest::newRow("letra no ASCII distingue")
            << QByteArray("PEÑA") << QByteArray("peña") << false;
        QTest::newRow("letra no ASCII igual") << QByteArray("PEÑA") << QByteArray("peÑa") << true;
        QTest::newRow("blanco al final cuenta") << QByteArray("ABC") << QByteArray("ABC ") << false;
        QTest::newRow("vacia") << QByteArray("") << QByteArray("") << true;
        QTest::newRow("larga") << QByteArray(100, 'X') << QByteArray(100, 'x') << true;
        QTest::newRow("larga distinta") << QByteArray(100, 'X') << QByteArray(99, 'x') << false;
    }
    void comparaComoLaBase()
    {
        QFETCH(QByteArray, guardada);
        QFETCH(QByteArray, buscada);
        QFETCH(bool, encuentra);
        IndiceNocase indice;
        indice.Agregar(guardada.toStdString(), 7);
        QCOMPARE(indice.Buscar(buscada.toStdString()) == 7, encuentra);
        // Kept first and indexed after, the same.
        IndiceNocase anotado;
        anotado.Anotar(guardada.toStdString(), 7);
        anotado.Indexar();
        QCOMPARE(anotado.Buscar(buscada.toStdString()) == 7, encuentra);
    }

    // Kept and indexed after: of equal keys the first kept keeps its number, each key once.
    void anotadasPrimeraGana()
    {
        IndiceNocase indice;
        const uint32_t n = 100000;
        for (uint32_t i = 0; i < n; ++i) {
            indice.Anotar("CLAVE" + std::to_string(i), i);
            if (i % 7 == 0) indice.Anotar("clave" + std::to_string(i), n + i);
        }
        indice.Anotar("Clave0", 2 * n);
        indice.Indexar();
        QCOMPARE(indice.Tamano(), size_t(n));
        for (uint32_t i = 0; i < n; ++i)
            QCOMPARE(indice.Buscar("Clave" + std::to_string(i)), i);
        QCOMPARE(indice.Buscar("CLAVE" + std::to_string(n)), IndiceNocase::kNinguno);
        IndiceNocase vacio;
        vacio.Indexar();
        QCOMPARE(vacio.Buscar("CLAVE0"), IndiceNocase::kNinguno);
    }

    // Every byte value in every place of a word and of the tail: only ASCII letters fold.
    void cadaByteEnCadaLugar()
    {
        IndiceNocase indice;
        std::vector<std::string> claves;
        for (size_t lugar = 0; lugar < 11; ++lugar)
            for (int b = 0; b < 256; ++b) {
                std::string clave(11, '-');
                clave[lugar] = char(b);
                indice.Agregar(clave, uint32_t(claves.size()));
                claves.push_back(clave);
            }
        // 'A' to 'Z' are the same keys as 'a' to 'z'; the key of dashes alone is one.
        QCOMPARE(indice.Tamano(), size_t(11 * (256 - 26 - 1) + 1));
        for (uint32_t i = 0; i < claves.size(); ++i) {
            std::string otra = claves[i];
            for (char& c : otra)
                if (c >= 'a' && c <= 'z')
                    c = char(c - 32);
                else if (c >= 'A' && c <= 'Z')
                    c = char(c + 32);
            const uint32_t primera = indice.Buscar(claves[i]);
            QCOMPARE(indice.Buscar(otra), primera);
            const size_t lugar = i / 256;
            const uchar b = uchar(claves[i][lugar]);
            QCOMPARE(primera == i, !(b >= 'a' && b <= 'z') && !(b == '-' && lugar > 0));
        }
    }

    // Of equal keys the first keeps its number, also across the table's growth.
    void primeraGanaAlCrecer()
    {
        IndiceNocase indice;
        const uint32_t n = 100000;
        for (uint32_t i = 0; i < n; ++i)
            QVERIFY(indice.Agregar("CLAVE" + std::to_string(i), i));
        for (uint32_t i = 0; i < n; i += 7)
            QVERIFY(!indice.Agregar("clave" + std::to_string(i), n + i));
        QCOMPARE(indice.Tamano(), size_t(n));
        for (uint32_t i = 0; i < n; i += 3)
            QCOMPARE(indice.Buscar("Clave" + std::to_string(i)), i);
        QCOMPARE(indice.Buscar("CLAVE" + std::to_string(n)), IndiceNocase::kNinguno);
    }
};

QTEST_GUILESS_MAIN(TstIndiceNocase)
#include "tst_indicenocase.moc"
