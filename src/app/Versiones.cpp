#include "app/Versiones.h"
#include "almacen/DireccionPg.h"

#include "almacen/CopiaEnLinea.h"
#include "almacen/FuncionesSqlite.h"
#include "almacen/TConexion.h"
#include "app/Reloj.h"
#include "base/Acentos.h"
#include "base/ArchivoSeguro.h"
#include "base/ErrorOperacion.h"
#include "base/Temporales.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSqlQuery>
#include <map>

static void IniciarRecursosPasos()
{
    Q_INIT_RESOURCE(app);
}

namespace
{

constexpr char kCarpetaPasos[] = ":/valtiner/pasos";
constexpr char kTablaVersion[] = "VersionEsquema";

// The steps that need code beside their scripts, run after them: number and routine.
const std::map<int, std::function<void(TConexion&)>>& PasosEnCodigo()
{
    static const std::map<int, std::function<void(TConexion&)>> pasos;
    return pasos;
}

std::function<void(TConexion&)>& PasoPrueba()
{
    static std::function<void(TConexion&)> paso;
    return paso;
}

// Every sin_acentos(x) of the file's script written out in core SQL (Acentos); comments and
// quoted texts are left as they are.
QString EscribirSinAcentos(const QString& guion)
{
    const QString llamada = QStringLiteral("sin_acentos(");
    QString salida;
    qsizetype i = 0;
    while (i < guion.size()) {
        const QChar c = guion[i];
        if (c == QLatin1Char('-') && guion.mid(i, 2) == QLatin1String("--")) {
            const qsizetype fin = guion.indexOf(QLatin1Char('\n'), i);
            const qsizetype hasta = fin < 0 ? guion.size() : fin;
            salida += guion.mid(i, hasta - i);
            i = hasta;
        } else if (c == QLatin1Char('\'')) {
            const qsizetype fin = guion.indexOf(QLatin1Char('\''), i + 1);
            const qsizetype hasta = fin < 0 ? guion.size() : fin + 1;
            salida += guion.mid(i, hasta - i);
            i = hasta;
        } else if (guion.mid(i, llamada.size()) == llamada) {
            qsizetype j = i + llamada.size();
            int abiertos = 1;
            for (bool texto = false; j < guion.size() && abiertos > 0; ++j) {
                if (guion[j] == QLatin1Char('\'')) texto = !texto;
                if (texto) continue;
                if (guion[j] == QLatin1Char('(')) ++abiertos;
                if (guion[j] == QLatin1Char(')')) --abiertos;
            }
            const qsizetype desde = i + llamada.size();
            salida += Acentos::ExpresionSqlite(guion.mid(desde, j - 1 - desde));
            i = j;
        } else {
            salida += c;
            ++i;
        }
    }
    return salida;
}

[[noreturn]] void FallarPasos(const QString& causa)
{
    throw ErrorOperacion(QStringLiteral("Error interno en los pasos del esquema: ") + causa);
}

QString LeerRecurso(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorOperacion(QStringLiteral("No se encontró el esquema de la base de datos."));
    return QString::fromUtf8(f.readAll());
}

QString ArchivoPaso(const Versiones::Paso& paso, bool postgres)
{
    return QStringLiteral("%1/%2_%3%4.sql")
        .arg(QLatin1String(kCarpetaPasos))
        .arg(paso.numero, 3, 10, QLatin1Char('0'))
        .arg(paso.nombre, postgres ? QStringLiteral("_pg") : QString());
}

// The server's copy before an upgrade: every table of the store's schema, as it is, into a
// schema of its own in the same database, inside the upgrade's own group.
void CopiarEnServidor(TConexion& conexion, const QString& esquema)
{
    QStringList tablas;
    {
        QSqlQuery q = conexion.Preparar(QStringLiteral(
            "SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
            "WHERE n.nspname = current_schema() AND c.relkind = 'r' ORDER BY c.relname"));
        TConexion::Ejecutar(q);
        while (q.next())
            tablas << q.value(0).toString();
    }
    conexion.Ejecutar(QStringLiteral("CREATE SCHEMA ") + IdentificadorSql(esquema));
    for (const QString& tabla : tablas)
        conexion.Ejecutar(QStringLiteral("CREATE TABLE %1.%2 AS TABLE %2")
                              .arg(IdentificadorSql(esquema), IdentificadorSql(tabla)));
}

} // namespace

