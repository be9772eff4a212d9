#include "cli/OrdenesLibro.h"

#include "cli/OrdenCli.h"
#include "xlsx/VistaHoja.h"

namespace
{

// Opens the workbook with the imports' own routines, so it shows what they take: the sheets
// the choosers list, or one sheet's records. Needs no store.
class Libro : public OrdenCli
{
public:
    Libro() : OrdenCli(QStringLiteral("libro"), QStringLiteral("LIBRO [--hoja NOMBRE]")) {}

protected:
    void Definir(QCommandLineParser& p) override
    {
        p.addOption({QStringLiteral("hoja"),
                     QStringLiteral("Muestra la hoja como la leen las importaciones."),
                     QStringLiteral("NOMBRE")});
    }
    void Correr(ContextoCli& ctx, const QCommandLineParser& p) override
    {
        MaximoPosicionales(p, 1);
        const QString ruta = Posicional(p, 0, QStringLiteral("el libro de Excel"));
        if (!p.isSet(QStringLiteral("hoja"))) {
            const LibroExcel libro(ruta);
            for (const QString& nombre : libro.Hojas())
                ctx.salida << VistaHoja::Escapar(nombre) << '\n';
            return;
        }
        const HojaCli h = AbrirHojaCli(ruta, p);
        // As an import does, damage anywhere in the sheet is found before any line is out.
        h.hoja->ComprobarParte();
        ctx.salida << VistaHoja::Titulos(*h.hoja) << '\n';
        while (h.hoja->Siguiente())
            ctx.salida << VistaHoja::Registro(*h.hoja) << '\n';
    }
};

} // namespace

void AgregarOrdenesLibro(std::vector<std::unique_ptr<OrdenCli>>& ordenes)
{
    ordenes.push_back(std::make_unique<Libro>());
}
