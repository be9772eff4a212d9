#include "xlsx/LibroExcel.h"

#include "base/ArchivosAbiertos.h"
#include "base/ErrorOperacion.h"
#include "xlsx/DatosLibro.h"
#include "xlsx/HojaExcel.h"
#include "xlsx/NodosXml.h"
#include "xlsx/ValoresExcel.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

using namespace NodosXml;

namespace
{
QString Carpeta(const QString& parte)
{
    const qsizetype barra = parte.lastIndexOf(QLatin1Char('/'));
    return barra < 0 ? QString() : parte.left(barra);
}

// A relationship target, relative to the folder of its source part or absolute from the
// package root, as a part name.
QString Resolver(const QString& origen, const QString& destino)
{
    QString t = QUrl::fromPercentEncoding(destino.toUtf8());
    t.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList segmentos;
    if (!t.startsWith(QLatin1Char('/')))
        segmentos = Carpeta(origen).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& s : t.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (s == QLatin1String(".")) continue;
        if (s == QLatin1String("..")) {
            if (!segmentos.isEmpty()) segmentos.removeLast();
            continue;
        }
        segmentos << s;
    }
    return segmentos.join(QLatin1Char('/'));
}

// "xl/_rels/workbook.xml.rels" for "xl/workbook.xml"; "_rels/.rels" for the package.
QString PartRelaciones(const QString& parte)
{
    const QString carpeta = Carpeta(parte);
    const QString nombre = parte.mid(carpeta.isEmpty() ? 0 : carpeta.size() + 1);
    return (carpeta.isEmpty() ? QString() : carpeta + QLatin1Char('/')) + QStringLiteral("_rels/") +
           nombre + QStringLiteral(".rels");
}

QString TipoCorto(const QString& tipo)
{
    return tipo.section(QLatin1Char('/'), -1);
}

bool Verdadero(const pugi::xml_attribute& a)
{
    const QString v = Texto(a).trimmed();
    return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}
} // namespace

LibroExcel::LibroExcel(const QString& ruta, const LimitesLibro& limites)
    : m_ruta(ruta), m_datos(std::make_shared<DatosLibro>())
{
    m_datos->limites = limites;
    // Opening the store's files here would drop the store connection's locks.
    if (ArchivosAbiertos::EsDeBaseAbierta(ruta))
        throw ErrorOperacion(
            QStringLiteral("El archivo \"%1\" es la base de datos del programa, no un libro de "
                           "Excel (.xlsx).")
                .arg(QFileInfo(ruta).fileName()));
    m_datos->archivo =
        std::make_unique<ArchivoZip>(std::make_unique<QFile>(ruta), QFileInfo(ruta).fileName());
    Iniciar();
}

LibroExcel::LibroExcel(const QByteArray& datos, const QString& nombre, const LimitesLibro& limites)
    : m_ruta(nombre), m_datos(std::make_shared<DatosLibro>())
{
    m_datos->limites = limites;
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(datos);
    m_datos->archivo = std::make_unique<ArchivoZip>(std::move(buffer), nombre);
    Iniciar();
}

LibroExcel::~LibroExcel() = default;

bool LibroExcel::Sistema1904() const
{
    return m_datos->sistema1904;
}

void LibroExcel::Iniciar()
{
    LeerLibro(BuscarPartePrincipal());
}

QString LibroExcel::BuscarPartePrincipal()
{
    const QString comun = QStringLiteral("xl/workbook.xml");
    std::vector<Relacion> paquete;
    try {
        paquete = Relaciones(QString());
    } catch (const ErrorOperacion&) {
        // An unreadable package index leaves the workbook at its usual place, as one that
        // lacks the relationship does; the part itself is checked as it is read.
        if (!m_datos->archivo->Existe(comun)) throw;
    }
    for (const Relacion& r : paquete)
        if (r.tipo == QLatin1String("officeDocument") && m_datos->archivo->Existe(r.destino))
            return r.destino;
    if (m_datos->archivo->Existe(comun)) return comun;
    throw ErrorOperacion(QStringLiteral("El archivo \"%1\" no es un libro de Excel (.xlsx).")
                             .arg(m_datos->archivo->Libro()));
}

QByteArray LibroExcel::LeerChica(const QString& parte)
{
    DatosLibro& d = *m_datos;
    const FlujoZip::Topes topes{qMin(d.limites.parteChica, d.limites.total - d.inflado),
                                d.limites.proporcion, d.limites.piso};
    const QByteArray datos = d.archivo->LeerTodo(parte, topes);
    d.inflado += datos.size();
    return datos;
}

