/*
 * Chooses which employees are exported and writes the Annex A file from that choice. The "elegir"
 * orders hand their work to Seleccion and the export hands its work to AnexoA; they share nothing
 * here but the store, so a selection has to be made in an earlier run than the export that uses
 * it. Arguments, and the CURP list's file, are checked before the store is opened. The Annex
 * options are defined and read by a pair of static helpers in OrdenOpcionesAnexo, which other
 * orders can inherit.
 */
#include "cli/OrdenesAnexo.h"

#include "anexo/AnexoA.h"
#include "anexo/DatosSiri.h"
#include "anexo/Seleccion.h"
#include "base/ErrorOperacion.h"
#include "base/ErrorSistema.h"
#include "cli/OrdenCli.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <cerrno>
#include <cstdio>

namespace
{

// "elegir todos", "elegir ninguno": no arguments.
class ElegirSimple : public OrdenCli
{
public:
    // The action is a function over the open store, so one class serves both orders; a stray
    // argument is refused before the store is opened.
    ElegirSimple(const QString& nombre, void (*accion)(TConexion&))
        : OrdenCli(nombre, QString()), m_accion(accion)
    {
    }

protected:
    void Definir(QCommandLineParser&) override {}
    void Correr(ContextoCli& ctx, const QCommandLineParser& p) override
    {
        MaximoPosicionales(p, 0);
        m_accion(ctx.Base());
    }

private:
    void (*m_accion)(TConexion&);
};

// "elegir solidario ID", "elegir extemporaneos ID".
class ElegirPeriodo : public OrdenCli
{
public:
    ElegirPeriodo(const QString& nombre, void (*accion)(TConexion&, qint64))
        : OrdenCli(nombre, QStringLiteral("ID")), m_accion(accion)
    {
    }

protected:
    void Definir(QCommandLineParser&) override {}
    void Correr(ContextoCli& ctx, const QCommandLineParser& p) override
    {
        MaximoPosicionales(p, 1);
        // The ID is positional, so the overload that takes a text is used, with a name for its
        // error message. "abc" is wrong usage (exit 2); a well-formed number that names no period
        // is left to the action.
        const qint64 periodo = Identificador(Posicional(p, 0, QStringLiteral("el ID del bimestre")),
                                             QStringLiteral("ID"));
        m_accion(ctx.Base(), periodo);
    }

private:
    void (*m_accion)(TConexion&, qint64);
};

// Selects the employees whose CURP is listed in a file, or on standard input when no file is
// named. The list is read to its end before the selection is touched.
class ElegirCurps : public OrdenCli
{
public:
    ElegirCurps() : OrdenCli(QStringLiteral("elegir curps"), QStringLiteral("[ARCHIVO]")) {}

protected:
    void Definir(QCommandLineParser&) override {}
    void Correr(ContextoCli& ctx, const QCommandLineParser& p) override
    {
        MaximoPosicionales(p, 1);
        const QStringList posicionales = p.positionalArguments();
        QFile archivo;
        const bool deArchivo = !posicionales.isEmpty();
        bool abierto = false;
        if (deArchivo) {
            archivo.setFileName(posicionales[0]);
            abierto = archivo.open(QIODevice::ReadOnly);
        } else {
            abierto = archivo.open(stdin, QIODevice::ReadOnly);
        }
        // Saved right after open(), because the calls that build the message below could overwrite
        // errno before MotivoErrorArchivo gets it.
        const int sistema = errno;
        if (!abierto)
            throw ErrorOperacion(
                deArchivo ? QStringLiteral("No se puede leer el archivo ") +
                                QDir::toNativeSeparators(posicionales[0]) + QStringLiteral(": ") +
                                MotivoErrorArchivo(archivo, sistema)
                          : QStringLiteral("No se puede leer la entrada estándar."));
        // Opened only once the list could be opened, so an unreadable file ends the order with the
        // store untouched.
        TConexion& base = ctx.Base();
        // One CURP a line; a line ends with LF or CR LF, and is otherwise taken as it is.
        QTextStream entrada(&archivo);
        QStringList lineas;
        QString linea;
        while (entrada.readLineInto(&linea))
            lineas << linea;
        // readLineInto returns false at the end of the input and on a read error alike, so the
        // device is asked which it was. Without this test a list cut short by an error would be
        // applied as if it were complete.
        if (archivo.error() != QFileDevice::NoError)
            throw ErrorOperacion(QStringLiteral("No se pudo leer la lista de CURP: ") +
                                 MotivoErrorArchivo(archivo, errno));
        Seleccion::Curps(base, lineas);
    }
};

// Writes the Annex A file at SALIDA and then prints the CURPs that AnexoA reports while writing
// it, one to a line.
class ExportarAnexo : public OrdenOpcionesAnexo
{
public:
    ExportarAnexo()
        : OrdenOpcionesAnexo(
              QStringLiteral("exportar anexo"),
              QStringLiteral("--fecha AAAA-MM-DD [--incluir-bajas] [--sin-vivienda] "
                             "[--solo-vivienda] [--ahorro-solidario ID] [--extemporanea ID] "
                             "SALIDA"))
    {
    }

protected:
    void Definir(QCommandLineParser& p) override
    {
        p.addOption({QStringLiteral("fecha"), QStringLiteral("Fecha del anexo."),
                     QStringLiteral("AAAA-MM-DD")});
        DefinirOpcionesAnexo(p);
    }
    void Correr(ContextoCli& ctx, const QCommandLineParser& p) override
    {
        MaximoPosicionales(p, 1);
        OpcionesAnexo opciones = LeerOpcionesAnexo(p);
        // LeerOpcionesAnexo leaves the date out, so it is filled in here; a missing or malformed
        // one is wrong usage.
        opciones.fecha = Fecha(p, QStringLiteral("fecha"));
        const QString salida = Posicional(p, 0, QStringLiteral("el archivo de salida"));
        TConexion& base = ctx.Base();
        // Checked before the file is created, so an unknown period leaves no file.
        AnexoA::VerificarPeriodos(base, opciones);
        // Collected during the writing and printed only after EscribirArchivoCli has returned. If
        // writing throws, standard output gets no CURP of a file that was not finished.
        QStringList curps;
        EscribirArchivoCli(salida, [&](EscritorAnsi& escritor) {
            AnexoA::CrearArchivo(base, opciones, escritor,
                                 [&curps](const QString& c) { curps << c; });
        });
        for (const QString& c : curps)
            ctx.salida << c << '\n';
    }
};

} // namespace

