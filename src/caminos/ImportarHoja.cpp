#include "caminos/ImportarHoja.h"

#include "almacen/Dialecto.h"
#include "almacen/GrupoEscritura.h"
#include "almacen/Sentencia.h"
#include "almacen/TConexion.h"
#include "app/BuscadorCurp.h"
#include "base/ErrorOperacion.h"
#include "base/Hilo.h"
#include "base/Relevo.h"
#include "caminos/CargaEnCurso.h"
#include "caminos/DiarioCargas.h"
#include "xlsx/HojaExcel.h"
#include "xlsx/ValoresExcel.h"

#include <QElapsedTimer>
#include <algorithm>
#include <optional>
#include <utility>

void FilaLeida::Limpiar(int fila, qint64 leidas)
{
    m_fila = fila;
    m_leidas = leidas;
    // The names a load uses stay in place from row to row: only their marks are cleared.
    for (Valor& v : m_valores)
        v.tipo = Tipo::NoTomado;
    m_texto.clear();
    m_error = nullptr;
}

void FilaLeida::Anticipar() const
{
#if defined(__GNUC__) || defined(__clang__)
    const auto* objeto = reinterpret_cast<const char*>(this);
    for (size_t b = 0; b < sizeof *this; b += 64)
        __builtin_prefetch(objeto + b);
    const auto* valores = reinterpret_cast<const char*>(m_valores.data());
    for (size_t b = 0; b < m_valores.size() * sizeof(Valor); b += 64)
        __builtin_prefetch(valores + b);
    for (size_t b = 0; b < m_texto.size(); b += 64)
        __builtin_prefetch(m_texto.data() + b);
#endif
}

FilaLeida::Valor& FilaLeida::Tomar(int valor, Tipo tipo)
{
    // A slip of the import's own code, never of the sheet's data.
    if (valor < 0 || valor > 255)
        throw ErrorOperacion(
            QStringLiteral("Error interno: no hay un valor %1 en una fila.").arg(valor));
    if (size_t(valor) >= m_valores.size()) m_valores.resize(size_t(valor) + 1);
    Valor& v = m_valores[size_t(valor)];
    if (v.tipo != Tipo::NoTomado)
        throw ErrorOperacion(QStringLiteral("Error interno: el valor %1 de la fila %2 se tomó "
                                            "dos veces.")
                                 .arg(valor)
                                 .arg(m_fila));
    v.tipo = tipo;
    return v;
}

std::string_view FilaLeida::TomarTexto(int valor, std::string_view utf8)
{
    Valor& v = Tomar(valor, Tipo::Texto);
    v.inicio = m_texto.size();
    v.largo = quint32(utf8.size());
    m_texto.append(utf8);
    return Texto(valor);
}

void FilaLeida::TomarTexto(int valor, const QString& texto)
{
    const Utf8Breve utf8(texto);
    TomarTexto(valor, utf8.Vista());
}

void FilaLeida::TomarEntero(int valor, qint64 entero)
{
    Tomar(valor, Tipo::Entero).entero = entero;
}

void FilaLeida::TomarReal(int valor, double real)
{
    Tomar(valor, Tipo::Real).real = real;
}

void FilaLeida::TomarNulo(int valor)
{
    Tomar(valor, Tipo::Nulo);
}

std::string_view FilaLeida::TomarCelda(int valor, const HojaExcel& hoja, int columna)
{
    return TomarTexto(valor, hoja.Utf8(columna, m_espacio));
}

const FilaLeida::Valor& FilaLeida::De(int valor, Tipo tipo) const
{
    // A slip of the import's own code, never of the sheet's data.
    if (valor < 0 || size_t(valor) >= m_valores.size() || m_valores[size_t(valor)].tipo != tipo)
        throw ErrorOperacion(QStringLiteral("Error interno: el valor %1 de la fila %2 no se "
                                            "tomó de esa forma.")
                                 .arg(valor)
                                 .arg(m_fila));
    return m_valores[size_t(valor)];
}

std::string_view FilaLeida::Texto(int valor) const
{
    const Valor& v = De(valor, Tipo::Texto);
    // Never a view without data: the store would take it for a null.
    return v.largo ? std::string_view(m_texto.data() + v.inicio, v.largo) : std::string_view("", 0);
}

QString FilaLeida::TextoQ(int valor) const
{
    const std::string_view t = Texto(valor);
    return QString::fromUtf8(t.data(), qsizetype(t.size()));
}

