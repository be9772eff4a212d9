#include "cli/OrdenesExtemporaneas.h"

#include "base/ErrorOperacion.h"
#include "caminos/ArchivoLayout.h"
#include "cli/OrdenCli.h"
#include "extemporaneas/PagosExtemporaneos.h"
#include "xlsx/HojaExcel.h"

namespace
{

class ImportarExtemporaneas : public OrdenCli
{
public:
    ImportarExtemporaneas()
        : OrdenCli(QStringLiteral("importar extemporaneas"),
                   QStringLiteral("--periodo ID [--incluir-vivienda] LIBRO [--hoja NOMBRE]") +
                       QLatin1String(kUsoSimular))
    {
    }

protected:
    void Definir(QCommandLineParser& p) override
    {
        p.addOption({QStringLiteral("periodo"),
                     QStringLiteral("IdBimestre del periodo de pagos extemporáneos."),
                     QStringLiteral("ID")});
        p.addOption({QStringLiteral("incluir-vivienda"),
                     QStringLiteral("Lee la novena columna (vivienda), como «Incluir vivienda».")});
        p.addOption(OpcionHoja());
        p.addOption(OpcionSimular());
    }
    void Correr(ContextoCli& ctx, const QCommandLineParser& p) override
    {
        MaximoPosicionales(p, 1);
        const qint64 periodo = Identificador(p, QStringLiteral("periodo"));
        const QString libro = Posicional(p, 0, QStringLiteral("el libro de Excel"));
        TConexion& base = ctx.Base();
        PagosExtemporaneos::VerificarPeriodo(base, periodo);
        HojaCli h = AbrirHojaCli(libro, p);
        CorrerCarga(ctx, p, libro, [&](const auto& faltante, const OpcionesCarga& opciones) {
            return PagosExtemporaneos::Importar(base, periodo, *h.hoja,
                                                p.isSet(QStringLiteral("incluir-vivienda")),
                                                faltante, {}, opciones);
        });
    }
};

class ExportarExtemporaneas : public OrdenCli
{
public:
    ExportarExtemporaneas()
        : OrdenCli(QStringLiteral("exportar extemporaneas"),
                   QStringLiteral(
                       "--periodo ID --fecha AAAA-MM-DD [--vivienda] [--solo-vivienda] SALIDA"))
    {
    }

protected:
    void Definir(QCommandLineParser& p) override
    {
        p.addOption({QStringLiteral("periodo"),
                     QStringLiteral("IdBimestre del periodo de pagos extemporáneos."),
                     QStringLiteral("ID")});
        p.addOption({QStringLiteral("fecha"), QStringLiteral("Fecha de emisión."),
                     QStringLiteral("AAAA-MM-DD")});
        p.addOption({QStringLiteral("vivienda"), QStringLiteral("Como la casilla «Vivienda».")});
        p.addOption(
            {QStringLiteral("solo-vivienda"), QStringLiteral("Como la casilla «Solo vivienda».")});
    }
    void Correr(ContextoCli& ctx, const QCommandLineParser& p) override
    {
        MaximoPosicionales(p, 1);
        const qint64 periodo = Identificador(p, QStringLiteral("periodo"));
        const QDate fecha = Fecha(p, QStringLiteral("fecha"));
        const QString salida = Posicional(p, 0, QStringLiteral("el archivo de salida"));
        const ModoVivienda modo = PagosExtemporaneos::Modo(
            p.isSet(QStringLiteral("vivienda")), p.isSet(QStringLiteral("solo-vivienda")));
        TConexion& base = ctx.Base();
        PagosExtemporaneos::VerificarPeriodo(base, periodo);
        // Checked before the file is created, so a period without rows leaves no file.
        if (PagosExtemporaneos::ContarRegistros(base, periodo) == 0)
            throw ErrorOperacion(ArchivoLayout::kSinRegistros);
        EscribirArchivoCli(salida, [&](EscritorAnsi& escritor) {
            PagosExtemporaneos::CrearArchivo(base, periodo, fecha, modo, escritor);
        });
    }
};

} // namespace

void AgregarOrdenesExtemporaneas(std::vector<std::unique_ptr<OrdenCli>>& ordenes)
{
    ordenes.push_back(std::make_unique<ImportarExtemporaneas>());
    ordenes.push_back(std::make_unique<ExportarExtemporaneas>());
}
