#include "cli/OrdenesBajas.h"

#include "bajas/Bajas.h"
#include "cli/OrdenCli.h"

namespace
{

class ImportarBajas : public OrdenCli
{
public:
    ImportarBajas()
        : OrdenCli(QStringLiteral("importar bajas"), QStringLiteral("LIBRO [--hoja NOMBRE]"))
    {
    }

protected:
    void Definir(QCommandLineParser& p) override { p.addOption(OpcionHoja()); }
    void Correr(ContextoCli& ctx, const QCommandLineParser& p) override
    {
        MaximoPosicionales(p, 1);
        const QString libro = Posicional(p, 0, QStringLiteral("el libro de Excel"));
        TConexion& base = ctx.Base();
        HojaCli h = AbrirHojaCli(libro, p);
        Bajas::Importar(base, *h.hoja,
                        [&ctx](const QString& linea) { ctx.salida << linea << '\n'; });
    }
};

class ExportarBajas : public OrdenCli
{
public:
    ExportarBajas()
        : OrdenCli(QStringLiteral("exportar bajas"), QStringLiteral("--fecha AAAA-MM-DD SALIDA"))
    {
    }

protected:
    void Definir(QCommandLineParser& p) override
    {
        p.addOption({QStringLiteral("fecha"), QStringLiteral("Fecha del archivo."),
                     QStringLiteral("AAAA-MM-DD")});
    }
    void Correr(ContextoCli& ctx, const QCommandLineParser& p) override
    {
        MaximoPosicionales(p, 1);
        const QDate fecha = Fecha(p, QStringLiteral("fecha"));
        const QString salida = Posicional(p, 0, QStringLiteral("el archivo de salida"));
        TConexion& base = ctx.Base();
        EscribirArchivoCli(
            salida, [&](EscritorAnsi& escritor) { Bajas::CrearArchivo(base, fecha, escritor); });
    }
};

} // namespace

void AgregarOrdenesBajas(std::vector<std::unique_ptr<OrdenCli>>& ordenes)
{
    ordenes.push_back(std::make_unique<ImportarBajas>());
    ordenes.push_back(std::make_unique<ExportarBajas>());
}
