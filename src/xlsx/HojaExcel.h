#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct DatosLibro;
class FlujoZip;
class LectorXml;
struct CeldaXml;

// One sheet read as a table, streamed: its first row that holds anything names the columns,
// and Siguiente moves through the later rows that hold anything, a row at a time, so memory
// stays small whatever the sheet's size. Columns are numbered from 0 for column A. A cell
// reads as text, number, whole number or date; a value that does not convert raises an
// ErrorOperacion naming the sheet, row and column, and so does a formula whose result the
// file does not hold, whatever it is read as.
class HojaExcel
{
public:
    ~HojaExcel();
    HojaExcel(const HojaExcel&) = delete;
    HojaExcel& operator=(const HojaExcel&) = delete;

    const QString& Nombre() const { return m_nombre; }
    // Columns named by the first row; an empty title reads "F" and the column's number.
    int Columnas() const { return static_cast<int>(m_titulos.size()); }
    QStringList NombresColumnas() const { return m_titulos; }
    // Position of a column by its title, without regard to case or blanks around; -1 if none.
    int Columna(const QString& nombre) const;
    // Positions of the columns by title, in the order given; the first title the first
    // row does not hold is an error naming it, so a sheet can be checked before any write.
    std::vector<int> BuscarColumnas(const QStringList& nombres) const;

    // The sheet is large enough that its part is inflated on a thread of its own: a load
    // with much work per row then reads it on another thread too (ImportarHoja).
    bool InflaEnHilo() const;
    // Inflates the sheet's part once more, apart, to its end, where the archive checks its
    // CRC: damage anywhere in the part (a changed byte, a cut stream, a part past the caps)
    // is raised before any of its rows is used. Memory stays at one block. May run on
    // another thread while the sheet is read.
    void ComprobarParte() const;
    // Moves to the next data row; false after the last one.
    bool Siguiente();
    // Row number in the sheet (1-based) of the current data row.
    int FilaActual() const { return m_fila; }
    qint64 FilasLeidas() const { return m_leidas; }
    // Fraction of the sheet read, and the data rows it probably holds, for progress.
    double Progreso() const;
    qint64 FilasEstimadas() const;

    // One past the current row's last cell that holds anything.
    int AnchoFila() const { return m_ancho; }
    // Cells of the current row. A position past the row's last cell reads as empty; a
    // formula without its result is not empty.
    bool Vacia(int columna) const;
    // Nothing to read: no cell, or a text of nothing but blanks.
    bool EnBlanco(int columna) const;
    // Numbers in general form; dates as dd/MM/yyyy.
    QString Texto(int columna) const;
    // The same text as UTF-8: plain ASCII text straight from the sheet, anything else
    // through Texto into espacio. An empty cell gives an empty text, never one without data.
    // Valid until the next row or until espacio changes.
    std::string_view Utf8(int columna, std::string& espacio) const;
    // Empty reads as 0; a text that is no number is an error.
    double Numero(int columna) const;
    // The number rounded half away from zero.
    qint64 Entero(int columna) const;
    // Date serials, date cells and ISO or dd/mm/yyyy texts; empty reads as 30/12/1899.
    QDate Fecha(int columna) const;

    // What a cell holds as the reads above take it, for showing a sheet as the imports
    // see it: a Fecha or Hora is a number in a date format or a t="d" value, a Numero
    // any other number (elapsed time and durations included, as days).
    enum class Clase { Vacia, Texto, Numero, Fecha, Hora, Booleano, Error, SinResultado };
    Clase ClaseDe(int columna) const;
    // The date and time of a Fecha or Hora cell, to the millisecond; false for any other.
    bool Momento(int columna, QDate& fecha, QTime& hora, bool& soloHora) const;

