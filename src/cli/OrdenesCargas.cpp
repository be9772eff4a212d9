/*
 * Lists the registered loads as tab-separated lines and undoes one of them by its number. The
 * first column of the list is the identifier that "deshacer carga" takes. Both orders leave the
 * register itself to Cargas and handle just the text going in and out.
 */
#include "cli/OrdenesCargas.h"

#include "base/ErrorOperacion.h"
#include "caminos/Cargas.h"
#include "cli/OrdenCli.h"

#include <QRegularExpression>

namespace
{

// A field of a tab-separated line: its own tabs and line ends become blanks.
QString Campo(QString v)
{
    // The replacement is one for one, so CR LF becomes two blanks, and the original text cannot be
    // recovered from the output.
    v.replace(QLatin1Char('\t'), QLatin1Char(' '));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return v;
}

class ListarCargas : public OrdenCli
{
public:
    ListarCargas() : OrdenCli(QStringLiteral("cargas"), QString()) {}

protected:
    void Definir(QCommandLineParser&) override {}
    void Correr(ContextoCli& ctx, const QCommandLineParser& p) override
    {
        MaximoPosicionales(p, 0);
        const QChar tab(QLatin1Char('\t'));
        // Free text goes through Campo, since a tab in a workbook's name would shift the columns
        // after it. A load without a period leaves its column empty but keeps the tab, so the
        // count stays the same.
        for (const FilaCarga& c : Cargas::Listar(ctx.Base()))
            ctx.salida << c.id << tab << c.fecha.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                       << tab << Campo(c.quien) << tab << Cargas::Nombre(c.camino) << tab
                       << (c.periodo > 0 ? QString::number(c.periodo) : QString()) << tab
                       << Campo(c.libro) << tab << Campo(c.hoja) << tab << c.leidas << tab
                       << c.guardadas << tab << c.faltantes << tab << Cargas::Nombre(c.estado)
                       << '\n';
    }
};

class DeshacerCarga : public OrdenCli
{
public:
    DeshacerCarga() : OrdenCli(QStringLiteral("deshacer carga"), QStringLiteral("ID")) {}

protected:
    void Definir(QCommandLineParser&) override {}
    void Correr(ContextoCli& ctx, const QCommandLineParser& p) override
    {
        MaximoPosicionales(p, 1);
        const QString texto = Posicional(p, 0, QStringLiteral("el ID de la carga")).trimmed();
        bool ok = false;
        const qint64 id = texto.toLongLong(&ok);
        // A failed conversion has two causes, told apart by the digits. "12a" is wrong usage (exit
        // 2), while 99999999999999999999 is well formed but beyond 64 bits and gets the not-found
        // error below (exit 1).
        if (!ok && !QRegularExpression(QStringLiteral("^[+-]?[0-9]+$")).match(texto).hasMatch())
            throw ErrorUso{QStringLiteral("Valor no válido para ID: ") + texto};
        // A number beyond any identifier names no load either.
        if (!ok)
            throw ErrorOperacion(QStringLiteral("No hay una carga con el número %1.").arg(texto));
        Cargas::Deshacer(ctx.Base(), id);
    }
};

} // namespace

void AgregarOrdenesCargas(std::vector<std::unique_ptr<OrdenCli>>& ordenes)
{
    ordenes.push_back(std::make_unique<ListarCargas>());
    ordenes.push_back(std::make_unique<DeshacerCarga>());
}