qint64 FilaLeida::Entero(int valor) const
{
    return De(valor, Tipo::Entero).entero;
}

double FilaLeida::Real(int valor) const
{
    return De(valor, Tipo::Real).real;
}

void FilaLeida::Enlazar(Sentencia& sentencia, int p, int valor) const
{
    const Escrito uno{nullptr, valor};
    Enlazar(sentencia, {&uno, 1}, p);
}

int FilaLeida::Enlazar(Sentencia& sentencia, std::span<const Escrito> escritos, int p,
                       HuellaFilas* huella) const
{
    for (const Escrito& e : escritos) {
        const int valor = e.valor;
        // A slip of the import's own code, never of the sheet's data.
        if (valor < 0 || size_t(valor) >= m_valores.size() ||
            m_valores[size_t(valor)].tipo == Tipo::NoTomado)
            De(valor, Tipo::Nulo); // raises: no such value was taken
        const Valor& v = m_valores[size_t(valor)];
        switch (v.tipo) {
        case Tipo::NoTomado:
            break;
        case Tipo::Nulo:
            sentencia.EnlazarNulo(p);
            if (huella) huella->Nulo();
            break;
        case Tipo::Entero:
            sentencia.Enlazar(p, v.entero);
            if (huella) huella->Entero(v.entero);
            break;
        case Tipo::Real:
            sentencia.Enlazar(p, v.real);
            if (huella) huella->Real(v.real);
            break;
        case Tipo::Texto: {
            // Never a view without data: the store would take it for a null.
            const std::string_view t = v.largo
                                           ? std::string_view(m_texto.data() + v.inicio, v.largo)
                                           : std::string_view("", 0);
            sentencia.EnlazarUtf8(p, t);
            if (huella) huella->Texto(t);
            break;
        }
        }
        ++p;
    }
    return p;
}

// Hands the sheet's rows, with the values leer took, to the writing loop: for a large sheet
// from a thread of its own that owns the sheet until it is destroyed, else read in place.
class LecturaFilas
{
public:
    using Leer = std::function<void(const HojaExcel&, FilaLeida&)>;

    // enOrden: the rows are written in the sheet's order as they come, and a few thousand
    // rows ahead are enough; the ring's whole depth is for writes by employee.
    LecturaFilas(HojaExcel& hoja, const Leer& leer, bool enOrden) : m_hoja(hoja), m_leer(leer)
    {
        m_relevo.Limitar(enOrden ? kLotesEnOrden : kLotes);
    }
    ~LecturaFilas() { m_relevo.Parar(); }
    LecturaFilas(const LecturaFilas&) = delete;
    LecturaFilas& operator=(const LecturaFilas&) = delete;

    // For a large sheet, starts the thread that reads it ahead; at the latest at the first
    // row, so that leer may use what the caller prepared before.
    void Empezar()
    {
        if (m_empezada) return;
        m_empezada = true;
        // A small sheet costs less read in place than handed over.
        if (!m_hoja.InflaEnHilo()) return;
        for (Lote& l : m_relevo.Lotes())
            l.filas.resize(kFilasPorLote);
        // Without a thread the sheet is read in place, as a small one is.
        m_enHilo = m_hilo.Iniciar([this] { Producir(); });
    }

    // The next row, or null after the last one; a failure of the sheet itself (a damaged
    // part) is raised after the rows before it.
    const FilaLeida* Siguiente()
    {
        Empezar();
        if (!m_enHilo) return EnLugar();
        for (;;) {
            if (m_lote && m_posicion < m_lote->cantidad) {
                // A few rows ahead: far enough for the values to arrive before the row is
                // written, near enough to be still in the cache then.
                if (m_posicion + kAnticipo < m_lote->cantidad)
                    m_lote->filas[m_posicion + kAnticipo].Anticipar();
                return &m_lote->filas[m_posicion++];
            }
            if (m_lote) {
                m_lote = nullptr;
                m_relevo.Devolver();
            }
            m_lote = m_relevo.Lleno(); // raises the sheet's failure after the rows before it
            m_posicion = 0;
            if (!m_lote) return nullptr;
        }
    }
    qint64 Leidas(const FilaLeida& fila) const { return fila.m_leidas; }
    qint64 Estimadas() const
    {
        return m_enHilo ? (m_lote ? m_lote->estimadas : 0) : m_hoja.FilasEstimadas();
    }

private:
    // Some thousand rows ahead: enough to keep reading while the store is busy, also while
    // it writes a whole group of updates by employee (EscrituraPorEmpleado::kMaximo).
    static constexpr size_t kFilasPorLote = 256;
    static constexpr size_t kAnticipo = 3;
    static constexpr int kLotes = 128;
    static constexpr int kLotesEnOrden = 16;
    struct Lote {
        std::vector<FilaLeida> filas;
        size_t cantidad = 0;
        qint64 estimadas = 0;
    };

