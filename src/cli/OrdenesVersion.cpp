#include "cli/OrdenesVersion.h"

#include "almacen/DireccionPg.h"
#include "almacen/TConexion.h"
#include "app/CarpetaRespaldos.h"
#include "app/Respaldos.h"
#include "app/Versiones.h"
#include "base/ArchivoSeguro.h"
#include "base/ErrorOperacion.h"
#include "cli/OrdenCli.h"

#include <QDir>
#include <QFileInfo>

namespace
{

class Version : public OrdenCli
{
public:
    Version() : OrdenCli(QStringLiteral("version"), QString()) {}

protected:
    void Definir(QCommandLineParser&) override {}
    void Correr(ContextoCli& ctx, const QCommandLineParser& p) override
    {
        MaximoPosicionales(p, 0);
        ctx.salida << "programa\t" << VALTINER_VERSION << '\n';
        // Read as it is, never brought up: the order only tells.
        const QString ruta = ctx.RutaBase();
        if (DireccionPg::Es(ruta)) {
            TConexion conexion(QStringLiteral("version-cli"));
            conexion.Abrir(ruta);
            ctx.salida << "base\t" << Versiones::Version(conexion) << '\n';
            return;
        }
        if (!QFileInfo::exists(ruta)) return;
        int version = 0;
        QString motivo;
        if (!CarpetaRespaldos::Revisar(ruta, &version, &motivo))
            throw ErrorOperacion(QStringLiteral("La base de datos %1 %2.")
                                     .arg(QDir::toNativeSeparators(ruta), motivo));
        ctx.salida << "base\t" << version << '\n';
    }
};

class Respaldar : public OrdenCli
{
public:
    Respaldar() : OrdenCli(QStringLiteral("respaldar"), QStringLiteral("DESTINO")) {}

protected:
    void Definir(QCommandLineParser& p) override
    {
        p.addPositionalArgument(QStringLiteral("DESTINO"),
                                QStringLiteral("Archivo nuevo de la copia de respaldo."));
    }
    void Correr(ContextoCli& ctx, const QCommandLineParser& p) override
    {
        MaximoPosicionales(p, 1);
        const QString destino = Posicional(p, 0, QStringLiteral("el archivo de destino"));
        if (DireccionPg::Es(destino))
            throw ErrorUso{QStringLiteral("El respaldo es un archivo nuevo, no una base de un "
                                          "servidor: ") +
                           destino};
        // Refused before the store is read: nothing is written anywhere.
        ArchivoSeguro::RechazarEnlace(destino);
        if (QFileInfo::exists(destino))
            throw ErrorOperacion(QStringLiteral("El archivo de destino ya existe: ") +
                                 QDir::toNativeSeparators(destino));
        Respaldos::Respaldar(ctx.Base(), destino);
    }
};

class Restaurar : public OrdenCli
{
public:
    Restaurar() : OrdenCli(QStringLiteral("restaurar"), QStringLiteral("ORIGEN")) {}

protected:
    void Definir(QCommandLineParser& p) override
    {
        p.addPositionalArgument(
            QStringLiteral("ORIGEN"),
            QStringLiteral("Archivo de respaldo que toma el lugar de la base."));
    }
    void Correr(ContextoCli& ctx, const QCommandLineParser& p) override
    {
        MaximoPosicionales(p, 1);
        const QString origen = Posicional(p, 0, QStringLiteral("el archivo de respaldo"));
        // The store is never opened here before: its own connection would hold it open.
        const QString anterior = Respaldos::Restaurar(ctx.RutaBase(), origen);
        if (!anterior.isEmpty())
            ctx.errores << "La base de antes quedó en " << QDir::toNativeSeparators(anterior)
                        << '\n';
    }
};

} // namespace

void AgregarOrdenesVersion(std::vector<std::unique_ptr<OrdenCli>>& ordenes)
{
    ordenes.push_back(std::make_unique<Version>());
    ordenes.push_back(std::make_unique<Respaldar>());
    ordenes.push_back(std::make_unique<Restaurar>());
}
