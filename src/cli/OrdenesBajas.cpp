#include "cli/OrdenesBajas.h"

#include "bajas/Bajas.h"
#include "cli/OrdenCli.h"

namespace
{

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
    ordenes.push_back(std::make_unique<OrdenImportarLibro>(
        QStringLiteral("importar bajas"),
        [](TConexion& base, HojaExcel& hoja, const auto& faltante, const OpcionesCarga& opciones) {
            return Bajas::Importar(base, hoja, faltante, {}, opciones);
        }));
    ordenes.push_back(std::make_unique<ExportarBajas>());
}
