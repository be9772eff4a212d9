#include "app/Acceso.h"

#include "almacen/TConexion.h"
#include "app/Almacen.h"
#include "app/Claves.h"
#include "base/ErrorOperacion.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <optional>

namespace
{

std::function<qint64()> g_reloj;

struct Fallos {
    qint64 veces = 0;
    qint64 ultimo = 0;
};

// The counts this process keeps while the store cannot, by store and name.
QHash<QString, Fallos> g_sinAlmacen;

qint64 Ahora()
{
    return g_reloj ? g_reloj() : QDateTime::currentMSecsSinceEpoch();
}

// The name as the count knows it: case folded alike on both engines.
QString Clave(const QString& usuario)
{
    return usuario.toCaseFolded();
}

QString Llave(const TConexion& conexion, const QString& clave)
{
    return conexion.Ruta() + QLatin1Char('\n') + clave;
}

QString Tabla()
{
    return QLatin1String(Almacen::kTablaAccesos);
}

Fallos Leer(TConexion& conexion, const QString& clave)
{
    Fallos f = g_sinAlmacen.value(Llave(conexion, clave));
    try {
        QSqlQuery q = conexion.Preparar(QStringLiteral("SELECT Fallos, Ultimo FROM ") + Tabla() +
                                        QStringLiteral(" WHERE Usuario = ?"));
        q.addBindValue(clave);
        TConexion::Ejecutar(q);
        if (q.next() && q.value(0).toLongLong() > f.veces)
            f = {q.value(0).toLongLong(), q.value(1).toLongLong()};
    } catch (const ErrorOperacion&) {
    }
    return f;
}

void Registrar(TConexion& conexion, const QString& clave)
{
    const qint64 ahora = Ahora();
    const QString llave = Llave(conexion, clave);
    // What this process counted while the store could not goes on in the store.
    const qint64 veces = Leer(conexion, clave).veces + 1;
    try {
        // One statement: two workstations that fail at once both count.
        const QString suma = Tabla() + QStringLiteral(".Fallos + 1");
        conexion.Ejecutar(QStringLiteral("INSERT INTO ") + Tabla() +
                              QStringLiteral(" (Usuario, Fallos, Ultimo) VALUES (?, ?, ?) ON "
                                             "CONFLICT (Usuario) DO UPDATE SET Fallos = CASE "
                                             "WHEN %1 > excluded.Fallos THEN %1 ELSE "
                                             "excluded.Fallos END, Ultimo = excluded.Ultimo")
                                  .arg(suma),
                          {clave, veces, ahora});
        g_sinAlmacen.remove(llave);
    } catch (const ErrorOperacion&) {
        g_sinAlmacen.insert(llave, {veces, ahora});
    }
}

void Limpiar(TConexion& conexion, const QString& clave)
{
    g_sinAlmacen.remove(Llave(conexion, clave));
    try {
        conexion.Ejecutar(QStringLiteral("DELETE FROM ") + Tabla() +
                              QStringLiteral(" WHERE Usuario = ?"),
                          {clave});
    } catch (const ErrorOperacion&) {
    }
}

// The role of the user of that name whose stored hash verifies clave; nothing when none does.
std::optional<QString> Verificada(TConexion& conexion, const QString& usuario, const QString& clave)
{
    QSqlQuery q(conexion.Base());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT pass, Rol FROM Usuarios WHERE Usuario = ? ORDER BY ide"));
    q.addBindValue(usuario);
    if (!q.exec()) return std::nullopt;
    // Two users may share a name: the one whose hash verifies signs in.
    while (q.next())
        if (Claves::Verificar(q.value(0).toString(), clave)) return q.value(1).toString();
    return std::nullopt;
}

} // namespace

int Acceso::SegundosTras(qint64 fallos)
{
    if (fallos <= 0) return 0;
    return fallos > 5 ? 30 : 1 << (fallos - 1);
}

qint64 Acceso::Espera(TConexion& conexion, const QString& usuario)
{
    if (!conexion.Conectado() || usuario.isEmpty()) return 0;
    const Fallos f = Leer(conexion, Clave(usuario));
    const qint64 total = qint64(SegundosTras(f.veces)) * 1000;
    // A clock set back (or another workstation's ahead) never makes the wait longer.
    return std::clamp(f.ultimo + total - Ahora(), qint64(0), total);
}

Acceso::Intento Acceso::Entrar(TConexion& conexion, const QString& usuario, const QString& clave)
{
    if (!conexion.Conectado() || usuario.isEmpty()) return {};
    if (const qint64 espera = Espera(conexion, usuario); espera > 0)
        return {Resultado::Espera, espera, QString()};
    if (const std::optional<QString> rol = Verificada(conexion, usuario, clave)) {
        Limpiar(conexion, Clave(usuario));
        return {Resultado::Entra, 0, *rol};
    }
    Registrar(conexion, Clave(usuario));
    return {Resultado::Denegado, Espera(conexion, usuario), QString()};
}

void Acceso::FijarReloj(std::function<qint64()> reloj)
{
    g_reloj = std::move(reloj);
}