    // Takes the current row's values; a cell that does not convert stays with the row.
    void Tomar(FilaLeida& fila)
    {
        fila.Limpiar(m_hoja.FilaActual(), m_hoja.FilasLeidas());
        try {
            m_leer(m_hoja, fila);
        } catch (const ErrorOperacion&) {
            fila.m_error = std::current_exception();
        }
    }

    const FilaLeida* EnLugar()
    {
        if (!m_hoja.Siguiente()) return nullptr;
        Tomar(m_enLugar);
        return &m_enLugar;
    }

    void Producir()
    {
        while (Lote* lote = m_relevo.Vacio()) {
            lote->cantidad = 0;
            std::exception_ptr error;
            bool fin = false;
            try {
                while (lote->cantidad < kFilasPorLote) {
                    if (!m_hoja.Siguiente()) {
                        fin = true;
                        break;
                    }
                    Tomar(lote->filas[lote->cantidad]);
                    ++lote->cantidad;
                }
            } catch (...) {
                error = std::current_exception();
                fin = true;
            }
            lote->estimadas = m_hoja.FilasEstimadas();
            m_relevo.Entregar();
            if (fin) return m_relevo.Terminar(error);
        }
    }

    HojaExcel& m_hoja;
    const Leer& m_leer;
    FilaLeida m_enLugar;
    Relevo<Lote, kLotes> m_relevo;
    bool m_empezada = false;
    bool m_enHilo = false;
    Lote* m_lote = nullptr;
    size_t m_posicion = 0;
    Hilo m_hilo; // last: joined before the ring and the sheet go
};

namespace
{

// The rows of an update by employee held back until their group is written: then in
// IdEmpleado order, so that a sheet sorted by CURP or by name rewrites each page of the
// table once per group, as a sheet in the store's order does. A group is bounded by time:
// it holds as many rows as the last ones written in kMsPorGrupo, between
// GrupoEscritura::kFilasPorGrupo and kMaximo.
class EscrituraPorEmpleado
{
public:
    EscrituraPorEmpleado(GrupoEscritura& grupo, CargaEnCurso& carga,
                         const std::function<bool(const FilaLeida&)>& fila)
        : m_grupo(grupo), m_carga(carga), m_fila(fila)
    {
    }

    // Holds the row if it updates someone (see RecorrerHoja); false leaves it to the caller.
    bool Tomar(const FilaLeida& f)
    {
        if (f.Fallida() || !f.EsEntero(ValorEmpleado::kHallado) ||
            !f.Entero(ValorEmpleado::kHallado) || !f.EsEntero(ValorEmpleado::kIdEmpleado) ||
            f.Entero(ValorEmpleado::kIdEmpleado) < 1)
            return false;
        if (m_cantidad == m_filas.size()) m_filas.emplace_back();
        m_filas[m_cantidad++] = f; // reuses the held row's room
        return true;
    }
    bool Vence() const { return m_cantidad >= m_limite; }
    size_t Pendientes() const { return m_cantidad; }

