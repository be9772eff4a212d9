/*
 * Lists the register of layout files and compares a period with the one before it, printing one
 * line of text per result. Both comparisons run through one class, which reads the period and the
 * threshold; the contributions or payments side comes in as extra options and a function. The
 * comparison is computed first, and the threshold is applied only when its lines are produced.
 */
#include "cli/OrdenesArchivos.h"

#include "app/RegistroArchivos.h"
#include "caminos/ComparacionPeriodos.h"
#include "cli/OrdenCli.h"
#include "extemporaneas/PagosExtemporaneos.h"
#include "voluntarias/AportacionesVoluntarias.h"

#include <cmath>

namespace
{

class Archivos : public OrdenCli
{
public:
    Archivos() : OrdenCli(QStringLiteral("archivos"), QString()) {}

protected:
    void Definir(QCommandLineParser&) override {}
    void Correr(ContextoCli& ctx, const QCommandLineParser& p) override
    {
        MaximoPosicionales(p, 0);
        for (const ArchivoEnviado& a : RegistroArchivos::Listar(ctx.Base()))
            ctx.salida << RegistroArchivos::Linea(a) << '\n';
    }
};

// "comparar voluntarias", "comparar extemporaneas": --periodo ID [--umbral N] and the road's
// own options.
class Comparar : public OrdenCli
{
public:
    using Comparacion =
        std::function<ComparacionPeriodos(TConexion&, qint64, const QCommandLineParser&)>;
    // argumentos is usage text only, while propias is what the parser accepts, so an option added
    // to one has to be added to the other. Both propias and comparar are taken by value and moved
    // into the order.
    Comparar(const QString& nombre, const QString& argumentos, QList<QCommandLineOption> propias,
             Comparacion comparar)
        : OrdenCli(nombre, argumentos), m_propias(std::move(propias)),
          m_comparar(std::move(comparar))
    {
    }

protected:
    void Definir(QCommandLineParser& p) override
    {
        p.addOption({QStringLiteral("periodo"), QStringLiteral("IdBimestre del periodo."),
                     QStringLiteral("ID")});
        p.addOption({QStringLiteral("umbral"),
                     QStringLiteral("Cambio de importe, en por ciento del anterior, a partir del "
                                    "cual se lista un empleado (30 si no se da)."),
                     QStringLiteral("N")});
        // as_const keeps the loop from detaching the Qt list, which would copy it when it is
        // shared.
        for (const QCommandLineOption& o : std::as_const(m_propias))
            p.addOption(o);
    }
    void Correr(ContextoCli& ctx, const QCommandLineParser& p) override
    {
        MaximoPosicionales(p, 0);
        const qint64 periodo = Identificador(p, QStringLiteral("periodo"));
        // Used when --umbral is absent; the help text above repeats the figure, so the two have to
        // change together.
        double umbral = ComparacionPeriodos::kUmbral;
        if (p.isSet(QStringLiteral("umbral"))) {
            bool ok = false;
            umbral = p.value(QStringLiteral("umbral")).toDouble(&ok);
            if (!ok || !std::isfinite(umbral) || umbral < 0)
                throw ErrorUso{QStringLiteral("El umbral debe ser un número de 0 en adelante: ") +
                               p.value(QStringLiteral("umbral"))};
        }
        // The parser goes along so that the function can read the options in m_propias, which this
        // class does not interpret.
        const ComparacionPeriodos c = m_comparar(ctx.Base(), periodo, p);
        for (const QString& linea : c.Lineas(umbral))
            ctx.salida << linea << '\n';
    }

private:
    QList<QCommandLineOption> m_propias;
    Comparacion m_comparar;
};

} // namespace

void AgregarOrdenesArchivos(std::vector<std::unique_ptr<OrdenCli>>& ordenes)
{
    ordenes.push_back(std::make_unique<Archivos>());
    ordenes.push_back(std::make_unique<Comparar>(
        QStringLiteral("comparar voluntarias"), QStringLiteral("--periodo ID [--umbral N]"),
        QList<QCommandLineOption>{},
        [](TConexion& base, qint64 periodo, const QCommandLineParser&) {
            return AportacionesVoluntarias::Comparar(base, periodo);
        }));
    ordenes.push_back(std::make_unique<Comparar>(
        QStringLiteral("comparar extemporaneas"),
        QStringLiteral("--periodo ID [--vivienda] [--solo-vivienda] [--umbral N]"),
        QList<QCommandLineOption>{
            {QStringLiteral("vivienda"), QStringLiteral("Como la casilla «Vivienda».")},
            {QStringLiteral("solo-vivienda"), QStringLiteral("Como la casilla «Solo vivienda».")}},
        [](TConexion& base, qint64 periodo, const QCommandLineParser& p) {
            // The two switches are turned into one mode by PagosExtemporaneos itself, so the rule
            // for combining them stays there. The sibling order above has no such options and
            // ignores its parser.
            return PagosExtemporaneos::Comparar(
                base, periodo,
                PagosExtemporaneos::Modo(p.isSet(QStringLiteral("vivienda")),
                                         p.isSet(QStringLiteral("solo-vivienda"))));
        }));
}
