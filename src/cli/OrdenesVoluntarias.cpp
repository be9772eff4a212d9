#include "cli/OrdenesVoluntarias.h"

#include "base/ErrorOperacion.h"
#include "caminos/ArchivoLayout.h"
#include "cli/OrdenCli.h"
#include "voluntarias/AportacionesVoluntarias.h"
#include "xlsx/HojaExcel.h"

namespace
{

class ImportarVoluntarias : public OrdenCli
{
public:
    ImportarVoluntarias()
        : OrdenCli(QStringLiteral("importar voluntarias"),
                   QStringLiteral("--periodo ID LIBRO [--hoja NOMBRE]") +
                       QLatin1String(kUsoSimular))
    {
    }

protected:
    void Definir(QCommandLineParser& p) override
    {
        p.addOption({QStringLiteral("periodo"), QStringLiteral("IdBimestre del periodo."),
                     QStringLiteral("ID")});
        p.addOption(OpcionHoja());
        p.addOption(OpcionSimular());
    }
    void Correr(ContextoCli& ctx, const QCommandLineParser& p) override
    {
        MaximoPosicionales(p, 1);
        const qint64 periodo = Identificador(p, QStringLiteral("periodo"));
        const QString libro = Posicional(p, 0, QStringLiteral("el libro de Excel"));
        TConexion& base = ctx.Base();
        AportacionesVoluntarias::VerificarPeriodo(base, periodo);
        HojaCli h = AbrirHojaCli(libro, p);
        CorrerCarga(ctx, p, libro, [&](const auto& faltante, const OpcionesCarga& opciones) {
            return AportacionesVoluntarias::Importar(base, periodo, *h.hoja, faltante, {},
                                                     opciones);
        });
    }
};

class ExportarVoluntarias : public OrdenCli
{
public:
    ExportarVoluntarias()
        : OrdenCli(QStringLiteral("exportar voluntarias"),
                   QStringLiteral("--periodo ID --fecha AAAA-MM-DD SALIDA"))
    {
    }

protected:
    void Definir(QCommandLineParser& p) override
    {
        p.addOption({QStringLiteral("periodo"), QStringLiteral("IdBimestre del periodo."),
                     QStringLiteral("ID")});
        p.addOption({QStringLiteral("fecha"), QStringLiteral("Fecha de emisión."),
                     QStringLiteral("AAAA-MM-DD")});
    }
    void Correr(ContextoCli& ctx, const QCommandLineParser& p) override
    {
        MaximoPosicionales(p, 1);
        const qint64 periodo = Identificador(p, QStringLiteral("periodo"));
        const QDate fecha = Fecha(p, QStringLiteral("fecha"));
        const QString salida = Posicional(p, 0, QStringLiteral("el archivo de salida"));
        TConexion& base = ctx.Base();
        AportacionesVoluntarias::VerificarPeriodo(base, periodo);
        // Checked before the file is created, so a period without rows leaves no file.
        if (AportacionesVoluntarias::ContarRegistros(base, periodo) == 0)
            throw ErrorOperacion(ArchivoLayout::kSinRegistros);
        EscribirArchivoCli(salida, [&](EscritorAnsi& escritor) {
            AportacionesVoluntarias::CrearArchivo(base, periodo, fecha, escritor);
        });
    }
};

} // namespace

void AgregarOrdenesVoluntarias(std::vector<std::unique_ptr<OrdenCli>>& ordenes)
{
    ordenes.push_back(std::make_unique<ImportarVoluntarias>());
    ordenes.push_back(std::make_unique<ExportarVoluntarias>());
}