    // Writes the held rows in IdEmpleado order, each slice of them after the journal of its
    // employees, and counts them in the group; with confirmar, commits the group. Rows that
    // fail part-way roll the group back, journal and all.
    void Escribir(bool confirmar)
    {
        QElapsedTimer reloj;
        reloj.start();
        m_orden.clear();
        for (size_t i = 0; i < m_cantidad; ++i)
            m_orden.push_back(
                {m_filas[i].Entero(ValorEmpleado::kIdEmpleado), quint32(i)}); // i: stable
        std::sort(m_orden.begin(), m_orden.end());
        const qint64 cantidad = qint64(m_cantidad);
        m_cantidad = 0;
        try {
            // The journal goes slice by slice: it reads the employees' rows just before the
            // updates write them, while their pages are still held (a large group scattered
            // over the table touches more pages than the store keeps in memory).
            for (size_t desde = 0; desde < m_orden.size();) {
                // Each employee once, with its last row of the slice: what it is left with.
                m_ultimas.clear();
                size_t hasta = desde;
                qint64 anterior = 0;
                for (; hasta < m_orden.size(); ++hasta) {
                    const auto [id, i] = m_orden[hasta];
                    if (id == anterior) {
                        m_ultimas.back() = &m_filas[i];
                        continue;
                    }
                    if (m_ultimas.size() == kPorTramo) break;
                    m_ultimas.push_back(&m_filas[i]);
                    anterior = id;
                }
                m_carga.Actualizaran(m_ultimas);
                for (size_t k = desde; k < hasta; ++k)
                    m_fila(m_filas[m_orden[k].second]);
                m_carga.Actualizados();
                desde = hasta;
            }
        } catch (...) {
            m_grupo.Deshacer();
            throw;
        }
        m_grupo.Contar(cantidad);
        if (!confirmar) return;
        m_grupo.ConfirmarYSeguir();
        // The next group: as many rows as these took the time of a group, within bounds.
        const qint64 ms = std::max<qint64>(reloj.elapsed(), 1);
        m_limite = size_t(std::clamp<qint64>(cantidad * kMsPorGrupo / ms,
                                             GrupoEscritura::kFilasPorGrupo, kMaximo));
    }

private:
    // A group of updates scattered over the table costs about the pages it touches, many
    // fewer per row in a large group: it is bounded by more time than GrupoEscritura's, still
    // well within what a writer that waits for its turn may wait.
    static constexpr qint64 kMsPorGrupo = 250;
    // The rows held at most (their values stay in memory until written): the rows the
    // reading thread may read ahead (LecturaFilas), so that it reads the next group while
    // this one is written.
    static constexpr qint64 kMaximo = 32768;
    // The employees of one slice of the journal (CargaEnCurso::Actualizaran): their pages,
    // read by the journal, are still in the store's cache when the updates write them.
    static constexpr size_t kPorTramo = 1024;

    GrupoEscritura& m_grupo;
    CargaEnCurso& m_carga;
    const std::function<bool(const FilaLeida&)>& m_fila;
    std::vector<FilaLeida> m_filas;
    size_t m_cantidad = 0;
    size_t m_limite = GrupoEscritura::kFilasPorGrupo;
    std::vector<std::pair<qint64, quint32>> m_orden;
    std::vector<const FilaLeida*> m_ultimas; // of a slice, each employee once
};

// What a load did, for the message of a failure.
struct Avance {
    qint64 escritas = 0;
    int ultimaFila = 0;       // of the last row written
    qint64 confirmadas = 0;   // rows of the groups committed
    int ultimaConfirmada = 0; // of the last of them
};

// "Quedaron guardadas 12 aportaciones...", "Quedó actualizado 1 empleado...", "No quedó
// guardada ninguna aportación."
QString Guardadas(const ConteoGuardadas& conteo, qint64 previas, const Avance& avance)
{
    const bool femenino = conteo.participio.endsWith(QStringLiteral("as"));
    const QString uno = conteo.participio.left(conteo.participio.size() - 1); // "guardada"
    qint64 guardadas = avance.confirmadas;
    if (conteo.contar) {
        try {
            guardadas = conteo.contar() - previas;
        } catch (const ErrorOperacion&) {
            // The server is gone, say: what its groups committed is what stayed.
            guardadas = avance.confirmadas;
        }
    }
    if (guardadas <= 0)
        return QStringLiteral("\nNo quedó %1 %2 %3.")
            .arg(uno, femenino ? QStringLiteral("ninguna") : QStringLiteral("ningún"),
                 conteo.singular);
    // The store holds another count than the load committed (someone else wrote rows of
    // the same kind meanwhile): the row they reach is not known.
    if (guardadas != avance.confirmadas) {
        if (guardadas == 1)
            return QStringLiteral("\nQuedó %1 %2 %3 del libro.")
                .arg(uno, femenino ? QStringLiteral("la primera") : QStringLiteral("el primero"),
                     conteo.singular);
        return QStringLiteral("\nQuedaron %1 %2 %3 %4 del libro.")
            .arg(conteo.participio,
                 femenino ? QStringLiteral("las primeras") : QStringLiteral("los primeros"))
            .arg(guardadas)
            .arg(conteo.plural);
    }
    if (guardadas == 1)
        return QStringLiteral("\nQuedó %1 1 %2, de la fila %3 del libro.")
            .arg(uno, conteo.singular)
            .arg(avance.ultimaConfirmada);
    return QStringLiteral("\nQuedaron %1 %2 %3, de las filas del libro hasta la %4.")
        .arg(conteo.participio)
        .arg(guardadas)
        .arg(conteo.plural)
        .arg(avance.ultimaConfirmada);
}

} // namespace

