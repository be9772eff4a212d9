#include "AlmacenPrueba.h"
#include "LibrosPrueba.h"
#include "ZipMemoria.h"

#include "almacen/Sentencia.h"
#include "almacen/TConexion.h"
#include "base/ErrorOperacion.h"
#include "caminos/CargaEnCurso.h"
#include "caminos/ImportarHoja.h"
#include "xlsx/HojaExcel.h"
#include "xlsx/LibroExcel.h"
#include "xlsx/LimitesLibro.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <limits>

// The loop every import shares, with the rows read on a thread of their own (as for a large
// sheet) and in place (as for a small one): the same rows, in the sheet's order, and the same
// rows kept when a load stops.
class TstImportarHoja : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    static constexpr int kFilas = 20000; // far more than the rows read ahead

    // Row r (2 to kFilas + 1) holds "K<r>", r * 1.5 and "C<r>"; the rows in malas hold a text
    // in the number column.
    QString Libro(const QString& nombre, const QList<int>& malas = {})
    {
        const QString ruta = m_dir.filePath(nombre);
        QList<QVariantList> filas{{"Clave", "Numero", "Texto"}};
        for (int r = 2; r <= kFilas + 1; ++r)
            filas << QVariantList{QStringLiteral("K%1").arg(r),
                                  malas.contains(r) ? QVariant("no es número") : QVariant(r * 1.5),
                                  QStringLiteral("C%1").arg(r)};
        CrearLibro(ruta, {{"Hoja1", filas}});
        return ruta;
    }

    static LimitesLibro Limites()
    {
        QFETCH_GLOBAL(bool, enHilo);
        LimitesLibro limites;
        limites.adelanto = enHilo ? 0 : std::numeric_limits<qint64>::max();
        return limites;
    }

    // Values 0 to 2, bound at the same places.
    static void Leer(const HojaExcel& h, FilaLeida& fila)
    {
        fila.TomarCelda(0, h, 0);
        fila.TomarReal(1, h.Numero(1));
        fila.TomarCelda(2, h, 2);
    }

    // Loads the sheet into EmpleadosBim; escribir may skip or stop a row. Returns the error.
    // Unless contar, what stayed is the loop's own count.
    static QString Cargar(AlmacenPrueba& almacen, const QString& ruta,
                          const std::function<bool(const FilaLeida&)>& antes = {},
                          bool contar = true)
    {
        TConexion& base = almacen.Conexion();
        Sentencia insertar(base, QStringLiteral("INSERT INTO EmpleadosBim (IdBimestre, NumEmp, "
                                                "Ahorro_ST, CURP) VALUES (1, ?, ?, ?)"));
        ConteoGuardadas conteo{
            [&] {
                return almacen.Valor(QStringLiteral("SELECT count(*) FROM EmpleadosBim"))
                    .toLongLong();
            },
            QStringLiteral("filas"), QStringLiteral("fila"), QStringLiteral("guardadas")};
        if (!contar) conteo.contar = nullptr;
        try {
            LibroExcel libro(ruta, Limites());
            auto hoja = libro.AbrirHoja(QStringLiteral("Hoja1"));
            CargaEnCurso carga(base, Camino::Voluntarias, 1, *hoja, {});
            RecorrerHoja(
                base, *hoja, carga, {}, Leer,
                [&](const FilaLeida& fila) {
                    if (antes && !antes(fila)) return false;
                    fila.Exigir();
                    for (int i = 0; i < 3; ++i)
                        fila.Enlazar(insertar, i, i);
                    insertar.Ejecutar();
                    return true;
                },
                conteo);
        } catch (const ErrorOperacion& e) {
            return e.Mensaje();
        }
        return {};
    }

    // The sheet rows the store holds, in the order they were written.
    static QList<int> Guardadas(AlmacenPrueba& almacen)
    {
        QList<int> filas;
        Sentencia q(
            almacen.Conexion(),
            QStringLiteral("SELECT NumEmp, Ahorro_ST, CURP FROM EmpleadosBim ORDER BY rowid"));
        while (q.Siguiente()) {
            const int r =
                QString::fromUtf8(q.Utf8(0).data(), qsizetype(q.Utf8(0).size())).mid(1).toInt();
            // Each value went to its own column.
            if (q.Real(1) != r * 1.5 || QByteArray(q.Utf8(2).data(), qsizetype(q.Utf8(2).size())) !=
                                            QByteArrayLiteral("C") + QByteArray::number(r))
                return {-1};
            filas << r;
        }
        return filas;
    }

    static QList<int> Rango(int desde, int hasta)
    {
        QList<int> filas;
        for (int r = desde; r <= hasta; ++r)
            filas << r;
        return filas;
    }