    // The same by column title; a title the first row does not hold is an error.
    bool Vacia(const QString& columna) const { return Vacia(PorNombre(columna)); }
    QString Texto(const QString& columna) const { return Texto(PorNombre(columna)); }
    double Numero(const QString& columna) const { return Numero(PorNombre(columna)); }
    qint64 Entero(const QString& columna) const { return Entero(PorNombre(columna)); }
    QDate Fecha(const QString& columna) const { return Fecha(PorNombre(columna)); }

private:
    friend class LibroExcel;
    enum class Tipo : quint8 {
        Vacia,
        Numero,
        Cadena,
        Compartida,
        Booleano,
        Error,
        FechaIso,
        SinResultado // a formula the file holds no value for
    };
    struct Celda {
        Tipo tipo = Tipo::Vacia;
        quint32 estilo = 0; // whether a number is a date is looked up when it is read
        quint32 inicio = 0; // in the row's text, or the shared string's number
        quint32 largo = 0;
    };

    HojaExcel(std::shared_ptr<DatosLibro> datos, QString nombre, const QString& parte);

    bool BuscarDatos();
    bool LeerFila();
    int InicioFila();
    int NumeroFila(std::string_view r) const;
    void LeerRow(int& columna);
    void VaciarFila();
    // What a cell's attributes say: where it goes, what its value is, its style.
    struct Cabeza {
        int indice = 0;
        Tipo tipo = Tipo::Numero;
        bool sinTipo = true;
        quint32 estilo = 0;
    };
    void LeerCabeza(std::string_view ref, std::string_view t, std::string_view s, int& columna,
                    Cabeza& k) const;
    void Situar(int col, std::string_view t, quint32 estilo, int& columna, Cabeza& k) const;
    void GuardarComun(const CeldaXml& celda, int& columna);
    void LeerCelda(int& columna);
    void CapturarEnLinea(std::string& destino);
    void Guardar(int columna, Tipo tipo, quint32 estilo, size_t inicio, bool conValor,
                 bool formula);
    Tipo Remitir(int indice, std::string_view v, quint32& numero) const;
    void Poner(int indice, Tipo tipo, quint32 inicio, quint32 largo, quint32 estilo);
    void LeerEncabezado();
    int PorNombre(const QString& nombre) const;
    double NumeroComo(int columna, const QString& tipo) const;
    const Celda* En(int columna) const;
    bool EsFecha(const Celda& c) const;
    std::string_view Crudo(const Celda& c) const;
    QString Cadena(const Celda& c) const;
    bool ConEscapes(const Celda& c, std::string_view s) const;
    QString Letra(int columna) const;
    [[noreturn]] void Invalida(const QString& motivo) const;
    [[noreturn]] Q_DECL_COLD_FUNCTION Q_NEVER_INLINE void FilaGrande() const;
    [[noreturn]] Q_DECL_COLD_FUNCTION Q_NEVER_INLINE void CeldaInvalida(std::string_view valor,
                                                                        int columna) const;
    QString Donde(int columna) const;
    [[noreturn]] void NoConvierte(int columna, const QString& tipo) const;
    [[noreturn]] void SinResultado(int columna) const;

    std::shared_ptr<DatosLibro> m_datos;
    QString m_nombre;
    QString m_parte;
    qint64 m_tope = 0; // bytes the part may inflate to
    std::unique_ptr<FlujoZip> m_flujo;
    std::unique_ptr<LectorXml> m_xml;
    bool m_terminada = false;
    QStringList m_titulos;
    QHash<QString, int> m_indice;
    int m_filaDimension = 0;
    int m_filaEncabezado = 0;
    int m_filaXml = 0;
    int m_filaPendiente = 0; // the number of a row element read past the row before it
    int m_fila = 0;
    qint64 m_leidas = 0;
    std::vector<Celda> m_celdas;
    std::vector<int> m_usadas;
    int m_ancho = 0;
    std::string m_texto;
    bool m_conValores = false;
    // Texts of recent shared strings, by number (plus one; 0 is a free place).
    struct Reciente {
        quint64 numero = 0;
        QString texto;
    };
    static constexpr size_t kLargoReciente = 64;
    static constexpr size_t kRecientes = 1024; // a power of two: a mask finds the place
    mutable std::vector<Reciente> m_recientes = std::vector<Reciente>(kRecientes);

    bool m_agotada = false; // Siguiente found the end
};
