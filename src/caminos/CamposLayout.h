#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <vector>

class FilaCopiada;

// How a field of a layout record writes its value (the routines of ULayout). The fills of a
// text take the trimming form or the plain one as the record's table says.
enum class Codificacion : quint8 {
    Constante,       // the field's own text: its width is its length
    Blancos,         // ancho blanks
    Derecha,         // a text with blanks after it up to ancho
    Izquierda,       // a text with "0" in front of it up to ancho
    Guardado,        // a text as stored, at its own length
    Recortado,       // a text trimmed, at its own length
    Entero,          // a whole number's digits, at their own length
    EnteroIzquierda, // a whole number's digits with "0" in front up to ancho
    Fecha,           // a date as eight digits (FechaLayout); the value is the stored text
    Importe,         // an amount in hundredths (ImporteLayout) with "0" in front up to ancho
};

// Where a field's value comes from: a column of the file's query (a number converts to one),
// a value the same in every record of the file (a header value), or one the road works out
// for each record (an amount looked up by employee), both held in ValoresRegistro.
struct Fuente {
    enum Origen : quint8 { Ninguno, Columna, Archivo, Registro };
    Origen origen = Ninguno;
    int indice = -1;

    Fuente() = default;
    Fuente(int columna) : origen(Columna), indice(columna) {}
    static Fuente DelArchivo(int valor) { return Fuente(Archivo, valor); }
    static Fuente DelRegistro(int valor) { return Fuente(Registro, valor); }
    bool operator==(const Fuente&) const = default;

private:
    Fuente(Origen o, int i) : origen(o), indice(i) {}
};

// The key a field holds, for the check of its structure and check digit.
enum class Clave : quint8 { Ninguna, Rfc, Curp, Nss };

// One field of a record type: what the record builder writes and the pre-export check looks
// at, from the same entry.
struct CampoLayout {
    QString nombre; // the store column its value comes from, as the check names it
    QString texto;  // of a constant
    Codificacion codificacion = Codificacion::Constante;
    Fuente fuente;
    int ancho = 0; // 0 for a field written at its own length
    // Of the record's employee: blank when the employee is not found, and then not checked.
    bool empleado = false;
    Clave clave = Clave::Ninguna;
    // An earlier field of the record with the same value in the same form, whose text this
    // one writes again and the check does not look at twice (set by TablaCampos).
    int repite = -1;

    bool EsImporte() const { return codificacion == Codificacion::Importe; }
    CampoLayout DelEmpleado() const
    {
        CampoLayout c = *this;
        c.empleado = true;
        return c;
    }
};

// The fields of a record, as its record table lists them.
namespace Campo
{
CampoLayout Constante(const QString& texto);
CampoLayout Ceros(int ancho);
CampoLayout Blancos(int ancho);
CampoLayout Derecha(const char* nombre, Fuente fuente, int ancho);
CampoLayout Izquierda(const char* nombre, Fuente fuente, int ancho);
CampoLayout Guardado(const char* nombre, Fuente fuente);
CampoLayout Recortado(const char* nombre, Fuente fuente);
CampoLayout Entero(const char* nombre, Fuente fuente);
CampoLayout EnteroIzquierda(const char* nombre, Fuente fuente, int ancho);
CampoLayout Fecha(const char* nombre, Fuente fuente);
CampoLayout Importe(const char* nombre, Fuente fuente, int ancho);
} // namespace Campo

// The person fields every record starts with, from the person columns its query begins with
// (ColumnaPersona): Rfc, Curp and NSS (the keys), Apaterno, Amaterno and Nombres, filled to
// 13, 18, 11, 40, 40 and 40; empleado: of the record's employee (CampoLayout::DelEmpleado).
std::array<CampoLayout, 6> CamposPersona(bool empleado = false);

// The values of a record that do not come from its query row, under the road's names for
// them (the index of Fuente::DelArchivo and Fuente::DelRegistro).
class ValoresRegistro
{
public:
    static constexpr int kMaximo = 4;
    void FijarTexto(int valor, const QString& texto) { m_textos[size_t(valor)] = texto; }
    void FijarReal(int valor, double real) { m_reales[size_t(valor)] = real; }
    QStringView Texto(int valor) const { return m_textos[size_t(valor)]; }
    double Real(int valor) const { return m_reales[size_t(valor)]; }

private:
    std::array<QString, kMaximo> m_textos;
    std::array<double, kMaximo> m_reales{};
};

// The field table of one record type: its fields in record order, which drive the record
// builder, the pre-export check and anything else that reads the file's fields (totals).
class TablaCampos
{
public:
    // The query columns that name the record's employee in the check's findings, and the one
    // that is null when the record's employee is not found (-1: the record needs no lookup).
    struct Identidad {
        int curp = -1;
        int numEmp = -1;
        int empleado = -1;
    };
    // The order in which the check tells a record's findings: the fields' own, or by kind
    // (filled texts, fields at their own length, filled numbers, dates, amounts).
    enum class Orden { PorCampo, PorClase };

    // recortar: the fills take the trimming form (every file but the voluntary one).
    // Throws ErrorOperacion for a table that cannot be built (a slip of the road's code).
    TablaCampos(bool recortar, std::vector<CampoLayout> campos, const Identidad& identidad,
                Orden orden = Orden::PorCampo);

    bool Recortar() const { return m_recortar; }
    const std::vector<CampoLayout>& Campos() const { return m_campos; }
    const Identidad& Ident() const { return m_identidad; }
    // The sum of the fixed widths: the record's length when every value fits its field and
    // those written at their own length are empty.
    int AnchoFijo() const { return m_anchoFijo; }
    // The fields the check looks at, in its order: no constants, blanks, values of the whole
    // file nor repeats.
    const std::vector<int>& Revisados() const { return m_revisados; }
    // The query columns of the keys Rfc, Curp and NSS; -1 each when the record has none.
    const std::array<int, 3>& Claves() const { return m_claves; }

    // The record of a row as the file's writer copied it; espacio is a buffer reused from
    // record to record.
    QString Registro(const FilaCopiada& fila, const ValoresRegistro& valores,
                     QString& espacio) const;

private:
    bool m_recortar;
    std::vector<CampoLayout> m_campos;
    Identidad m_identidad;
    int m_anchoFijo = 0;
    std::vector<int> m_revisados;
    std::array<int, 3> m_claves{-1, -1, -1};
};