void RecorrerHoja(TConexion& base, HojaExcel& hoja, CargaEnCurso& carga,
                  const AvisoProgreso& progreso,
                  const std::function<void(const HojaExcel&, FilaLeida&)>& leer,
                  const std::function<bool(const FilaLeida&)>& fila, const ConteoGuardadas& conteo,
                  const std::function<void()>& antes, OrdenEscritura orden)
{
    MedidorProgreso medidor(progreso);
    const qint64 previas = conteo.contar ? conteo.contar() : 0;
    Avance avance;
    try {
        // The sheet's part is inflated whole once (HojaExcel::ComprobarParte) on a thread
        // of its own while the load prepares and its first rows are read ahead.
        Hilo comprobacion;
        comprobacion.Encargar([&hoja] { hoja.ComprobarParte(); });
        if (antes) antes();
        // The store's work per row is the larger part: the sheet is read meanwhile, its
        // first rows while the part is checked.
        LecturaFilas lectura(hoja, leer, orden == OrdenEscritura::Hoja);
        lectura.Empezar();
        comprobacion.Esperar();
        // A preview opens no group: it never holds the store's write lock, and has nothing
        // to put in order.
        std::optional<GrupoEscritura> grupo;
        if (!carga.Simulada()) {
            grupo.emplace(base);
            carga.Empezar(*grupo);
        }
        // A held row counts as written when it is: the load's record, brought up to date
        // before each commit, tells what its committed groups hold.
        const std::function<bool(const FilaLeida&)> filaRetenida = [&](const FilaLeida& f) {
            const bool escrita = fila(f);
            if (escrita) carga.Escrita();
            return escrita;
        };
        std::optional<EscrituraPorEmpleado> porEmpleado;
        if (grupo && orden == OrdenEscritura::PorEmpleado)
            porEmpleado.emplace(*grupo, carga, filaRetenida);
        bool fallaEscritura = false;
        const auto anotar = [&] {
            avance.confirmadas = grupo ? grupo->Confirmadas() : avance.escritas;
            if (avance.confirmadas == avance.escritas) avance.ultimaConfirmada = avance.ultimaFila;
        };
        // The held rows are written before anything after them in the sheet is committed.
        const auto escribirPendientes = [&](bool confirmar) {
            if (!porEmpleado || !porEmpleado->Pendientes()) return;
            fallaEscritura = true;
            porEmpleado->Escribir(confirmar);
            fallaEscritura = false;
            anotar();
        };
        try {
            while (const FilaLeida* f = lectura.Siguiente()) {
                medidor.Avanzar(lectura.Leidas(*f), lectura.Estimadas());
                carga.Leida();
                if (porEmpleado && porEmpleado->Tomar(*f)) {
                    ++avance.escritas;
                    avance.ultimaFila = f->Fila();
                    if (porEmpleado->Vence()) escribirPendientes(true);
                    continue;
                }
                // A row that stops the load does so after the rows before it are written.
                if (f->Fallida()) escribirPendientes(false);
                if (!fila(*f)) continue;
                escribirPendientes(false);
                ++avance.escritas;
                avance.ultimaFila = f->Fila();
                carga.Escrita();
                if (grupo) grupo->Fila();
                anotar();
            }
            escribirPendientes(false);
            carga.Terminar({});
            if (grupo) grupo->Terminar();
        } catch (const ErrorOperacion& e) {
            // What was written before the failure is committed now, so that the count
            // says what stayed; a group that cannot be committed is gone.
            carga.Terminar(e.Mensaje());
            try {
                if (!fallaEscritura) escribirPendientes(false);
                if (grupo) grupo->Terminar();
            } catch (const ErrorOperacion&) {
            }
            anotar();
            carga.Quedaron(avance.confirmadas);
            throw;
        }
    } catch (const ErrorOperacion& e) {
        if (carga.Simulada())
            throw ErrorOperacion(e.Mensaje() +
                                 QStringLiteral("\nSimulación: no se escribió nada."));
        throw ErrorOperacion(e.Mensaje() + Guardadas(conteo, previas, avance));
    }
}

