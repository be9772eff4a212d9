/*
 * Creates a store with its first user, sets a user's password and adds bimester periods. Each
 * order checks its arguments before it asks the context for the store, so wrong usage ends with
 * the store unopened. The context opens the store on first use and then keeps it, so a new store
 * must be created before the first call to Base(). AgregarOrdenesAlmacen appends the orders to the
 * caller's list, which owns them.
 */
#include "cli/OrdenesAlmacen.h"

#include "almacen/TConexion.h"
#include "app/Almacen.h"
#include "app/CuentasUsuario.h"
#include "app/DatosDemo.h"
#include "app/Periodos.h"
#include "base/ArchivoSeguro.h"
#include "base/ErrorOperacion.h"
#include "cli/OrdenCli.h"

#include <QFileInfo>

namespace
{

class CrearBase : public OrdenCli
{
public:
    CrearBase()
        : OrdenCli(QStringLiteral("crear-base"), QStringLiteral("--usuario NOMBRE [--demo]"))
    {
    }

protected:
    void Definir(QCommandLineParser& p) override
    {
        p.addOption({QStringLiteral("usuario"), QStringLiteral("Primer usuario."),
                     QStringLiteral("NOMBRE")});
        p.addOption({QStringLiteral("demo"), QStringLiteral("Agrega datos de demostración.")});
    }
    void Correr(ContextoCli& ctx, const QCommandLineParser& p) override
    {
        MaximoPosicionales(p, 0);
        const QString usuario = Requerido(p, QStringLiteral("usuario"));
        // Trimmed for the test alone: a name made of blanks is refused, while any other is passed
        // on as typed.
        if (usuario.trimmed().isEmpty())
            throw ErrorUso{QStringLiteral("El nombre de usuario está vacío.")};
        ArchivoSeguro::RechazarEnlace(ctx.RutaBase());
        if (QFileInfo::exists(ctx.RutaBase()))
            throw ErrorOperacion(QStringLiteral("El archivo ya existe: ") + ctx.RutaBase());
        // Asked for before the store is created: a password that is too short throws here, and no
        // new store is left behind.
        const QString clave = ctx.PedirClave();
        Almacen::Crear(ctx.RutaBase());
        TConexion& base = ctx.Base();
        // The first user of a store manages it.
        CuentasUsuario::Agregar(base, usuario, clave, Sesion::Rol::Administrador);
        if (p.isSet(QStringLiteral("demo"))) DatosDemo::Cargar(base);
    }
};

class Usuario : public OrdenCli
{
public:
    Usuario() : OrdenCli(QStringLiteral("usuario"), QStringLiteral("NOMBRE")) {}

protected:
    void Definir(QCommandLineParser& p) override
    {
        p.addPositionalArgument(QStringLiteral("NOMBRE"), QStringLiteral("Nombre del usuario."));
    }
    void Correr(ContextoCli& ctx, const QCommandLineParser& p) override
    {
        MaximoPosicionales(p, 1);
        const QString nombre = Posicional(p, 0, QStringLiteral("el nombre del usuario"));
        if (nombre.trimmed().isEmpty())
            throw ErrorUso{QStringLiteral("El nombre de usuario está vacío.")};
        // Opened before the password is read, so a store that cannot be opened ends the order
        // first. PedirClave throws before FijarClave is entered, so a refused password changes
        // nothing.
        TConexion& base = ctx.Base();
        CuentasUsuario::FijarClave(base, nombre, ctx.PedirClave());
    }
};

// One class for both kinds of period: tipo completes the order's name and tabla is what
// Periodos::Agregar works on, as in "periodo voluntarias" with Bimestres.
class Periodo : public OrdenCli
{
public:
    Periodo(const QString& tipo, const QString& tabla)
        : OrdenCli(QStringLiteral("periodo ") + tipo,
                   QStringLiteral("--anio A --bimestre B [--observaciones T]")),
          m_tabla(tabla)
    {
    }

protected:
    void Definir(QCommandLineParser& p) override
    {
        p.addOption({QStringLiteral("anio"), QStringLiteral("Año."), QStringLiteral("A")});
        p.addOption({QStringLiteral("bimestre"), QStringLiteral("Bimestre, de 1 a 6."),
                     QStringLiteral("B")});
        p.addOption({QStringLiteral("observaciones"), QStringLiteral("Observaciones."),
                     QStringLiteral("T")});
    }
    void Correr(ContextoCli& ctx, const QCommandLineParser& p) override
    {
        MaximoPosicionales(p, 0);
        const int anio = Entero(p, QStringLiteral("anio"), 1000, 9999);
        // Both ends are allowed. A value of 7 is wrong usage (exit 2) and ends the order before
        // Base() is called below.
        const int bimestre = Entero(p, QStringLiteral("bimestre"), 1, 6);
        // Without the option this is an invalid QVariant; --observaciones "" gives a QVariant
        // holding an empty text, so the two cases stay distinct.
        const QVariant observaciones = p.isSet(QStringLiteral("observaciones"))
                                           ? QVariant(p.value(QStringLiteral("observaciones")))
                                           : QVariant();
        ctx.salida << Periodos::Agregar(ctx.Base(), m_tabla, anio, bimestre, observaciones) << '\n';
    }

private:
    QString m_tabla;
};

} // namespace

void AgregarOrdenesAlmacen(std::vector<std::unique_ptr<OrdenCli>>& ordenes)
{
    ordenes.push_back(std::make_unique<CrearBase>());
    ordenes.push_back(std::make_unique<Usuario>());
    ordenes.push_back(
        std::make_unique<Periodo>(QStringLiteral("voluntarias"), QStringLiteral("Bimestres")));
    ordenes.push_back(
        std::make_unique<Periodo>(QStringLiteral("extemporaneas"), QStringLiteral("BimestresExt")));
}