QList<Versiones::Paso> Versiones::Pasos()
{
    IniciarRecursosPasos();
    static const QList<Paso> pasos = [] {
        static const QRegularExpression forma(QStringLiteral("^(\\d{3})_([a-z0-9]+)(_pg)?\\.sql$"));
        QMap<int, Paso> hallados;
        QMap<int, int> motores;
        for (const QString& nombre : QDir(QLatin1String(kCarpetaPasos)).entryList(QDir::Files)) {
            const QRegularExpressionMatch m = forma.match(nombre);
            if (!m.hasMatch())
                FallarPasos(QStringLiteral("el archivo %1 no es un paso").arg(nombre));
            const int numero = m.captured(1).toInt();
            if (hallados.contains(numero) && hallados[numero].nombre != m.captured(2))
                FallarPasos(QStringLiteral("dos pasos con el número %1").arg(numero));
            hallados[numero] = Paso{numero, m.captured(2)};
            motores[numero] |= m.captured(3).isEmpty() ? 1 : 2;
        }
        QList<Paso> lista;
        for (auto i = hallados.cbegin(); i != hallados.cend(); ++i) {
            if (i.key() != int(lista.size()) + 1)
                FallarPasos(QStringLiteral("falta el paso %1").arg(lista.size() + 1));
            if (motores[i.key()] != 3)
                FallarPasos(
                    QStringLiteral("al paso %1 le falta el guion de un motor").arg(i.key()));
            lista << i.value();
        }
        if (lista.isEmpty()) FallarPasos(QStringLiteral("no hay pasos"));
        return lista;
    }();
    if (!PasoPrueba()) return pasos;
    return pasos + QList<Paso>{Paso{int(pasos.size()) + 1, QStringLiteral("prueba")}};
}

int Versiones::Ultima()
{
    return int(Pasos().size());
}

QString Versiones::Guion(bool postgres, int hasta, int desde)
{
    const QList<Paso> pasos = Pasos();
    if (hasta < 0) hasta = int(pasos.size());
    QString guion;
    for (const Paso& paso : pasos) {
        if (paso.numero <= desde || paso.numero > hasta) continue;
        if (paso.nombre == QLatin1String("prueba") && PasoPrueba()) continue;
        guion += LeerRecurso(ArchivoPaso(paso, postgres));
        if (!guion.endsWith(QLatin1Char('\n'))) guion += QLatin1Char('\n');
    }
    return postgres ? guion : EscribirSinAcentos(guion);
}

int Versiones::Version(TConexion& conexion)
{
    if (conexion.EsArchivo()) return conexion.Valor(QStringLiteral("PRAGMA user_version")).toInt();
    if (!conexion.TieneTabla(QLatin1String(kTablaVersion))) return 1;
    return conexion
        .Valor(QStringLiteral("SELECT max(Version) FROM ") + QLatin1String(kTablaVersion))
        .toInt();
}

void Versiones::ExigirConocida(int version)
{
    if (version > Ultima())
        throw ErrorOperacion(
            QStringLiteral("La base de datos es de la versión %1 del esquema y este "
                           "programa conoce hasta la versión %2: ábrala con una "
                           "versión más nueva del programa. No se cambió nada.")
                .arg(version)
                .arg(Ultima()));
    if (version < 1)
        throw ErrorOperacion(
            QStringLiteral("La base de datos no dice la versión de su esquema (%1).").arg(version));
}