void ExigirColumnas(const HojaExcel& hoja, const QStringList& columnas, const QString& condicion)
{
    const int necesarias = int(columnas.size());
    const int hay = hoja.Columnas();
    if (hay >= necesarias) return;
    QStringList faltan;
    for (int c = hay; c < necesarias; ++c)
        faltan << QStringLiteral("%1 (%2)").arg(QChar(char16_t(u'A' + c)), columnas[c]);
    QString mensaje = QStringLiteral("La hoja \"%1\" tiene %2 %3 y se necesitan %4")
                          .arg(ValoresExcel::ParaMensaje(hoja.Nombre()))
                          .arg(hay)
                          .arg(hay == 1 ? QStringLiteral("columna") : QStringLiteral("columnas"))
                          .arg(necesarias);
    if (!condicion.isEmpty()) mensaje += QLatin1Char(' ') + condicion;
    mensaje += faltan.size() == 1 ? QStringLiteral("; falta la columna ")
                                  : QStringLiteral("; faltan las columnas ");
    // A column with data and no title is not one of the sheet's columns.
    throw ErrorOperacion(mensaje + faltan.join(QStringLiteral(", ")) +
                         QStringLiteral(". Cada columna lleva su título en la primera fila de la "
                                        "hoja."));
}

bool TomarEmpleado(FilaLeida& fila, BuscadorCurp& empleados, std::string_view curp)
{
    BuscadorCurp::Hallado e;
    const bool hallado = empleados.Buscar(curp, e);
    fila.TomarEntero(ValorEmpleado::kHallado, hallado ? 1 : 0);
    fila.TomarEntero(ValorEmpleado::kIdEmpleado, hallado ? e.id : 0);
    if (hallado && e.numEmp.data())
        fila.TomarTexto(ValorEmpleado::kNumEmp, e.numEmp);
    else
        fila.TomarNulo(ValorEmpleado::kNumEmp);
    return hallado;
}

void InsertarFila(CargaEnCurso& carga, Sentencia& insertar, const FilaLeida& fila,
                  std::span<const Escrito> escritos, qint64 periodo)
{
    // One pass over the values binds them and adds them to the journal's sum.
    HuellaFilas huella = carga.Huella();
    insertar.Enlazar(fila.Enlazar(insertar, escritos, 0, &huella), periodo);
    huella.Entero(periodo);
    carga.Insertar(insertar, huella);
}

QStringList ColumnasEscritas(std::span<const Escrito> escritos)
{
    QStringList columnas;
    for (const Escrito& e : escritos)
        columnas << QString::fromLatin1(e.columna);
    return columnas;
}

QString SqlInsertar(const QString& tabla, std::span<const Escrito> escritos,
                    const QStringList& fijos)
{
    const QStringList columnas = ColumnasEscritas(escritos) + fijos;
    QStringList lugares;
    for (qsizetype i = 0; i < columnas.size(); ++i)
        lugares << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(tabla, columnas.join(QStringLiteral(", ")), lugares.join(QStringLiteral(", ")));
}

QString SqlActualizar(const TConexion& base, const QString& tabla,
                      std::span<const Escrito> escritos, const QStringList& fijos,
                      const QStringList& valores)
{
    const QStringList columnas = ColumnasEscritas(escritos.first(escritos.size() - 1)) + fijos;
    const int enlazadas = int(escritos.size()) - 1;
    QStringList asignaciones, distintos;
    for (int i = 0; i < columnas.size(); ++i) {
        const QString valor =
            i < enlazadas ? QStringLiteral("?%1").arg(i + 1) : valores[i - enlazadas];
        asignaciones << columnas[i] + QStringLiteral(" = ") + valor;
        distintos
            << QStringLiteral("NOT (%1)").arg(base.Dialecto().IgualesONulos(columnas[i], valor));
    }
    // A row that already holds the values is left as it is: it dirties no page and journals
    // nothing (a SIRI sheet repeats most of what the store holds).
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4 AND (%5)")
        .arg(tabla, asignaciones.join(QStringLiteral(", ")),
             QString::fromLatin1(escritos.back().columna))
        .arg(enlazadas + 1)
        .arg(distintos.join(QStringLiteral(" OR ")));
}