// Must stay in step with LeerOpcionesAnexo: QCommandLineParser knows just the options added to it,
// so one read there has to be added here under the same name.
void OrdenOpcionesAnexo::DefinirOpcionesAnexo(QCommandLineParser& p)
{
    p.addOption({QStringLiteral("incluir-bajas"),
                 QStringLiteral("Incluye a los elegidos con fecha de baja.")});
    p.addOption({QStringLiteral("sin-vivienda"), QStringLiteral("Sin vivienda.")});
    p.addOption({QStringLiteral("solo-vivienda"), QStringLiteral("Sólo vivienda.")});
    p.addOption({QStringLiteral("ahorro-solidario"),
                 QStringLiteral("Ahorro solidario del bimestre de aportaciones ID."),
                 QStringLiteral("ID")});
    p.addOption({QStringLiteral("extemporanea"),
                 QStringLiteral("Sueldo del bimestre de pagos extemporáneos ID."),
                 QStringLiteral("ID")});
}

OpcionesAnexo OrdenOpcionesAnexo::LeerOpcionesAnexo(const QCommandLineParser& p)
{
    OpcionesAnexo opciones;
    // The switch is inverted: leavers are skipped unless --incluir-bajas is given.
    opciones.ignorarBajas = !p.isSet(QStringLiteral("incluir-bajas"));
    opciones.sinVivienda = p.isSet(QStringLiteral("sin-vivienda"));
    opciones.soloVivienda = p.isSet(QStringLiteral("solo-vivienda"));
    // The identifier is read only when the option is present; otherwise the field keeps the value
    // OpcionesAnexo starts with.
    if (p.isSet(QStringLiteral("ahorro-solidario")))
        opciones.ahorroSolidario = Identificador(p, QStringLiteral("ahorro-solidario"));
    if (p.isSet(QStringLiteral("extemporanea")))
        opciones.extemporanea = Identificador(p, QStringLiteral("extemporanea"));
    return opciones;
}

// The usage text lists the orders as they are added here. The two-word names matter: the first
// word groups the orders, and the second picks one within the group.
void AgregarOrdenesAnexo(std::vector<std::unique_ptr<OrdenCli>>& ordenes)
{
    ordenes.push_back(std::make_unique<OrdenImportarLibro>(
        QStringLiteral("importar siri"),
        [](TConexion& base, HojaExcel& hoja, const auto& faltante, const OpcionesCarga& opciones) {
            // OrdenImportarLibro supplies the sheet, the callback for lines that match no employee
            // and the load options; the braces pass a default value for the parameter this order
            // has no use for.
            return DatosSiri::Importar(base, hoja, faltante, {}, opciones);
        }));
    ordenes.push_back(
        std::make_unique<ElegirSimple>(QStringLiteral("elegir todos"), &Seleccion::Todos));
    ordenes.push_back(
        std::make_unique<ElegirSimple>(QStringLiteral("elegir ninguno"), &Seleccion::Ninguno));
    ordenes.push_back(
        std::make_unique<ElegirPeriodo>(QStringLiteral("elegir solidario"), &Seleccion::Solidario));
    ordenes.push_back(std::make_unique<ElegirPeriodo>(QStringLiteral("elegir extemporaneos"),
                                                      &Seleccion::Extemporaneos));
    ordenes.push_back(std::make_unique<ElegirCurps>());
    ordenes.push_back(std::make_unique<ExportarAnexo>());
}