void Versiones::CorrerPasos(TConexion& conexion, int desde)
{
    const bool postgres = !conexion.EsArchivo();
    for (const Paso& paso : Pasos()) {
        if (paso.numero <= desde) continue;
        for (const QString& s : SentenciasDeGuion(Guion(postgres, paso.numero, paso.numero - 1)))
            conexion.Ejecutar(s);
        if (const auto codigo = PasosEnCodigo().find(paso.numero); codigo != PasosEnCodigo().end())
            codigo->second(conexion);
        if (paso.nombre == QLatin1String("prueba") && PasoPrueba()) PasoPrueba()(conexion);
    }
    const int ultima = Ultima();
    if (!postgres) {
        conexion.Ejecutar(QStringLiteral("PRAGMA user_version = %1").arg(ultima));
        return;
    }
    conexion.Ejecutar(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Version bigint NOT NULL)")
                          .arg(QLatin1String(kTablaVersion)));
    conexion.Ejecutar(QStringLiteral("DELETE FROM ") + QLatin1String(kTablaVersion));
    conexion.Ejecutar(QStringLiteral("INSERT INTO %1 (Version) VALUES (%2)")
                          .arg(QLatin1String(kTablaVersion))
                          .arg(ultima));
}

QString Versiones::NombreCopia(const QString& ruta, int version, const QDateTime& ahora)
{
    const QString marca = ahora.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (DireccionPg::Es(ruta))
        return QStringLiteral("valtiner_v%1_%2")
            .arg(version)
            .arg(QString(marca).replace(QLatin1Char('-'), QLatin1Char('_')));
    return QStringLiteral("%1.v%2-%3").arg(ruta).arg(version).arg(marca);
}

QString Versiones::Actualizar(TConexion& conexion, const Pendiente& pendiente,
                              const Reparacion& previo)
{
    const auto necesita = [&](int version) {
        ExigirConocida(version);
        return version < Ultima() || (pendiente && pendiente(conexion, version));
    };
    if (!necesita(Version(conexion))) return QString();
    const bool archivo = conexion.EsArchivo();
    conexion.IniciarGrupo();
    QString copia;
    bool copiaHecha = false;
    int version = 0;
    try {
        // Two programs that open the store at once: the second finds it done.
        if (!archivo) conexion.Valor(QStringLiteral("SELECT pg_advisory_xact_lock(1447121236)"));
        version = Version(conexion);
        if (!necesita(version)) {
            conexion.ConfirmarGrupo();
            return QString();
        }
        const QDateTime ahora = Reloj::Ahora();
        if (archivo) {
            copia = NombreCopia(conexion.Ruta(), version, ahora);
            for (int n = 2; QFileInfo::exists(copia) || ArchivoSeguro::EsEnlace(copia); ++n)
                copia = NombreCopia(conexion.Ruta(), version, ahora) + QStringLiteral("-%1").arg(n);
            ArchivoSeguro::CrearPrivado(copia);
            copiaHecha = true;
            CopiaEnLinea::Copiar(conexion, copia);
        } else {
            copia = NombreCopia(conexion.Ruta(), version, ahora);
            CopiarEnServidor(conexion, copia);
        }
        if (previo) previo(conexion, version);
        CorrerPasos(conexion, version);
        conexion.ConfirmarGrupo();
    } catch (const ErrorOperacion& e) {
        conexion.DeshacerGrupo();
        // The store is as it was: a copy of it is no use.
        if (copiaHecha) Temporales::Quitar(copia);
        throw ErrorOperacion(QStringLiteral("No se pudo poner al día la base de datos de la "
                                            "versión %1 a la %2; quedó como estaba. %3")
                                 .arg(version)
                                 .arg(Ultima())
                                 .arg(e.Mensaje()));
    }
    return copia;
}

void Versiones::FijarPasoPrueba(std::function<void(TConexion&)> paso)
{
    PasoPrueba() = std::move(paso);
}