private Q_SLOTS:
    void initTestCase_data()
    {
        QTest::addColumn<bool>("enHilo");
        QTest::newRow("en hilo") << true;
        QTest::newRow("en lugar") << false;
    }

    void filasEnOrden()
    {
        AlmacenPrueba almacen;
        QList<int> vistas;
        QCOMPARE(Cargar(almacen, Libro("buenas.xlsx"),
                        [&](const FilaLeida& fila) {
                            vistas << fila.Fila();
                            return true;
                        }),
                 QString());
        QCOMPARE(vistas, Rango(2, kFilas + 1));
        QCOMPARE(Guardadas(almacen), Rango(2, kFilas + 1));
    }

    // A cell that does not convert stops the load only where the row is written: a row the
    // import skips does not need its values.
    void celdaQueNoConvierte()
    {
        AlmacenPrueba almacen;
        const QString error = Cargar(almacen, Libro("malas.xlsx", {100, 15000}),
                                     [](const FilaLeida& fila) { return fila.Fila() != 100; });
        QVERIFY2(error.contains(QStringLiteral("15000")), qPrintable(error));
        QVERIFY2(error.endsWith(QStringLiteral("Quedaron guardadas 14997 filas, de las filas "
                                               "del libro hasta la 14999.")),
                 qPrintable(error));
        QList<int> esperadas = Rango(2, 14999);
        esperadas.removeOne(100);
        QCOMPARE(Guardadas(almacen), esperadas);
    }

    // The writing side fails while the reading one is blocked ahead of it.
    void fallaAlEscribir()
    {
        AlmacenPrueba almacen;
        const QString error = Cargar(almacen, Libro("buenas.xlsx"), [](const FilaLeida& fila) {
            if (fila.Fila() == 3001) throw ErrorOperacion(QStringLiteral("Disco lleno"));
            return true;
        });
        QCOMPARE(error, QStringLiteral("Disco lleno\nQuedaron guardadas 2999 filas, de las filas "
                                       "del libro hasta la 3000."));
        QCOMPARE(Guardadas(almacen), Rango(2, 3000));
    }

    // However many rows stayed, and whoever counts them (the store or the loop), a stopped
    // load ends its message saying so, and the store holds exactly those rows.
    void quedaron_data()
    {
        QTest::addColumn<int>("mala");
        QTest::addColumn<bool>("contar");
        QTest::addColumn<QString>("final");
        QTest::addColumn<QList<int>>("guardadas");
        for (const bool contar : {true, false}) {
            const QByteArray quien = contar ? " (la base cuenta)" : " (el recorrido cuenta)";
            QTest::newRow(QByteArray("en la primera fila" + quien).constData())
                << 2 << contar << "\nNo quedó guardada ninguna fila." << QList<int>();
            QTest::newRow(QByteArray("en la segunda" + quien).constData())
                << 3 << contar << "\nQuedó guardada 1 fila, de la fila 2 del libro."
                << QList<int>{2};
            QTest::newRow(QByteArray("pasados varios grupos" + quien).constData())
                << 4001 << contar
                << "\nQuedaron guardadas 3999 filas, de las filas del libro hasta la 4000."
                << Rango(2, 4000);
        }
    }

    void quedaron()
    {
        QFETCH(int, mala);
        QFETCH(bool, contar);
        QFETCH(QString, final);
        QFETCH(QList<int>, guardadas);
        AlmacenPrueba almacen;
        const QString error =
            Cargar(almacen, Libro(QStringLiteral("mala%1.xlsx").arg(mala), {mala}), {}, contar);
        QVERIFY2(error.startsWith(QStringLiteral("No se puede convertir en número el valor \"no "
                                                 "es número\" de la hoja \"Hoja1\", fila %1,")
                                      .arg(mala)),
                 qPrintable(error));
        QVERIFY2(error.endsWith(final), qPrintable(error));
        QCOMPARE(Guardadas(almacen), guardadas);
    }

    // A damaged sheet part changes nothing: it is found whole before the first row is
    // written, wherever the damage lies, with the message a plain read of the sheet gives.
    void libroDanado_data()
    {
        QTest::addColumn<QByteArray>("datos");
        QFile archivo(Libro("buenas.xlsx"));
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        const QByteArray bueno = archivo.readAll();
        const QByteArray hoja = "xl/worksheets/sheet1.xml";
        QTest::newRow("deflate cortado") << ParteCortada(bueno, hoja);
        QByteArray guardado = ZipMemoria(PartesDeZip(bueno), false);
        // A late amount of a stored sheet: still a number, only the CRC tells.
        const qsizetype celda = guardado.indexOf("r=\"B15000\"");
        QVERIFY(celda > 0);
        const qsizetype valor = guardado.indexOf("<v>", celda) + 3;
        guardado[valor] = guardado[valor] == '9' ? '8' : '9';
        QTest::newRow("un byte cambiado, sin comprimir") << guardado;
        const QByteArray volteado = BitVolteado(bueno, hoja);
        QVERIFY(!volteado.isEmpty());
        QTest::newRow("un bit volteado, comprimida") << volteado;
    }

    void libroDanado()
    {
        QFETCH(QByteArray, datos);
        const QString danado = m_dir.filePath("danado.xlsx");
        QFile salida(danado);
        QVERIFY(salida.open(QIODevice::WriteOnly | QIODevice::Truncate));
        salida.write(datos);
        salida.close();
        QString leida;
        int legibles = 0;
        try {
            LibroExcel libro(danado);
            auto hoja = libro.AbrirHoja(QStringLiteral("Hoja1"));
            while (hoja->Siguiente())
                ++legibles;
        } catch (const ErrorOperacion& e) {
            leida = e.Mensaje();
        }
        // A plain read gives many rows before it meets the damage.
        QVERIFY2(legibles > 1000 && leida.contains(QStringLiteral("está dañado")),
                 qPrintable(leida));

        AlmacenPrueba almacen;
        QCOMPARE(Cargar(almacen, danado),
                 QStringLiteral("El libro \"danado.xlsx\" está dañado: no se puede leer la parte "
                                "xl/worksheets/sheet1.xml (su contenido no coincide con su suma "
                                "de comprobación).\nNo quedó guardada ninguna fila."));
        QCOMPARE(Guardadas(almacen), QList<int>());
    }

    // A row's values read back by their names, in the form they were taken; taking one
    // twice, or reading one not taken or in another form, is a slip of the load's code.
    void valoresPorNombre()
    {
        enum { kTexto, kSinTomar, kReal };
        FilaLeida fila;
        fila.TomarReal(kReal, 1.5);
        fila.TomarTexto(kTexto, QStringLiteral("Año"));
        QCOMPARE(fila.TextoQ(kTexto), QStringLiteral("Año"));
        QCOMPARE(fila.Real(kReal), 1.5);
        const auto error = [](const std::function<void()>& hacer) {
            try {
                hacer();
            } catch (const ErrorOperacion& e) {
                return e.Mensaje();
            }
            return QString();
        };
        QVERIFY(error([&] { fila.Entero(kSinTomar); }).startsWith(QStringLiteral("Error interno")));
        QVERIFY(error([&] { fila.Entero(kReal); }).startsWith(QStringLiteral("Error interno")));
        QVERIFY(error([&] { fila.TomarReal(kReal, 2); }).contains(QStringLiteral("dos veces")));
        QCOMPARE(fila.Real(kReal), 1.5);
    }
};

QTEST_GUILESS_MAIN(TstImportarHoja)
#include "tst_importarhoja.moc"
