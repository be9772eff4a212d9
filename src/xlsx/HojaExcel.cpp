#include "xlsx/HojaExcel.h"

#include "base/ErrorOperacion.h"
#include "xlsx/DatosLibro.h"
#include "xlsx/LectorXml.h"
#include "xlsx/LimitesLibro.h"
#include "xlsx/ValoresExcel.h"

#include <charconv>
#include <cmath>

using namespace ValoresExcel;

namespace
{
using Evento = LectorXml::Evento;
constexpr int kMaxColumnas = kMaxColumnasHoja;
constexpr int kMaxFilas = kMaxFilasHoja;
// A row is kept whole in memory; one past this is not a real row.
constexpr size_t kMaxTextoFila = 256u << 20;
const QDate kFechaCero(1899, 12, 30);

// "B12" gives column 2 and row 12; a reference with no digits gives row 0.
bool LeerReferencia(std::string_view ref, int& columna, int& fila)
{
    size_t i = 0;
    int c = 0;
    for (; i < ref.size(); ++i) {
        char ch = ref[i];
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        if (ch < 'A' || ch > 'Z') break;
        c = c * 26 + (ch - 'A' + 1);
        if (c > kMaxColumnas) return false;
    }
    if (i == 0) return false;
    int f = 0;
    for (; i < ref.size(); ++i) {
        const unsigned cifra = static_cast<unsigned char>(ref[i]) - unsigned('0');
        if (cifra > 9) return false;
        f = f * 10 + static_cast<int>(cifra);
        if (f > kMaxFilas) return false;
    }
    columna = c;
    fila = f;
    return true;
}

bool LeerEntero(std::string_view t, quint64& valor)
{
    // Nearly always plain digits, which need neither trimming nor the library.
    if (!t.empty() && t.size() <= 18) {
        quint64 v = 0;
        size_t i = 0;
        for (; i < t.size(); ++i) {
            const unsigned cifra = static_cast<unsigned char>(t[i]) - unsigned('0');
            if (cifra > 9) break;
            v = v * 10 + cifra;
        }
        if (i == t.size()) {
            valor = v;
            return true;
        }
    }
    while (!t.empty() && (t.front() == ' ' || t.front() == '\n' || t.front() == '\t'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\n' || t.back() == '\t'))
        t.remove_suffix(1);
    const auto r = std::from_chars(t.data(), t.data() + t.size(), valor);
    return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size();
}
} // namespace

HojaExcel::HojaExcel(std::shared_ptr<DatosLibro> datos, QString nombre, const QString& parte)
    : m_datos(std::move(datos)), m_nombre(std::move(nombre)), m_parte(parte)
{
    const LimitesLibro& l = m_datos->limites;
    m_tope = qMin(l.hoja, l.total - m_datos->inflado);
    m_flujo = m_datos->archivo->Abrir(parte, {m_tope, l.proporcion, l.piso});
    m_flujo->Adelantar(l.adelanto);
    m_xml = std::make_unique<LectorXml>(*m_flujo);
    if (!BuscarDatos()) {
        m_terminada = true;
        m_agotada = true;
        return;
    }
    LeerEncabezado();
}

bool HojaExcel::InflaEnHilo() const
{
    return m_flujo && m_flujo->Adelantado() && !m_terminada;
}

HojaExcel::~HojaExcel() = default;

void HojaExcel::ComprobarParte() const
{
    const LimitesLibro& l = m_datos->limites;
    m_datos->archivo->Abrir(m_parte, {m_tope, l.proporcion, l.piso})->Agotar();
}

bool HojaExcel::BuscarDatos()
{
    for (;;) {
        const Evento e = m_xml->Siguiente();
        if (e == Evento::FinDocumento) return false;
        if (e != Evento::Inicio) continue;
        if (Igual(m_xml->Nombre(), "sheetData")) return true;
        if (!Igual(m_xml->Nombre(), "dimension")) continue;
        std::string_view ref = m_xml->Atributo("ref");
        const size_t dos = ref.find(':');
        if (dos != std::string_view::npos) ref = ref.substr(dos + 1);
        int columna = 0, fila = 0;
        if (LeerReferencia(ref, columna, fila)) m_filaDimension = fila;
    }
}

void HojaExcel::LeerEncabezado()
{
    if (!LeerFila()) return;
    m_filaEncabezado = m_filaXml;
    for (int i = 0; i < m_ancho; ++i) {
        // A title whose formula has no result names no column.
        const Celda* c = En(i);
        const QString titulo =
            !c || c->tipo == Tipo::SinResultado ? QStringLiteral("F%1").arg(i + 1) : Texto(i);
        m_titulos << titulo;
        const QString clave = titulo.trimmed().toLower();
        if (!m_indice.contains(clave)) m_indice.insert(clave, i);
    }
}

bool HojaExcel::Siguiente()
{
    if (!LeerFila()) {
        VaciarFila();
        m_agotada = true;
        return false;
    }
    m_fila = m_filaXml;
    ++m_leidas;
    return true;
}

// The next thing in sheetData, read as far as a row's start: the row's number, or 0 for
// anything else (skipped) and for the end of sheetData (m_terminada).
int HojaExcel::InicioFila()
{
    std::string_view r;
    if (m_xml->FilaComun(r)) return NumeroFila(r);
    const Evento e = m_xml->Siguiente();
    if (e == Evento::Inicio && Igual(m_xml->Nombre(), "row"))
        return NumeroFila(m_xml->Atributo("r"));
    if (e == Evento::Inicio) m_xml->SaltarElemento();
    // The end of sheetData: what follows it holds no cells.
    if (e == Evento::Fin || e == Evento::FinDocumento) m_terminada = true;
    return 0;
}

bool HojaExcel::LeerFila()
{
    while (!m_terminada) {
        int fila = m_filaPendiente;
        m_filaPendiente = 0;
        if (fila == 0) fila = InicioFila();
        if (fila == 0) continue;
        m_filaXml = fila;
        VaciarFila();
        int columna = 0;
        LeerRow(columna);
        // A row may come as several elements of one number (a writer that gives each cell an
        // element of its own): Excel reads them as one row, and so does this.
        while (!m_terminada) {
            const int siguiente = InicioFila();
            if (siguiente == 0) continue;
            if (siguiente != m_filaXml) {
                m_filaPendiente = siguiente;
                break;
            }
            LeerRow(columna);
        }
        if (m_conValores) return true;
    }
    m_xml.reset();
    if (m_flujo) {
        // Reading the part to its end lets the archive check its CRC: damage anywhere in it
        // is reported rather than read as data.
        m_flujo->Agotar();
        m_flujo.reset();
    }
    return false;
}

// Only the cells the last row set are cleared: a wide row costs nothing to the rows after it.
void HojaExcel::VaciarFila()
{
    for (const int i : m_usadas)
        m_celdas[static_cast<size_t>(i)] = Celda();
    m_usadas.clear();
    m_ancho = 0;
    m_texto.clear();
    m_conValores = false;
}

int HojaExcel::NumeroFila(std::string_view r) const
{
    int fila = m_filaXml + 1;
    quint64 valor = 0;
    if (!r.empty()) {
        if (!LeerEntero(r, valor) || valor < 1 || valor > kMaxFilas)
            Invalida(QStringLiteral("el número de fila \"%1\" no es válido")
                         .arg(ValoresExcel::ParaMensaje(r)));
        fila = static_cast<int>(valor);
    }
    if (fila > kMaxFilas) Invalida(QStringLiteral("la hoja pasa de la fila %1").arg(kMaxFilas));
    return fila;
}

void HojaExcel::LeerRow(int& columna)
{
    CeldaXml comun;
    for (;;) {
        if (m_xml->CeldaComun(comun)) {
            GuardarComun(comun, columna);
            continue;
        }
        if (m_xml->SiCierra()) return;
        const Evento e = m_xml->Siguiente();
        if (e == Evento::Fin || e == Evento::FinDocumento) return;
        if (e != Evento::Inicio) continue;
        if (Igual(m_xml->Nombre(), "c"))
            LeerCelda(columna);
        else
            m_xml->SaltarElemento();
    }
}

void HojaExcel::LeerCabeza(std::string_view ref, std::string_view t, std::string_view s,
                           int& columna, Cabeza& k) const
{
    int col = 0;
    int filaRef = 0;
    // r="0", as some writers put it on every cell: Excel places the cell by position.
    if (!ref.empty() && !Igual(ref, "0") && !LeerReferencia(ref, col, filaRef))
        CeldaInvalida(ref, 0);
    quint64 estilo = 0;
    if (!s.empty() && (!LeerEntero(s, estilo) || estilo > 0xFFFFFFFFu)) estilo = 0;
    Situar(col, t, static_cast<quint32>(estilo), columna, k);
}

// col: the column r names, 0 for none.
void HojaExcel::Situar(int col, std::string_view t, quint32 estilo, int& columna, Cabeza& k) const
{
    if (col == 0) col = columna + 1;
    if (col > kMaxColumnas) CeldaInvalida({}, 0);
    columna = col;
    k.indice = col - 1;

    k.tipo = Tipo::Numero;
    if (t.size() == 1) {
        switch (t[0]) {
        case 's':
            k.tipo = Tipo::Compartida;
            break;
        case 'b':
            k.tipo = Tipo::Booleano;
            break;
        case 'e':
            k.tipo = Tipo::Error;
            break;
        case 'd':
            k.tipo = Tipo::FechaIso;
            break;
        default:
            break;
        }
    } else if (Igual(t, "str") || Igual(t, "inlineStr")) {
        k.tipo = Tipo::Cadena;
    }
    k.sinTipo = t.empty();
    k.estilo = estilo;
}

// The cell CeldaComun read, kept as LeerCelda keeps the same cell.
void HojaExcel::GuardarComun(const CeldaXml& celda, int& columna)
{
    // The two cells nearly every sheet is made of, a shared string and a number, straight.
    if (celda.valor == CeldaXml::Valor::V && celda.t.size() <= 1 && celda.columna > 0 &&
        (celda.t.empty() || celda.t[0] == 's')) {
        columna = celda.columna;
        const int indice = columna - 1;
        if (celda.t.empty()) {
            if (celda.texto.empty()) return; // <v></v>: nothing
            const size_t inicio = m_texto.size();
            m_texto.append(celda.texto);
            if (m_texto.size() > kMaxTextoFila) FilaGrande();
            Poner(indice, Tipo::Numero, static_cast<quint32>(inicio),
                  static_cast<quint32>(celda.texto.size()), celda.estilo);
            return;
        }
        quint32 numero = 0;
        const Tipo tipo = Remitir(indice, celda.texto, numero);
        Poner(indice, tipo, numero, 0, celda.estilo);
        return;
    }
    Cabeza k;
    Situar(celda.columna, celda.t, celda.estilo, columna, k);
    const size_t inicio = m_texto.size();
    const bool conValor = celda.valor != CeldaXml::Valor::Ninguno;
    if (celda.valor == CeldaXml::Valor::Is && k.sinTipo) k.tipo = Tipo::Cadena;
    if (k.tipo == Tipo::Compartida && conValor) {
        // The number alone: nothing of it is kept in the row's text.
        quint32 numero = 0;
        const Tipo tipo = Remitir(k.indice, celda.texto, numero);
        Poner(k.indice, tipo, numero, 0, k.estilo);
        return;
    }
    m_texto.append(celda.texto);
    Guardar(k.indice, k.tipo, k.estilo, inicio, conValor, false);
}

void HojaExcel::LeerCelda(int& columna)
{
    // One pass over the attributes; the first of a name counts, as Atributo gives it.
    std::string_view ref, t, s;
    bool conRef = false, conT = false, conS = false;
    for (const LectorXml::Par& a : m_xml->Atributos()) {
        if (a.nombre.size() != 1) continue;
        if (a.nombre[0] == 'r' && !conRef) {
            ref = a.valor;
            conRef = true;
        } else if (a.nombre[0] == 't' && !conT) {
            t = a.valor;
            conT = true;
        } else if (a.nombre[0] == 's' && !conS) {
            s = a.valor;
            conS = true;
        }
    }
    Cabeza k;
    LeerCabeza(ref, t, s, columna, k);
    // An inline string's value is its <is> (ECMA-376); a <v> beside it is left out.
    const bool enLinea = k.sinTipo || k.tipo == Tipo::Cadena;
    bool conIs = false;

    const size_t inicio = m_texto.size();
    bool conValor = false;
    bool formula = false;
    for (;;) {
        const Evento e = m_xml->Siguiente();
        if (e == Evento::Fin || e == Evento::FinDocumento) break;
        if (e != Evento::Inicio) continue;
        if (Igual(m_xml->Nombre(), "v") && !conIs) {
            m_xml->CapturarTexto(m_texto);
            conValor = true;
        } else if (Igual(m_xml->Nombre(), "is")) {
            if (enLinea && !conIs) m_texto.resize(inicio);
            conIs = true;
            CapturarEnLinea(m_texto);
            conValor = true;
            if (k.sinTipo) k.tipo = Tipo::Cadena;
        } else {
            formula = formula || Igual(m_xml->Nombre(), "f");
            m_xml->SaltarElemento();
        }
        if (m_xml->SiCierra()) break; // the cell's end, as usual right after its value
    }
    Guardar(k.indice, k.tipo, k.estilo, inicio, conValor, formula);
}

void HojaExcel::CapturarEnLinea(std::string& destino)
{
    const int nivel = m_xml->Profundidad();
    for (;;) {
        const Evento e = m_xml->Siguiente();
        if (e == Evento::FinDocumento || (e == Evento::Fin && m_xml->Profundidad() < nivel)) return;
        if (e != Evento::Inicio) continue;
        if (Igual(m_xml->Nombre(), "t"))
            m_xml->CapturarTexto(destino);
        else if (!Igual(m_xml->Nombre(), "r"))
            m_xml->SaltarElemento(); // phonetic runs and run properties carry no cell text
        if (m_xml->SiCierra() && m_xml->Profundidad() < nivel) return;
    }
}

void HojaExcel::Guardar(int indice, Tipo tipo, quint32 estilo, size_t inicio, bool conValor,
                        bool formula)
{
    if (m_texto.size() > kMaxTextoFila) FilaGrande();
    tipo = conValor ? tipo : Tipo::Vacia;
    auto primero = static_cast<quint32>(inicio);
    auto largo = static_cast<quint32>(m_texto.size() - inicio);
    // A formula written without its result (or with an empty one, which only a text result
    // can be) has a value nobody knows: it must not read as an empty cell.
    if (formula && (!conValor || (largo == 0 && tipo != Tipo::Cadena))) {
        tipo = Tipo::SinResultado;
        largo = 0;
        m_texto.resize(inicio);
    } else if (tipo == Tipo::Compartida) {
        tipo = Remitir(indice, std::string_view(m_texto).substr(inicio), primero);
        largo = 0;
        m_texto.resize(inicio);
    } else if (largo == 0) {
        tipo = Tipo::Vacia;
    }
    Poner(indice, tipo, primero, largo, estilo);
}

// The shared string a cell names by its number, v: Compartida with its number, or Vacia.
HojaExcel::Tipo HojaExcel::Remitir(int indice, std::string_view v, quint32& numero) const
{
    quint64 n = 0;
    if (!LeerEntero(v, n)) {
        // <v/>, as some writers mark an empty cell: no string, nothing to read.
        if (v.find_first_not_of(" \t\r\n") == std::string_view::npos) return Tipo::Vacia;
        CeldaInvalida(v, indice + 1);
    }
    if (n >= static_cast<quint64>(m_datos->cadenas.Cantidad())) CeldaInvalida(v, indice + 1);
    numero = static_cast<quint32>(n);
    return m_datos->cadenas.Vacia(numero) ? Tipo::Vacia : Tipo::Compartida;
}

// Scalars rather than a Celda: a struct filled by parts and read back whole stalls the store.
void HojaExcel::Poner(int indice, Tipo tipo, quint32 inicio, quint32 largo, quint32 estilo)
{
    if (tipo == Tipo::Vacia) return;
    const auto i = static_cast<size_t>(indice);
    if (i >= m_celdas.size()) m_celdas.resize(i + 1);
    Celda& d = m_celdas[i];
    if (d.tipo == Tipo::Vacia) m_usadas.push_back(indice);
    d.tipo = tipo;
    d.estilo = estilo;
    d.inicio = inicio;
    d.largo = largo;
    m_ancho = qMax(m_ancho, indice + 1);
    m_conValores = true;
}

// Out of the cells' path, so the messages' strings cost it nothing: a bad reference (columna 0;
// an empty one for a cell past XFD) or the number of a shared string that does not exist.
void HojaExcel::CeldaInvalida(std::string_view valor, int columna) const
{
    if (columna > 0)
        Invalida(QStringLiteral("la celda %1%2 remite a la cadena compartida \"%3\", que no "
                                "existe")
                     .arg(Letra(columna - 1))
                     .arg(m_filaXml)
                     .arg(ValoresExcel::ParaMensaje(valor)));
    if (valor.empty()) Invalida(QStringLiteral("la fila %1 pasa de la columna XFD").arg(m_filaXml));
    Invalida(QStringLiteral("la referencia de celda \"%1\" no es válida o queda fuera de "
                            "A1:XFD1048576")
                 .arg(ValoresExcel::ParaMensaje(valor)));
}

void HojaExcel::FilaGrande() const
{
    Invalida(QStringLiteral("la fila %1 es demasiado grande").arg(m_filaXml));
}

void HojaExcel::Invalida(const QString& motivo) const
{
    throw ErrorOperacion(
        QStringLiteral("El libro \"%1\" está dañado: %2 (hoja \"%3\").")
            .arg(m_datos->archivo->Libro(), motivo, ValoresExcel::ParaMensaje(m_nombre)));
}

int HojaExcel::Columna(const QString& nombre) const
{
    return m_indice.value(nombre.trimmed().toLower(), -1);
}

int HojaExcel::PorNombre(const QString& nombre) const
{
    const int i = Columna(nombre);
    if (i < 0)
        throw ErrorOperacion(
            QStringLiteral("No existe la columna \"%1\" en la hoja \"%2\".")
                .arg(ValoresExcel::ParaMensaje(nombre), ValoresExcel::ParaMensaje(m_nombre)));
    return i;
}

std::vector<int> HojaExcel::BuscarColumnas(const QStringList& nombres) const
{
    std::vector<int> columnas;
    columnas.reserve(static_cast<size_t>(nombres.size()));
    for (const QString& nombre : nombres)
        columnas.push_back(PorNombre(nombre));
    return columnas;
}

const HojaExcel::Celda* HojaExcel::En(int columna) const
{
    if (columna < 0 || columna >= kMaxColumnas)
        throw ErrorOperacion(QStringLiteral("No existe la columna %1 en la hoja \"%2\".")
                                 .arg(columna + 1)
                                 .arg(ValoresExcel::ParaMensaje(m_nombre)));
    if (columna >= m_ancho) return nullptr;
    const Celda& c = m_celdas[static_cast<size_t>(columna)];
    return c.tipo == Tipo::Vacia ? nullptr : &c;
}

bool HojaExcel::EsFecha(const Celda& c) const
{
    return c.tipo == Tipo::Numero && m_datos->estilos.EsFecha(c.estilo);
}

std::string_view HojaExcel::Crudo(const Celda& c) const
{
    if (c.tipo == Tipo::Compartida) return m_datos->cadenas.Cadena(c.inicio);
    return std::string_view(m_texto).substr(c.inicio, c.largo);
}

QString HojaExcel::Cadena(const Celda& c) const
{
    // A shared string is shared because it repeats ("S", "0", a state's name): the text of a
    // recent one is handed out again, two atomic count changes instead of a new string.
    Reciente* reciente = nullptr;
    if (c.tipo == Tipo::Compartida) {
        reciente = &m_recientes[c.inicio & (kRecientes - 1)];
        if (reciente->numero == c.inicio + 1) return reciente->texto;
    }
    const std::string_view s = Crudo(c);
    if (s.size() > kLargoReciente) reciente = nullptr;
    QString texto = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    if (ConEscapes(c, s)) texto = QuitarEscapes(texto);
    if (reciente) {
        reciente->numero = c.inicio + 1;
        reciente->texto = texto;
    }
    return texto;
}

// Whether s, the bytes of c, may hold an _xHHHH_ escape: never when the shared strings hold
// none, which one search over them said once.
bool HojaExcel::ConEscapes(const Celda& c, std::string_view s) const
{
    if (c.tipo == Tipo::Compartida && !m_datos->cadenas.ConEscapes()) return false;
    return s.find("_x") != std::string_view::npos;
}

QString HojaExcel::Letra(int columna) const
{
    QString letras;
    for (int n = columna + 1; n > 0; n = (n - 1) / 26)
        letras.prepend(QChar(u'A' + (n - 1) % 26));
    return letras;
}

bool HojaExcel::Vacia(int columna) const
{
    return En(columna) == nullptr;
}

bool HojaExcel::EnBlanco(int columna) const
{
    const Celda* c = En(columna);
    if (!c) return true;
    if (c->tipo != Tipo::Cadena && c->tipo != Tipo::Compartida) return false;
    return Cadena(*c).trimmed().isEmpty();
}

QString HojaExcel::Texto(int columna) const
{
    const Celda* c = En(columna);
    if (!c) return {};
    // A text, the usual cell, goes straight to Cadena, which may not need its bytes.
    if (c->tipo == Tipo::Cadena || c->tipo == Tipo::Compartida) return Cadena(*c);
    const std::string_view crudo = Crudo(*c);
    QDate f;
    QTime h;
    double v = 0;
    switch (c->tipo) {
    case Tipo::Numero:
        if (!NumeroXml(crudo, v))
            return QString::fromUtf8(crudo.data(), static_cast<qsizetype>(crudo.size()));
        if (EsFecha(*c) && FechaDeSerie(v, m_datos->sistema1904, f, &h))
            return TextoFecha(f, h, v < 1);
        return TextoGeneral(v);
    case Tipo::Booleano:
        return crudo == "1" || crudo == "true" ? QStringLiteral("VERDADERO")
                                               : QStringLiteral("FALSO");
    case Tipo::FechaIso: {
        bool duracion = false;
        if (SerieIso(crudo, m_datos->sistema1904, v, duracion)) {
            if (duracion) return TextoGeneral(v);
            if (FechaDeSerie(v, m_datos->sistema1904, f, &h)) return TextoFecha(f, h, v < 1);
        }
        return QString::fromUtf8(crudo.data(), static_cast<qsizetype>(crudo.size()));
    }
    case Tipo::SinResultado:
        SinResultado(columna);
    default:
        return Cadena(*c);
    }
}

std::string_view HojaExcel::Utf8(int columna, std::string& espacio) const
{
    const Celda* c = En(columna);
    if (!c) return std::string_view("", 0);
    if (c->tipo == Tipo::Compartida && m_datos->cadenas.Simples())
        return m_datos->cadenas.Cadena(c->inicio); // never empty: an empty one reads as Vacia
    if (c->tipo == Tipo::Cadena || c->tipo == Tipo::Compartida) {
        // What Cadena would decode and give back unchanged: no escapes, nothing past ASCII.
        const std::string_view s = Crudo(*c);
        bool simple = !ConEscapes(*c, s);
        for (size_t i = 0; simple && i < s.size(); ++i)
            simple = uchar(s[i]) < 0x80;
        if (simple) return s.data() ? s : std::string_view("", 0);
    }
    const QByteArray t = Texto(columna).toUtf8();
    espacio.assign(t.constData(), size_t(t.size()));
    return espacio;
}

double HojaExcel::Numero(int columna) const
{
    // A number cell, the usual case, without building the name of the type for a message.
    if (columna >= 0 && columna < m_ancho) {
        const Celda& c = m_celdas[static_cast<size_t>(columna)];
        double v = 0;
        if (c.tipo == Tipo::Numero &&
            NumeroXml(std::string_view(m_texto).substr(c.inicio, c.largo), v))
            return v;
    }
    return NumeroComo(columna, QStringLiteral("número"));
}

double HojaExcel::NumeroComo(int columna, const QString& tipo) const
{
    const Celda* c = En(columna);
    if (!c) return 0.0;
    double v = 0;
    switch (c->tipo) {
    case Tipo::Numero:
        if (NumeroXml(Crudo(*c), v)) return v;
        break;
    case Tipo::Booleano:
        return Crudo(*c) == "1" || Crudo(*c) == "true" ? 1.0 : 0.0;
    case Tipo::FechaIso: {
        bool duracion = false;
        if (SerieIso(Crudo(*c), m_datos->sistema1904, v, duracion)) return v;
        break;
    }
    case Tipo::Cadena:
    case Tipo::Compartida: {
        const QString t = Cadena(*c);
        if (NumeroTexto(t, v)) return v;
        if (t.trimmed().isEmpty()) return 0.0;
        break;
    }
    case Tipo::SinResultado:
        SinResultado(columna);
    default:
        break;
    }
    NoConvierte(columna, tipo);
}

qint64 HojaExcel::Entero(int columna) const
{
    const double v = NumeroComo(columna, QStringLiteral("número entero"));
    if (!(std::fabs(v) < 9.2e18)) NoConvierte(columna, QStringLiteral("número entero"));
    return std::llround(v);
}

QDate HojaExcel::Fecha(int columna) const
{
    const Celda* c = En(columna);
    if (!c) return kFechaCero;
    double v = 0;
    QDate f;
    switch (c->tipo) {
    case Tipo::Numero:
        if (NumeroXml(Crudo(*c), v) && FechaDeSerie(v, m_datos->sistema1904, f)) return f;
        break;
    case Tipo::FechaIso: {
        bool duracion = false;
        if (SerieIso(Crudo(*c), m_datos->sistema1904, v, duracion) &&
            FechaDeSerie(v, m_datos->sistema1904, f))
            return f;
        break;
    }
    case Tipo::Cadena:
    case Tipo::Compartida: {
        const QString t = Cadena(*c);
        if (FechaTexto(t, f)) return f;
        if (NumeroTexto(t, v) && FechaDeSerie(v, m_datos->sistema1904, f)) return f;
        if (t.trimmed().isEmpty()) return kFechaCero;
        break;
    }
    case Tipo::SinResultado:
        SinResultado(columna);
    default:
        break;
    }
    NoConvierte(columna, QStringLiteral("fecha"));
}

HojaExcel::Clase HojaExcel::ClaseDe(int columna) const
{
    QDate f;
    QTime h;
    bool soloHora = false;
    if (Momento(columna, f, h, soloHora)) return soloHora ? Clase::Hora : Clase::Fecha;
    const Celda* c = En(columna);
    if (!c) return Clase::Vacia;
    double v = 0;
    bool duracion = false;
    switch (c->tipo) {
    case Tipo::Numero:
        return NumeroXml(Crudo(*c), v) ? Clase::Numero : Clase::Texto;
    case Tipo::FechaIso:
        return SerieIso(Crudo(*c), m_datos->sistema1904, v, duracion) && duracion ? Clase::Numero
                                                                                  : Clase::Texto;
    case Tipo::Booleano:
        return Clase::Booleano;
    case Tipo::Error:
        return Clase::Error;
    case Tipo::SinResultado:
        return Clase::SinResultado;
    default:
        return Clase::Texto;
    }
}

bool HojaExcel::Momento(int columna, QDate& fecha, QTime& hora, bool& soloHora) const
{
    const Celda* c = En(columna);
    if (!c) return false;
    double v = 0;
    bool duracion = false;
    if (c->tipo == Tipo::Numero) {
        if (!EsFecha(*c) || !NumeroXml(Crudo(*c), v)) return false;
    } else if (c->tipo == Tipo::FechaIso) {
        if (!SerieIso(Crudo(*c), m_datos->sistema1904, v, duracion) || duracion) return false;
    } else {
        return false;
    }
    if (!FechaDeSerie(v, m_datos->sistema1904, fecha, &hora)) return false;
    soloHora = v < 1;
    return true;
}

// "de la hoja "Hoja1", fila 5, columna E (SUELDO)"
QString HojaExcel::Donde(int columna) const
{
    QString letra = Letra(columna);
    if (columna < m_titulos.size())
        letra +=
            QStringLiteral(" (") + ValoresExcel::ParaMensaje(m_titulos[columna]) + QLatin1Char(')');
    return QStringLiteral("de la hoja \"%1\", fila %2, columna %3")
        .arg(ValoresExcel::ParaMensaje(m_nombre))
        .arg(m_fila)
        .arg(letra);
}

void HojaExcel::NoConvierte(int columna, const QString& tipo) const
{
    throw ErrorOperacion(QStringLiteral("No se puede convertir en %1 el valor \"%2\" %3.")
                             .arg(tipo, ValoresExcel::ParaMensaje(Texto(columna)), Donde(columna)));
}

void HojaExcel::SinResultado(int columna) const
{
    throw ErrorOperacion(
        QStringLiteral("No se puede leer el valor %1: la celda tiene una fórmula cuyo resultado "
                       "no está guardado en el libro. Abra el libro en Excel y guárdelo de nuevo "
                       "para que se calcule.")
            .arg(Donde(columna)));
}

double HojaExcel::Progreso() const
{
    if (m_agotada) return 1.0;
    if (m_terminada || !m_xml) return 1.0;
    return m_xml->Progreso();
}

qint64 HojaExcel::FilasEstimadas() const
{
    if (m_agotada) return m_leidas;
    qint64 estimadas = m_filaDimension > m_filaEncabezado ? m_filaDimension - m_filaEncabezado : 0;
    const double p = Progreso();
    if (m_leidas > 0 && p > 0.0) {
        // The declared dimension may be stale; trust it only while it agrees with the bytes.
        const auto porBytes = static_cast<qint64>(std::llround(m_leidas / p));
        if (estimadas < m_leidas || estimadas > 2 * porBytes || 2 * estimadas < porBytes)
            estimadas = porBytes;
    }
    return qMax(estimadas, m_leidas);
}
