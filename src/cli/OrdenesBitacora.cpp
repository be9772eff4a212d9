/*
 * Prints the audit log as tab-separated text, one change to a line with seven fields. Bitacora
 * walks the entries and calls back for each, so lines are written as they arrive instead of being
 * gathered first. Each field is escaped on the way, which keeps the columns and lines intact.
 */
#include "cli/OrdenesBitacora.h"

#include "app/Bitacora.h"
#include "cli/OrdenCli.h"

namespace
{

// A field on one line: backslash, tab, CR and LF written as \\, \t, \r and \n.
QString Campo(const QString& texto)
{
    QString salida;
    salida.reserve(texto.size());
    for (const QChar c : texto) {
        switch (c.unicode()) {
        // The backslash is escaped too, so the result can be turned back without doubt: a real tab
        // becomes \t, while a typed backslash followed by t becomes \\t.
        case u'\\':
            salida += QLatin1String("\\\\");
            break;
        case u'\t':
            salida += QLatin1String("\\t");
            break;
        case u'\r':
            salida += QLatin1String("\\r");
            break;
        case u'\n':
            salida += QLatin1String("\\n");
            break;
        default:
            salida += c;
        }
    }
    return salida;
}

class OrdenBitacora : public OrdenCli
{
public:
    OrdenBitacora() : OrdenCli(QStringLiteral("bitacora"), QStringLiteral("[--desde AAAA-MM-DD]"))
    {
    }

protected:
    void Definir(QCommandLineParser& p) override
    {
        p.addOption({QStringLiteral("desde"),
                     QStringLiteral("Sólo los cambios de ese día en adelante."),
                     QStringLiteral("AAAA-MM-DD")});
    }
    void Correr(ContextoCli& ctx, const QCommandLineParser& p) override
    {
        MaximoPosicionales(p, 0);
        // Without --desde a null QDate takes the place of the starting day; a malformed date
        // throws before the store is opened.
        const QDate desde =
            p.isSet(QStringLiteral("desde")) ? Fecha(p, QStringLiteral("desde")) : QDate();
        Bitacora::Recorrer(ctx.Base(), desde, [&ctx](const Bitacora::Entrada& e) {
            ctx.salida << Campo(e.fecha) << '\t' << Campo(e.quien) << '\t' << Campo(e.tabla) << '\t'
                       << Campo(e.fila) << '\t' << Campo(e.campo) << '\t' << Campo(e.antes) << '\t'
                       << Campo(e.despues) << '\n';
        });
    }
};

} // namespace

void AgregarOrdenesBitacora(std::vector<std::unique_ptr<OrdenCli>>& ordenes)
{
    ordenes.push_back(std::make_unique<OrdenBitacora>());
}
