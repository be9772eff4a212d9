/*
 * Checks how store addresses are read and written back, then how prepared statements bind, read
 * and report errors on a real store. The slots ending in _data supply the rows for the slot of the
 * same name, and several use them to run one test per store engine. The store tests build their
 * own AlmacenPrueba, so their row counts start from a fresh store. Writes go between IniciarGrupo
 * and ConfirmarGrupo, and where a failure is expected DeshacerGrupo closes the group.
 */
#include "AlmacenPrueba.h"

#include "almacen/DireccionPg.h"
#include "almacen/Sentencia.h"
#include "almacen/TConexion.h"
#include "base/ErrorOperacion.h"

#include <QTest>

class TstSentencia : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives an address, the parts Leer must find in it, and the text that Texto must
    // build from those parts. An absent part is an empty string, or 0 for the port, and is left
    // out of the text.
    void direcciones_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("puerto");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("sslmode");
        QTest::addColumn<QString>("canonica");
        QTest::newRow("completa") << "postgresql://nomina@servidor:5433/valtiner?sslmode=require"
                                  << "nomina"
                                  << "servidor" << 5433 << "valtiner"
                                  << "require"
                                  << "postgresql://nomina@servidor:5433/valtiner?sslmode=require";
        // The short scheme postgres is accepted too, but the canonical text uses postgresql.
        QTest::newRow("sin puerto ni usuario") << "postgres://servidor/nomina"
                                               << ""
                                               << "servidor" << 0 << "nomina"
                                               << ""
                                               << "postgresql://servidor/nomina";
        // The host parameter fills the same field as a host before the slash. Its %20 is decoded
        // to a space, and the canonical text keeps that space as it is.
        QTest::newRow("socket") << "postgresql://valtiner@/pruebas?host=/tmp/pg%20x"
                                << "valtiner"
                                << "/tmp/pg x" << 0 << "pruebas"
                                << ""
                                << "postgresql://valtiner@/pruebas?host=/tmp/pg x";
        // A host that starts with a slash once decoded is a socket directory. The canonical text
        // moves it to the host parameter, while the port stays after the empty host as ":5432".
        QTest::newRow("socket codificado") << "postgresql://valtiner@%2Fvar%2Frun%2Fpg:5432/b"
                                           << "valtiner"
                                           << "/var/run/pg" << 5432 << "b"
                                           << ""
                                           << "postgresql://valtiner@:5432/b?host=/var/run/pg";
        // The brackets only keep the address's colons apart from the port's: they are dropped from
        // host and put back by Texto.
        QTest::newRow("IPv6") << "postgresql://u@[::1]:6000/b"
                              << "u"
                              << "::1" << 6000 << "b"
                              << ""
                              << "postgresql://u@[::1]:6000/b";
    }

    void direcciones()
    {
        QFETCH(QString, texto);
        QVERIFY(DireccionPg::Es(texto));
        const DireccionPg d = DireccionPg::Leer(texto);
        QTEST(d.usuario, "usuario");
        QTEST(d.host, "host");
        QTEST(d.puerto, "puerto");
        QTEST(d.base, "base");
        QTEST(d.sslmode, "sslmode");
        QTEST(d.Texto(), "canonica");
    }

    void direccionesRechazadas_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("contraseña") << "postgresql://u:secreta@h/b"
                                    << "la contraseña no va en la dirección";
        QTest::newRow("contraseña como parámetro") << "postgresql://u@h/b?password=secreta"
                                                   << "la contraseña no va en la dirección";
        QTest::newRow("sin base") << "postgresql://u@h:5432"
                                  << "falta el nombre de la base";
        // 99999 is a number, but above 65535, the highest port there is.
        QTest::newRow("puerto") << "postgresql://u@h:99999/b"
                                << "puerto no válido";
        QTest::newRow("sslmode") << "postgresql://u@h/b?sslmode=siempre"
                                 << "sslmode desconocido";
        QTest::newRow("parámetro") << "postgresql://u@h/b?opcion=1"
                                   << "parámetro desconocido";
    }

    void direccionesRechazadas()
    {
        QFETCH(QString, texto);
        QFETCH(QString, mensaje);
        try {
            DireccionPg::Leer(texto);
            // QFAIL leaves the test here, so the checks after the catch run only for an address
            // that was refused.
            QFAIL("aceptada");
        } catch (const ErrorOperacion& e) {
            // Only a fragment is compared, so the message may carry more around it.
            QVERIFY2(e.Mensaje().contains(mensaje), qPrintable(e.Mensaje()));
            // A password never reaches a message.
            QVERIFY(!e.Mensaje().contains(QLatin1String("secreta")));
        }
        // A plain file path must not be taken for a server address, or a local store could not be
        // opened by its path.
        QVERIFY(!DireccionPg::Es(QStringLiteral("/tmp/valtiner.db")));
    }

    // What a bulk write puts in comes back the same, kind included: texts with the
    // characters COPY escapes, empty and null, reals to the last bit, large integers.
    void valoresIdaYVuelta_data() { FilasMotores(); }
    void valoresIdaYVuelta()
    {
        QFETCH(QString, motor);
        SALTAR_SIN_SERVIDOR(motor);
        AlmacenPrueba almacen(motor);
        // Paired by index with reales, so both lists need the same length. In COPY's text format
        // \N alone means null, so a text holding a backslash and an N must not be mistaken for it.
        // The empty string and the null QVariant are separate cases that must stay apart.
        const QList<QVariant> textos{QStringLiteral("a\tb"),
                                     QStringLiteral("línea\nnueva\r"),
                                     QStringLiteral("barra \\N"),
                                     QString(""),
                                     QVariant(),
                                     QStringLiteral("ÑÁé ü")};
        const QList<double> reales{0.1, 1e-7, -2.5, 123456789.123456789, 0.0, 1.0 / 3};
        {
            // Lives only in this block, so the insert statement is gone before the table is read
            // back.
            Sentencia insertar(
                almacen.Conexion(),
                QStringLiteral(
                    "INSERT INTO EmpleadosBim (NumEmp, Ahorro_ST, IdBimestre, CURP) VALUES "
                    "(?, ?, ?, ?)"));
            almacen.Conexion().IniciarGrupo();
            for (int i = 0; i < textos.size(); ++i) {
                insertar.Enlazar(0, textos[i]);
                insertar.Enlazar(1, reales[i]);
                // 9007199254740993 is 2^53 + 1, the first whole number a double can't hold: a
                // detour through a double would give ...992 and fail the comparison below.
                insertar.Enlazar(2, qint64(9007199254740993LL) + i);
                // Odd rows bind a view with a null data pointer, even rows a text with a tab, the
                // character that separates COPY's columns.
                insertar.EnlazarUtf8(3, i % 2 ? std::string_view() : std::string_view("x\ty"));
                insertar.Ejecutar();
            }
            almacen.Conexion().ConfirmarGrupo();
        }
        // Ordering by rowid brings the rows back as they were inserted, which lets i pick the
        // expected value from the lists.
        Sentencia leer(almacen.Conexion(),
                       QStringLiteral("SELECT NumEmp, Ahorro_ST, IdBimestre, CURP FROM "
                                      "EmpleadosBim ORDER BY rowid"));
        int i = 0;
        while (leer.Siguiente()) {
            QCOMPARE(leer.EsNulo(0), textos[i].isNull());
            QCOMPARE(leer.Valor(0), textos[i].isNull() ? QVariant() : textos[i]);
            QVERIFY(leer.EsNumero(1));
            // The kind is checked apart from the value: 0.0 has to return as a double and not as
            // an integer.
            QCOMPARE(leer.Valor(1).metaType().id(), QMetaType::Double);
            QCOMPARE(leer.Real(1), reales[i]);
            QCOMPARE(leer.Valor(2).metaType().id(), QMetaType::LongLong);
            QCOMPARE(leer.Entero(2), qint64(9007199254740993LL) + i);
            QCOMPARE(leer.Texto(3), i % 2 ? QString() : QStringLiteral("x\ty"));
            ++i;
        }
        // A read that stopped early would pass every check inside the loop; only this count shows
        // missing rows.
        QCOMPARE(i, textos.size());
    }

    // A query read halfway while other statements run on the same connection still gives
    // every row, in order.
    void lecturaInterrumpida_data() { FilasMotores(); }
    void lecturaInterrumpida()
    {
        QFETCH(QString, motor);
        SALTAR_SIN_SERVIDOR(motor);
        AlmacenPrueba almacen(motor);
        TConexion& c = almacen.Conexion();
        c.IniciarGrupo();
        {
            Sentencia insertar(c, QStringLiteral("INSERT INTO EmpleadosBim (IdBimestre, NumEmp) "
                                                 "VALUES (?, ?)"));
            for (int i = 0; i < 1000; ++i) {
                insertar.Enlazar(0, qint64(1));
                insertar.Enlazar(1, QString::number(i));
                insertar.Ejecutar();
            }
        }
        c.ConfirmarGrupo();
        // Insertion order is needed here: sorted by NumEmp as text, "10" would come before "2" and
        // the comparison with n would fail.
        Sentencia leer(c, QStringLiteral("SELECT NumEmp FROM EmpleadosBim WHERE IdBimestre = ? "
                                         "ORDER BY rowid"));
        leer.Enlazar(0, qint64(1));
        // Changes another table than the one being read, so the rows still expected from leer stay
        // the same.
        Sentencia cambiar(c, QStringLiteral("UPDATE Bimestres SET Observaciones = ?"));
        int n = 0;
        while (leer.Siguiente()) {
            QCOMPARE(leer.Texto(0), QString::number(n));
            // Eleven rows, 0 to 10, have been read by now and 989 are left. A second query and a
            // write then use the same connection, and leer must carry on with row 11.
            if (n == 10) {
                QCOMPARE(c.Valor(QStringLiteral("SELECT count(*) FROM EmpleadosBim")).toInt(),
                         1000);
                cambiar.Enlazar(0, QStringLiteral("x"));
                cambiar.Ejecutar();
            }
            ++n;
        }
        QCOMPARE(n, 1000);
    }

    // A write that the store refuses is never reported as saved: on the server it may only
    // surface at the commit, and the group is then lost whole.
    void escrituraRechazadaSeInforma_data() { FilasMotores(); }
    void escrituraRechazadaSeInforma()
    {
        QFETCH(QString, motor);
        SALTAR_SIN_SERVIDOR(motor);
        AlmacenPrueba almacen(motor);
        TConexion& c = almacen.Conexion();
        const qlonglong id = almacen.AgregarEmpleado(QStringLiteral("1"), QStringLiteral("C1"));
        Sentencia cambiar(c, QStringLiteral("UPDATE Empleados SET Elegido = ? WHERE "
                                            "IdEmpleado = ?"));
        bool informado = false;
        c.IniciarGrupo();
        try {
            // Elegido does not take a null, so this is the write the store has to refuse.
            cambiar.EnlazarNulo(0);
            cambiar.Enlazar(1, qint64(id));
            cambiar.Ejecutar();
            // The commit belongs inside the try: Ejecutar may return normally and the refusal
            // appear only here.
            c.ConfirmarGrupo();
        } catch (const ErrorOperacion& e) {
            // An exception with an empty message does not count as informing the user.
            informado = !e.Mensaje().isEmpty();
            c.DeshacerGrupo();
        }
        QVERIFY(informado);
        // After the rollback no group may stay open, or the IniciarGrupo below would start inside
        // the failed one.
        QVERIFY(!c.EnGrupo());
        // The connection goes on working.
        cambiar.Enlazar(0, qint64(1));
        cambiar.Enlazar(1, qint64(id));
        // The same statement object is used again with a valid value, so it too must survive the
        // earlier failure, not just the connection.
        c.IniciarGrupo();
        cambiar.Ejecutar();
        c.ConfirmarGrupo();
        QCOMPARE(almacen.Elegidos(), QStringLiteral("1"));
    }

    // The server refuses a text in a field of numbers (an empty cell of a sheet, say) with
    // its own English words: the message starts in Spanish.
    void valorDeOtroTipoEnElServidor()
    {
        SALTAR_SIN_SERVIDOR(QString(kPostgres));
        AlmacenPrueba almacen(kPostgres);
        TConexion& c = almacen.Conexion();
        const qlonglong id = almacen.AgregarEmpleado(QStringLiteral("1"), QStringLiteral("C1"));
        Sentencia cambiar(c, QStringLiteral("UPDATE Empleados SET EdoCivil = ? WHERE "
                                            "IdEmpleado = ?"));
        QString mensaje;
        c.IniciarGrupo();
        try {
            // EdoCivil holds numbers, so this text can't be converted. As above, the error may
            // come from Ejecutar or from the commit, and both are inside the try.
            cambiar.Enlazar(0, QStringLiteral("casado"));
            cambiar.Enlazar(1, qint64(id));
            cambiar.Ejecutar();
            c.ConfirmarGrupo();
        } catch (const ErrorOperacion& e) {
            mensaje = e.Mensaje();
            c.DeshacerGrupo();
        }
        QVERIFY2(mensaje.startsWith("Un valor no es del tipo de su campo en la base de datos ("),
                 qPrintable(mensaje));
    }

    // A file the store cannot read or grow says why in Spanish, and what to do where there is
    // something to do.
    void fallosDelArchivo_data()
    {
        QTest::addColumn<bool>("danar");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fin");
        QTest::newRow("página dañada") << true << "El archivo de la base de datos está dañado ("
                                       << ". Restaure una copia de respaldo de la base de datos.";
        // The pages the file may take stand for the disk's room.
        QTest::newRow("sin espacio")
            << false << "No hay espacio suficiente en el disco para la base de datos ("
            << ")";
    }

    // Fills a store file, closes it, and opens it again through a second connection that meets
    // either a damaged page or a file that can't grow. The wording between inicio and fin is left
    // unchecked.
    void fallosDelArchivo()
    {
        QFETCH(bool, danar);
        QFETCH(QString, inicio);
        QFETCH(QString, fin);
        AlmacenPrueba almacen;
        // Adds the rows from desde up to, but not including, hasta in one group. If a write fails,
        // the exception leaves that group open for the caller to undo.
        const auto agregar = [](TConexion& c, int desde, int hasta) {
            Sentencia insertar(c, QStringLiteral("INSERT INTO EmpleadosBim (IdBimestre, "
                                                 "NumEmp) VALUES (1, ?)"));
            c.IniciarGrupo();
            for (int i = desde; i < hasta; ++i) {
                // Six padded digits make row 1500 read "N001500", the text DanarPaginas is given
                // to search for.
                insertar.Enlazar(0, QStringLiteral("N%1").arg(i, 6, 10, QLatin1Char('0')));
                insertar.Ejecutar();
            }
            c.ConfirmarGrupo();
        };
        agregar(almacen.Conexion(), 0, 3000);
        // Closed before the damage is done, so the connection opened below reads the pages from
        // the file rather than from an earlier cache.
        almacen.Conexion().Cerrar();
        if (danar) DanarPaginas(almacen.Ruta(), "N001500");
        TConexion c(QStringLiteral("fallos"));
        c.Abrir(almacen.Ruta());
        // Caps the file at the pages it already has. SQLite keeps this limit per connection, so it
        // must be set on c, the one that writes. The damaged case only reads and is not affected.
        c.Ejecutar(QStringLiteral("PRAGMA max_page_count = ") +
                   c.Valor(QStringLiteral("PRAGMA page_count")).toString());
        QString mensaje;
        try {
            if (danar) {
                Sentencia leer(c, QStringLiteral("SELECT NumEmp FROM EmpleadosBim"));
                // The loop needs no body: stepping through all the rows is what reaches the
                // damaged page and raises the error.
                while (leer.Siguiente()) {
                }
            } else {
                // 97000 more rows can't fit in the pages that 3000 rows took, so the insert must
                // run out of room.
                agregar(c, 3000, 100000);
            }
        } catch (const ErrorOperacion& e) {
            mensaje = e.Mensaje();
            // Also reached after the damaged read, where agregar had opened no group on this
            // connection.
            c.DeshacerGrupo();
        }
        // If nothing was thrown, mensaje is still empty and this check fails, so a silent success
        // is caught too.
        QVERIFY2(mensaje.startsWith(inicio) && mensaje.endsWith(fin), qPrintable(mensaje));
    }
};

QTEST_GUILESS_MAIN(TstSentencia)
#include "tst_sentencia.moc"
