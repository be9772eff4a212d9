#include "AlmacenPrueba.h"

#include "almacen/FuncionesSqlite.h"
#include "almacen/TConexion.h"
#include "app/Almacen.h"
#include "app/FiltroEmpleados.h"
#include "datos/TQuery.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>
#include <sqlite3.h>

namespace
{

// The NumEmp of the employees a text finds, in the order the lists show them.
QStringList Hallados(TConexion& conexion, const QString& texto)
{
    const auto consulta = FiltroEmpleados::Seleccionar(conexion, QStringLiteral("NumEmp"), texto);
    QSqlQuery q(conexion.Base());
    if (!q.prepare(consulta.sql)) return {QStringLiteral("error: ") + q.lastError().text()};
    for (const QVariant& v : consulta.valores)
        q.addBindValue(v);
    if (!q.exec()) return {QStringLiteral("error: ") + q.lastError().text()};
    QStringList numeros;
    while (q.next())
        numeros << q.value(0).toString();
    return numeros;
}

// The store as it was before the search had an index.
void QuitarIndice(AlmacenPrueba& almacen)
{
    if (almacen.EsPostgres()) {
        // Version 1 left the server's index to the opening (pg_trgm is optional).
        almacen.Ejecutar(QStringLiteral("DROP INDEX IF EXISTS EmpleadosBusqueda"));
        return;
    }
    for (const char* trigger :
         {"EmpleadosBusqueda_alta", "EmpleadosBusqueda_baja", "EmpleadosBusqueda_cambio"})
        almacen.Ejecutar(QStringLiteral("DROP TRIGGER ") + QLatin1String(trigger));
    almacen.Ejecutar(QStringLiteral("DROP TABLE EmpleadosBusqueda"));
}

// The index as a store made before it left out accents holds it: the texts as they are.
void IndiceConAcentos(AlmacenPrueba& almacen)
{
    QuitarIndice(almacen);
    if (almacen.EsPostgres()) {
        almacen.Ejecutar(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"));
        almacen.Ejecutar(QStringLiteral("CREATE INDEX EmpleadosBusqueda ON Empleados USING gin "
                                        "(Nombres gin_trgm_ops, Apaterno gin_trgm_ops)"));
        return;
    }
    const QString texto = QStringLiteral(
        "ifnull(%1.NumEmp, '') || char(1, 1), trim(ifnull(%1.Nombres, '')) || ' ' || "
        "ifnull(%1.Apaterno, '') || ' ' || ifnull(%1.Amaterno, '') || char(1, 1)");
    almacen.Ejecutar(QStringLiteral("CREATE VIRTUAL TABLE EmpleadosBusqueda USING fts5(Clave, "
                                    "Nombre, tokenize = 'trigram', content = '', columnsize = 0)"));
    almacen.Ejecutar(QStringLiteral("CREATE TRIGGER EmpleadosBusqueda_alta AFTER INSERT ON "
                                    "Empleados BEGIN INSERT INTO EmpleadosBusqueda (rowid, Clave, "
                                    "Nombre) VALUES (new.IdEmpleado, %1); END")
                         .arg(texto.arg("new")));
    almacen.Ejecutar(QStringLiteral("CREATE TRIGGER EmpleadosBusqueda_baja AFTER DELETE ON "
                                    "Empleados BEGIN INSERT INTO EmpleadosBusqueda "
                                    "(EmpleadosBusqueda, rowid, Clave, Nombre) VALUES ('delete', "
                                    "old.IdEmpleado, %1); END")
                         .arg(texto.arg("old")));
    almacen.Ejecutar(QStringLiteral("CREATE TRIGGER EmpleadosBusqueda_cambio AFTER UPDATE ON "
                                    "Empleados BEGIN INSERT INTO EmpleadosBusqueda "
                                    "(EmpleadosBusqueda, rowid, Clave, Nombre) VALUES ('delete', "
                                    "old.IdEmpleado, %1); INSERT INTO EmpleadosBusqueda (rowid, "
                                    "Clave, Nombre) VALUES (new.IdEmpleado, %2); END")
                         .arg(texto.arg("old"), texto.arg("new")));
    almacen.Ejecutar(QStringLiteral("INSERT INTO EmpleadosBusqueda (rowid, Clave, Nombre) SELECT "
                                    "IdEmpleado, %1 FROM Empleados AS e")
                         .arg(texto.arg("e")));
}

void AgregarPlantilla(AlmacenPrueba& a)
{
    a.AgregarEmpleado("0000000101", "C1", {}, "  ANA ", "PÉREZ", "LUNA");
    a.AgregarEmpleado("0000000102", "C2", {}, "LUIS", "SOTO", "RUIZ");
    a.AgregarEmpleado("0000000103", "C3", {}, "PLAZA 102", "MORA", "DÍAZ");
    a.AgregarEmpleado("0000000104", "C4", {}, "SEAN", "O'Neil", "");
    a.AgregarEmpleado("0000000105", "C5", {}, "ÍÑIGO", "PEÑA", "ÁVILA");
    a.AgregarEmpleado("A_1%", "C6", {}, "MARÍA", "DEL CARMEN", {});
    a.AgregarEmpleado("0000000107", "C7", {}, "ROSA", {}, "VEGA");
    // Georgian capitals: outside the letters the index folds as LIKE does.
    a.AgregarEmpleado("0000000108", "C8", {}, "ᲒᲘᲝ", {}, {});
}

// 700 employees whose names repeat: a text of one or two letters finds more than a page.
void AgregarMuchos(AlmacenPrueba& a)
{
    a.Ejecutar(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 700) "
        "INSERT INTO Empleados (NumEmp, Nombres, Apaterno, Amaterno) SELECT 'E' || i, "
        "CASE i % 4 WHEN 0 THEN 'JOSÉ' WHEN 1 THEN 'MARÍA' WHEN 2 THEN ' ÍÑIGO' ELSE 'ANA' END, "
        "CASE i % 3 WHEN 0 THEN 'PEÑA' WHEN 1 THEN 'GARCÍA' ELSE 'LÓPEZ' END, "
        "CASE WHEN i % 7 = 0 THEN 'ÑÚÑEZ' WHEN i % 7 = 1 THEN NULL ELSE '' END FROM n"));
}

