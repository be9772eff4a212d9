#include "app/Almacen.h"
#include "app/Uconexion.h"
#include "plataforma/TConexion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QtTest>

namespace
{

QString Unico(const QString& prefijo)
{
    return prefijo + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

QByteArray Leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Escribir(const QString& ruta, const QByteArray& bytes)
{
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// An SQLite file of some other program: valid, but without this system's mark.
void CrearBaseAjena(const QString& ruta)
{
    const QString nombre = Unico(QStringLiteral("ajena-"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
        db.setDatabaseName(ruta);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE Empleados (NumEmp TEXT)")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO Empleados VALUES ('0000000001')")));
        db.close();
    }
    QSqlDatabase::removeDatabase(nombre);
}

} // namespace

class TstUconexion : public QObject
{
    Q_OBJECT

private:
    QDir m_programa;
    QString m_carpeta; // a subfolder of the program's folder, removed after every test
    QString Ruta(const QString& base) const
    {
        return m_programa.filePath(m_carpeta + QLatin1Char('/') + base + QStringLiteral(".db"));
    }

private Q_SLOTS:
    void init()
    {
        m_programa.setPath(QCoreApplication::applicationDirPath());
        m_carpeta = Unico(QStringLiteral("prueba-uconexion-"));
        QVERIFY(m_programa.mkdir(m_carpeta));
    }

    void cleanup() { QDir(m_programa.filePath(m_carpeta)).removeRecursively(); }

    void carpetaVaciaBuscaEnLaDelPrograma()
    {
        const QString base = Unico(QStringLiteral("valtiner-prueba-"));
        const QString ruta = m_programa.filePath(base + QStringLiteral(".db"));
        Almacen::Crear(ruta);
        TConexion conexion(Unico(QStringLiteral("c-")));
        const bool ok = ConectarBD(conexion, base, QString());
        const QString abierta = conexion.Ruta();
        conexion.Cerrar();
        QFile::remove(ruta);
        QVERIFY(ok);
        QCOMPARE(abierta, QFileInfo(ruta).absoluteFilePath());
    }

    void faltaYLuegoExiste()
    {
        TConexion conexion(Unico(QStringLiteral("c-")));
        QVERIFY(!ConectarBD(conexion, QStringLiteral("valtiner"), m_carpeta));
        QVERIFY(!conexion.Conectado());
        QVERIFY(QDir(m_programa.filePath(m_carpeta)).isEmpty());

        Almacen::Crear(Ruta(QStringLiteral("valtiner")));
        QVERIFY(ConectarBD(conexion, QStringLiteral("valtiner"), m_carpeta));
        QVERIFY(conexion.Conectado());
        QCOMPARE(conexion.Valor(QStringLiteral("PRAGMA journal_mode")).toString(),
                 QStringLiteral("wal"));
        QCOMPARE(conexion.Valor(QStringLiteral("SELECT COUNT(*) FROM encabezado")).toInt(), 1);
    }

    void subcarpetaInexistenteNoSeCrea()
    {
        TConexion conexion(Unico(QStringLiteral("c-")));
        const QString sub = m_carpeta + QStringLiteral("/no-existe");
        QVERIFY(!ConectarBD(conexion, QStringLiteral("valtiner"), sub));
        QVERIFY(!QFileInfo::exists(m_programa.filePath(sub)));
    }

    void archivoAjenoSeRechazaSinTocarlo_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::newRow("bytes sin sentido") << "basura";
        QTest::newRow("archivo vacío") << "vacio";
        QTest::newRow("base SQLite de otro programa") << "ajena";
        QTest::newRow("cabecera SQLite dañada") << "dañada";
    }

    void archivoAjenoSeRechazaSinTocarlo()
    {
        QFETCH(QString, tipo);
        const QString ruta = Ruta(QStringLiteral("valtiner"));
        if (tipo == QLatin1String("basura")) {
            QByteArray bytes;
            for (int i = 0; i < 5000; ++i)
                bytes.append(char((i * 131 + 7) % 256));
            Escribir(ruta, bytes);
        } else if (tipo == QLatin1String("vacio")) {
            Escribir(ruta, {});
        } else if (tipo == QLatin1String("ajena")) {
            CrearBaseAjena(ruta);
        } else {
            Almacen::Crear(ruta);
            QByteArray bytes = Leer(ruta);
            bytes.replace(0, 6, "XQLite");
            QFile::remove(ruta);
            Escribir(ruta, bytes);
        }
        const QByteArray antes = Leer(ruta);
        const QStringList archivosAntes =
            QDir(m_programa.filePath(m_carpeta)).entryList(QDir::Files);

        TConexion conexion(Unico(QStringLiteral("c-")));
        QVERIFY(!ConectarBD(conexion, QStringLiteral("valtiner"), m_carpeta));
        QVERIFY(!conexion.Conectado());
        QCOMPARE(Leer(ruta), antes);
        QCOMPARE(QDir(m_programa.filePath(m_carpeta)).entryList(QDir::Files), archivosAntes);
    }

    void unDirectorioConElNombreNoEsAlmacen()
    {
        QVERIFY(m_programa.mkpath(Ruta(QStringLiteral("valtiner"))));
        TConexion conexion(Unico(QStringLiteral("c-")));
        QVERIFY(!ConectarBD(conexion, QStringLiteral("valtiner"), m_carpeta));
    }

    void unFalloCierraLaConexionAnterior()
    {
        Almacen::Crear(Ruta(QStringLiteral("valtiner")));
        TConexion conexion(Unico(QStringLiteral("c-")));
        QVERIFY(ConectarBD(conexion, QStringLiteral("valtiner"), m_carpeta));
        QVERIFY(!ConectarBD(conexion, QStringLiteral("otra"), m_carpeta));
        QVERIFY(!conexion.Conectado());
        QVERIFY(ConectarBD(conexion, QStringLiteral("valtiner"), m_carpeta));
        QVERIFY(conexion.Conectado());
    }
};

QTEST_GUILESS_MAIN(TstUconexion)
#include "tst_uconexion.moc"