std::vector<LibroExcel::Relacion> LibroExcel::Relaciones(const QString& parte)
{
    const QString rels = PartRelaciones(parte);
    std::vector<Relacion> lista;
    if (!m_datos->archivo->Existe(rels)) return lista;
    pugi::xml_document documento;
    NodosXml::Cargar(documento, LeerChica(rels), m_datos->archivo->Libro(), rels);
    for (pugi::xml_node n : Raiz(documento).children()) {
        if (Local(n.name()) != "Relationship") continue;
        if (Texto(Atributo(n, "TargetMode"))
                .compare(QLatin1String("External"), Qt::CaseInsensitive) == 0)
            continue;
        lista.push_back({Texto(Atributo(n, "Id")), TipoCorto(Texto(Atributo(n, "Type"))),
                         Resolver(parte, Texto(Atributo(n, "Target")))});
    }
    return lista;
}

void LibroExcel::LeerLibro(const QString& parte)
{
    const QString libro = m_datos->archivo->Libro();
    pugi::xml_document documento;
    NodosXml::Cargar(documento, LeerChica(parte), libro, parte);
    const pugi::xml_node raiz = Raiz(documento);
    if (Local(raiz.name()) != "workbook")
        throw ErrorOperacion(
            QStringLiteral("El archivo \"%1\" no es un libro de Excel (.xlsx).").arg(libro));
    m_datos->sistema1904 = Verdadero(Atributo(Hijo(raiz, "workbookPr"), "date1904"));

    // Without its relationships the workbook's sheets cannot be found: opening it with none
    // would pass for an empty workbook.
    if (const QString rels = PartRelaciones(parte); !m_datos->archivo->Existe(rels))
        throw ErrorOperacion(
            QStringLiteral("El libro \"%1\" está dañado: falta la parte %2, que dice dónde "
                           "están sus hojas.")
                .arg(libro, rels));
    const std::vector<Relacion> relaciones = Relaciones(parte);
    for (pugi::xml_node n : Hijo(raiz, "sheets").children()) {
        if (Local(n.name()) != "sheet") continue;
        const QString id = Texto(Atributo(n, "id"));
        for (const Relacion& r : relaciones) {
            if (r.id != id) continue;
            if (r.tipo == QLatin1String("worksheet") || r.tipo == QLatin1String("chartsheet"))
                m_hojas.push_back(
                    {Texto(Atributo(n, "name")), r.destino, r.tipo == QLatin1String("chartsheet")});
            break;
        }
    }
    for (const Relacion& r : relaciones) {
        if (r.tipo == QLatin1String("sharedStrings") && m_datos->partCadenas.isEmpty())
            m_datos->partCadenas = r.destino;
        if (r.tipo == QLatin1String("styles") && m_datos->partEstilos.isEmpty())
            m_datos->partEstilos = r.destino;
    }
    // Some writers leave these relationships out; the usual names still find the parts.
    const QString carpeta = Carpeta(parte) + QLatin1Char('/');
    if (m_datos->partCadenas.isEmpty())
        m_datos->partCadenas = carpeta + QStringLiteral("sharedStrings.xml");
    if (m_datos->partEstilos.isEmpty())
        m_datos->partEstilos = carpeta + QStringLiteral("styles.xml");
}

QStringList LibroExcel::Hojas() const
{
    QStringList nombres;
    for (const Hoja& h : m_hojas)
        if (!h.grafico) nombres << h.nombre;
    return nombres;
}

const LibroExcel::Hoja* LibroExcel::Buscar(const QString& nombre) const
{
    for (const Hoja& h : m_hojas)
        if (h.nombre.compare(nombre, Qt::CaseInsensitive) == 0) return &h;
    // The driver named sheets with a trailing "$"; that form is accepted too.
    if (nombre.endsWith(QLatin1Char('$'))) return Buscar(nombre.chopped(1));
    return nullptr;
}

void LibroExcel::CargarComunes()
{
    DatosLibro& d = *m_datos;
    if (d.comunesCargados) return;
    if (d.archivo->Existe(d.partEstilos))
        d.estilos.Cargar(LeerChica(d.partEstilos), d.archivo->Libro(), d.partEstilos);
    if (d.archivo->Existe(d.partCadenas)) {
        const FlujoZip::Topes topes{qMin(d.limites.cadenas, d.limites.total - d.inflado),
                                    d.limites.proporcion, d.limites.piso};
        std::unique_ptr<FlujoZip> flujo = d.archivo->Abrir(d.partCadenas, topes);
        flujo->Adelantar(d.limites.adelanto);
        d.cadenas.Cargar(*flujo);
        d.inflado += flujo->Leidos();
    }
    d.comunesCargados = true;
}

std::unique_ptr<HojaExcel> LibroExcel::AbrirHoja(const QString& nombre)
{
    const Hoja* h = Buscar(nombre);
    if (!h)
        throw ErrorOperacion(
            QStringLiteral("No existe la hoja \"%1\" en el libro \"%2\".")
                .arg(ValoresExcel::ParaMensaje(nombre), m_datos->archivo->Libro()));
    if (h->grafico)
        throw ErrorOperacion(QStringLiteral("La hoja \"%1\" es un gráfico y no contiene datos.")
                                 .arg(ValoresExcel::ParaMensaje(h->nombre)));
    CargarComunes();
    return std::unique_ptr<HojaExcel>(new HojaExcel(m_datos, h->nombre, h->parte));
}