// The NumEmp the search window's way finds (FiltroEmpleados::Pagina), every page read.
QStringList HalladosPorPaginas(TConexion& conexion, const QString& texto, int* primera = nullptr)
{
    const auto consulta =
        FiltroEmpleados::Pagina(conexion, QStringLiteral("NumEmp, IdEmpleado"), texto);
    TQuery q(&conexion);
    q.SetSQL(consulta.sql, consulta.valores);
    if (consulta.filasPagina > 0)
        q.FijarPaginas(consulta.filasPagina, QStringLiteral("IdEmpleado"));
    q.Open();
    if (primera) *primera = q.FilasConocidas();
    QStringList numeros;
    for (int i = 0; i < q.RecordCount(); ++i)
        numeros << q.ValorEn(i, 0).toString();
    return numeros;
}

} // namespace

class TstFiltroEmpleados : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { FilasMotores(); }
    void init()
    {
        QFETCH_GLOBAL(QString, motor);
        SALTAR_SIN_SERVIDOR(motor);
    }

    void busqueda_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("numeros");
        const QString n = QStringLiteral("00000001%1");
        QTest::newRow("vacío lista todos")
            << "" << QStringList{n.arg("01"), n.arg("02"), n.arg("03"), n.arg("04"),
                                 n.arg("05"), "A_1%",      n.arg("07"), n.arg("08")};
        QTest::newRow("acento en mayúsculas") << "PÉREZ" << QStringList{n.arg("01")};
        QTest::newRow("acento en minúsculas") << "pérez" << QStringList{n.arg("01")};
        QTest::newRow("sin acento halla con acento") << "perez" << QStringList{n.arg("01")};
        QTest::newRow("nombre completo") << "ana pérez" << QStringList{n.arg("01")};
        QTest::newRow("palabras cortas con blanco") << "a p" << QStringList{n.arg("01")};
        QTest::newRow("blanco dentro de un apellido") << "el c" << QStringList{"A_1%"};
        QTest::newRow("dos blancos: apellido vacío")
            << "  " << QStringList{n.arg("07"), n.arg("08")};
        // The eñe is an ene to the search.
        const QStringList conEne{n.arg("01"), n.arg("04"), n.arg("05"), "A_1%"};
        QTest::newRow("eñe, una letra") << "ñ" << conEne;
        QTest::newRow("eñe mayúscula, una letra") << "Ñ" << conEne;
        QTest::newRow("dos letras con acento") << "íñ" << QStringList{n.arg("05")};
        QTest::newRow("dos cifras")
            << "10" << QStringList{n.arg("01"), n.arg("02"), n.arg("03"), n.arg("04"),
                                   n.arg("05"), n.arg("07"), n.arg("08")};
        QTest::newRow("cifras en número y nombre")
            << "102" << QStringList{n.arg("02"), n.arg("03")};
        QTest::newRow("comilla") << "o'n" << QStringList{n.arg("04")};
        QTest::newRow("porcentaje literal") << "%" << QStringList{"A_1%"};
        QTest::newRow("guion bajo literal") << "_1" << QStringList{"A_1%"};
        QTest::newRow("sin coincidencia, una letra") << "q" << QStringList{};
        QTest::newRow("sin coincidencia, dos letras") << "xq" << QStringList{};
        QTest::newRow("sin coincidencia") << "zzz" << QStringList{};
        QTest::newRow("letras de otra escritura") << "გიო" << QStringList{n.arg("08")};
        QTest::newRow("otra escritura, una letra") << "Გ" << QStringList{n.arg("08")};
    }

    // The same rows with the index and without it (a store not yet upgraded).
    void busqueda()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, numeros);
        AlmacenPrueba almacen(MotorPrueba());
        AgregarPlantilla(almacen);
        QCOMPARE(Hallados(almacen.Conexion(), texto), numeros);
        QuitarIndice(almacen);
        QVERIFY(!Almacen::TieneIndiceBusqueda(almacen.Conexion()));
        QCOMPARE(Hallados(almacen.Conexion(), texto), numeros);
    }

    void sinAcentos_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("numeros");
        const QStringList jose{"201", "202", "203"}, pena{"201", "202", "204"}, munoz{"201", "202"};
        QTest::newRow("jose") << "jose" << jose;
        QTest::newRow("JOSÉ") << "JOSÉ" << jose;
        QTest::newRow("José") << "José" << jose;
        QTest::newRow("pena") << "pena" << pena;
        QTest::newRow("PEÑA") << "PEÑA" << pena;
        QTest::newRow("peña") << "peña" << pena;
        QTest::newRow("muñoz") << "muñoz" << munoz;
        QTest::newRow("MUNOZ") << "MUNOZ" << munoz;
        QTest::newRow("NUNEZ") << "NUNEZ" << QStringList{"203"};
        QTest::newRow("ibáñez") << "ibáñez" << QStringList{"203"};
        QTest::newRow("diéresis") << "guemes" << QStringList{"204"};
        QTest::newRow("GÜE") << "GÜE" << QStringList{"204"};
        QTest::newRow("nombre completo") << "josé pena muñoz" << munoz;
        QTest::newRow("dos letras") << "JÓ" << QStringList{"201", "202", "203", "205"};
        QTest::newRow("una letra") << "Ú" << QStringList{"201", "202", "203", "204"};
        QTest::newRow("otras letras de Windows-1252") << "francois" << QStringList{"205"};
        QTest::newRow("cedilla y tilde") << "FRANÇOIS JOÃO" << QStringList{"205"};
    }

    // Accents and the eñe are left out on both sides, the case folded, with the index and
    // without it.
    void sinAcentos()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, numeros);
        AlmacenPrueba almacen(MotorPrueba());
        almacen.AgregarEmpleado("201", "C1", {}, "JOSÉ", "PEÑA", "MUÑOZ");
        almacen.AgregarEmpleado("202", "C2", {}, "jose", "pena", "munoz");
        almacen.AgregarEmpleado("203", "C3", {}, "Josefina", "Núñez", "Ibáñez");
        almacen.AgregarEmpleado("204", "C4", {}, "ÚRSULA", "PENAGOS", "GÜEMES");
        almacen.AgregarEmpleado("205", "C5", {}, "FRANÇOIS", "JOÃO", "ØRSTED");
        QCOMPARE(Hallados(almacen.Conexion(), texto), numeros);
        QuitarIndice(almacen);
        QCOMPARE(Hallados(almacen.Conexion(), texto), numeros);
    }

    // A letter with many different neighbours is found by reading the employees in order; a
    // rarer pair through the index.
    void textoCortoComun()
    {
        AlmacenPrueba almacen(MotorPrueba());
        QStringList todos, cincuentas;
        for (int i = 0; i < 100; ++i) {
            const QString numero = QStringLiteral("Q%1").arg(i, 2, 10, QLatin1Char('0'));
            almacen.AgregarEmpleado(numero, QString::number(i));
            todos << numero;
            if (i / 10 == 5) cincuentas << numero;
        }
        QCOMPARE(Hallados(almacen.Conexion(), "q"), todos);
        QCOMPARE(Hallados(almacen.Conexion(), "q5"), cincuentas);
        QCOMPARE(Hallados(almacen.Conexion(), "5q"), QStringList{});
    }

    void paginas_data()
    {
        QTest::addColumn<QString>("texto");
        // Counted: after the server's statistics of the texts, which choose the pieces asked
        // of the index and whether the texts are read in order first.
        QTest::addColumn<bool>("contados");
        for (const bool contados : {false, true})
            for (const char* t : {"",     "a",         "Ñ",
                                  "ñu",   "e1",        "E12",
                                  "jose", "JOSÉ",      "pena",
                                  "Í",    "ía",        "maría garcía",
                                  "a g",  "  ",        "ana lopez",
                                  "%",    "w",         "wx",
                                  "xqz",  "e7",        "70",
                                  "700",  "ú",         "o'n",
                                  "a p",  "luis soto", "josé peña ñúñez"})
                QTest::addRow("%s%s", t, contados ? " contados" : "")
                    << QString::fromUtf8(t) << contados;
    }

    // Read page by page, the search window's rows are those the file gives, in its order.
    void paginas()
    {
        QFETCH(QString, texto);
        QFETCH(bool, contados);
        AlmacenPrueba archivo;
        AgregarPlantilla(archivo);
        AgregarMuchos(archivo);
        const QStringList esperados = Hallados(archivo.Conexion(), texto);
        AlmacenPrueba almacen(MotorPrueba());
        AgregarPlantilla(almacen);
        AgregarMuchos(almacen);
        if (contados && !almacen.Conexion().EsArchivo())
            almacen.Ejecutar(QStringLiteral("ANALYZE EmpleadosTextos"));
        int primera = 0;
        QCOMPARE(HalladosPorPaginas(almacen.Conexion(), texto, &primera), esperados);
        QCOMPARE(Hallados(almacen.Conexion(), texto), esperados);
        // The first page on the server; the file reads a block of its whole answer.
        const int pagina = almacen.Conexion().EsArchivo() ? 256 : FiltroEmpleados::kFilasPagina;
        QCOMPARE(primera, int(std::min<qsizetype>(esperados.size(), pagina)));
    }

    // The server's table of the search follows every change, as the file's index does.
    void paginasSiguenLosCambios()
    {
        AlmacenPrueba almacen(MotorPrueba());
        AgregarPlantilla(almacen);
        TConexion& c = almacen.Conexion();
        almacen.AgregarEmpleado("0000000200", "C9", {}, "NUEVO", "ALTA", "XIMÉNEZ");
        QCOMPARE(HalladosPorPaginas(c, "xi"), QStringList{"0000000200"});
        almacen.Ejecutar("UPDATE Empleados SET Amaterno = 'ROJAS' WHERE NumEmp = '0000000102'");
        QCOMPARE(HalladosPorPaginas(c, "ruiz"), QStringList{});
        QCOMPARE(HalladosPorPaginas(c, "luis soto rojas"), QStringList{"0000000102"});
        almacen.Ejecutar("UPDATE Empleados SET NumEmp = '0000000999' WHERE NumEmp = '0000000103'");
        QCOMPARE(HalladosPorPaginas(c, "999"), QStringList{"0000000999"});
        // Every employee moved to another identity keeps its text.
        almacen.Ejecutar("UPDATE Empleados SET IdEmpleado = IdEmpleado + 1000");
        QCOMPARE(HalladosPorPaginas(c, "luna"), QStringList{"0000000101"});
        QCOMPARE(HalladosPorPaginas(c, "rojas"), QStringList{"0000000102"});
        QCOMPARE(HalladosPorPaginas(c, "0000000"), Hallados(c, "0000000"));
        almacen.Ejecutar("DELETE FROM Empleados WHERE NumEmp = '0000000101'");
        QCOMPARE(HalladosPorPaginas(c, "luna"), QStringList{});
        QCOMPARE(HalladosPorPaginas(c, "0000000"), Hallados(c, "0000000"));
    }

    void elIndiceSigueLosCambios()
    {
        AlmacenPrueba almacen(MotorPrueba());
        AgregarPlantilla(almacen);
        TConexion& c = almacen.Conexion();
        almacen.AgregarEmpleado("0000000200", "C9", {}, "NUEVO", "ALTA", "XIMÉNEZ");
        QCOMPARE(Hallados(c, "ximénez"), QStringList{"0000000200"});
        QCOMPARE(Hallados(c, "xi"), QStringList{"0000000200"});
        almacen.Ejecutar("UPDATE Empleados SET Amaterno = 'ROJAS' WHERE NumEmp = '0000000102'");
        QCOMPARE(Hallados(c, "ruiz"), QStringList{});
        QCOMPARE(Hallados(c, "luis soto rojas"), QStringList{"0000000102"});
        almacen.Ejecutar("UPDATE Empleados SET NumEmp = '0000000999' WHERE NumEmp = '0000000103'");
        QCOMPARE(Hallados(c, "999"), QStringList{"0000000999"});
        QCOMPARE(Hallados(c, "103"), QStringList{});
        // Other columns leave the entry as it was.
        almacen.Ejecutar("UPDATE Empleados SET Curp = 'OTRA', Elegido = 1");
        QCOMPARE(Hallados(c, "mora"), QStringList{"0000000999"});
        almacen.Ejecutar("UPDATE Empleados SET IdEmpleado = 500 WHERE NumEmp = '0000000105'");
        QCOMPARE(Hallados(c, "peña"), QStringList{"0000000105"});
        QCOMPARE(Hallados(c, "ávila"), QStringList{"0000000105"});
        almacen.Ejecutar("DELETE FROM Empleados WHERE NumEmp = '0000000101'");
        QCOMPARE(Hallados(c, "luna"), QStringList{});
        QCOMPARE(Hallados(c, "0000000"),
                 (QStringList{"0000000102", "0000000999", "0000000104", "0000000107", "0000000108",
                              "0000000200", "0000000105"}));
    }

    // A store of version 1 made before the index gets it when opened.
    void almacenAnteriorAlIndice()
    {
        AlmacenPrueba almacen(MotorPrueba(), 1);
        QuitarIndice(almacen);
        AgregarPlantilla(almacen);
        TConexion otra(QStringLiteral("reabierta"));
        Almacen::Abrir(otra, almacen.Ruta());
        QVERIFY(Almacen::TieneIndiceBusqueda(otra));
        QCOMPARE(Hallados(otra, "pérez"), QStringList{"0000000101"});
        QCOMPARE(Hallados(otra, "íñ"), QStringList{"0000000105"});
        QCOMPARE(Hallados(otra, "xq"), QStringList{});
        almacen.AgregarEmpleado("0000000300", "C10", {}, "TOMÁS", "URIBE", {});
        QCOMPARE(Hallados(otra, "uribe"), QStringList{"0000000300"});
    }

    // A store whose index kept the accents is not taken for one with the index (its rows are
    // found by reading every employee) and gets the new index when next opened.
    void indiceAnteriorConAcentos()
    {
        AlmacenPrueba almacen(MotorPrueba(), 1);
        AgregarPlantilla(almacen);
        IndiceConAcentos(almacen);
        QVERIFY(!Almacen::TieneIndiceBusqueda(almacen.Conexion()));
        QCOMPARE(Hallados(almacen.Conexion(), "pena"), QStringList{"0000000105"});
        TConexion otra(QStringLiteral("reabierta"));
        Almacen::Abrir(otra, almacen.Ruta());
        QVERIFY(Almacen::TieneIndiceBusqueda(otra));
        QCOMPARE(Hallados(otra, "pena"), QStringList{"0000000105"});
        QCOMPARE(Hallados(otra, "inigo"), QStringList{"0000000105"});
        if (almacen.EsPostgres()) return;
        QCOMPARE(otra.Valor("SELECT group_concat(rowid) FROM EmpleadosBusqueda WHERE "
                            "EmpleadosBusqueda MATCH '\"pena avila\"'")
                     .toString(),
                 QString("5"));
    }

    // Any program may write the employees: the triggers need none of the program's
    // functions, and the index follows.
    void otroProgramaEscribe()
    {
        if (MotorPrueba() == QLatin1String(kPostgres)) QSKIP("El servidor no usa disparadores");
        AlmacenPrueba almacen(MotorPrueba());
        AgregarPlantilla(almacen);
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(almacen.Ruta()).constData(), &db,
                                 SQLITE_OPEN_READWRITE, nullptr),
                 SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(
            db,
            "INSERT INTO Empleados (NumEmp, Nombres, Apaterno) VALUES ('301', 'ÑOÑO', 'ÁLVAREZ');"
            "UPDATE Empleados SET Apaterno = 'PENALOZA' WHERE NumEmp = '0000000105';"
            "DELETE FROM Empleados WHERE NumEmp = '0000000101'",
            nullptr, nullptr, &error);
        const QString texto = QString::fromUtf8(error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
        QVERIFY2(rc == SQLITE_OK, qPrintable(texto));
        QVERIFY(Almacen::TieneIndiceBusqueda(almacen.Conexion()));
        QCOMPARE(Hallados(almacen.Conexion(), "nono alvarez"), QStringList{"301"});
        QCOMPARE(Hallados(almacen.Conexion(), "peñaloza"), QStringList{"0000000105"});
        QCOMPARE(Hallados(almacen.Conexion(), "pérez"), QStringList{});
    }

    // The index's trigrams fold a letter as LIKE does wherever the search trusts them: every
    // letter whose folded form lies below U+0250.
    void elIndicePliegaComoLike()
    {
        if (MotorPrueba() == QLatin1String(kPostgres))
            QSKIP("El servidor no usa los trigramas para decidir: ILIKE decide cada fila");
        AlmacenPrueba almacen(MotorPrueba());
        almacen.Ejecutar("CREATE VIRTUAL TABLE temp.prueba USING fts5(t, tokenize = 'trigram', "
                         "content = '')");
        QHash<qint64, QString> esperado;
        for (char32_t cp = 1; cp <= 0x10FFFF; ++cp) {
            if (cp >= 0xD800 && cp <= 0xDFFF) continue;
            const QString letra = QStringView(QChar::fromUcs4(cp)).toString();
            const QString plegada = PlegarTexto(letra);
            if (plegada.toUcs4().value(0) >= 0x250) continue;
            almacen.Ejecutar("INSERT INTO temp.prueba (rowid, t) VALUES (?, ?)",
                             {qint64(cp), letra.repeated(3)});
            esperado.insert(cp, plegada.repeated(3));
        }
        QVERIFY(esperado.size() > 500);
        almacen.Ejecutar(
            "CREATE VIRTUAL TABLE temp.terminos USING fts5vocab(temp, prueba, instance)");
        QSqlQuery q(almacen.Conexion().Base());
        QVERIFY(q.exec("SELECT doc, term FROM temp.terminos"));
        int vistos = 0;
        while (q.next()) {
            ++vistos;
            const qint64 cp = q.value(0).toLongLong();
            QVERIFY2(q.value(1).toString() == esperado.value(cp),
                     qPrintable(QStringLiteral("U+%1").arg(cp, 4, 16, QLatin1Char('0'))));
        }
        QCOMPARE(vistos, esperado.size());
    }
};

QTEST_GUILESS_MAIN(TstFiltroEmpleados)
#include "tst_filtroempleados.moc"
