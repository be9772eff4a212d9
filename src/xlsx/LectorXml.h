#pragma once

#include <QString>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class FlujoZip;

// Names are short: length first, then bytes, with no library call.
inline bool Igual(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// A sheet cell in one of the shapes writers use for nearly every cell, whole in the buffer:
// <c .../>, <c ...></c>, <c ...><v>text</v></c> or <c ...><is><t>text</t></is></c>, with
// blanks between the tags, attributes written name="value", each of r, s and t at most once
// and plain (r in capitals within A1:XFD1048576, or "0" or empty; s in digits), and a text
// with no entity, carriage return or element.
struct CeldaXml {
    int columna = 0;    // of r, 1 for column A; 0 without one: the cell goes by position
    quint32 estilo = 0; // s
    std::string_view t; // raw
    std::string_view texto;
    enum class Valor : quint8 { Ninguno, V, Is } valor = Valor::Ninguno;
};

// A small pull parser for the parts that may be large (sheets, shared strings): it keeps
// only the current token in memory. Names come without their namespace prefix, so
// transitional, Strict and prefixed files read alike; a UTF-16 part reads as its UTF-8. A
// DOCTYPE is refused; entities are the five predefined ones and character references.
class LectorXml
{
public:
    enum class Evento { Inicio, Fin, Texto, FinDocumento };

    explicit LectorXml(FlujoZip& flujo);

    struct Par {
        std::string_view nombre;
        std::string_view valor;
    };

    // Every view below stays valid only until the next call to Siguiente.
    Evento Siguiente();
    std::string_view Nombre() const { return m_nombre; }
    // Local names and raw values of the start tag just read, in the order written.
    const std::vector<Par>& Atributos() const { return m_atributos; }
    // Raw value (entities not decoded) of the attribute with that local name; empty if absent.
    std::string_view Atributo(std::string_view local) const;
    bool TieneAtributo(std::string_view local) const;
    // Right after the start of an element: appends its text, with entities decoded, and
    // moves past its end; elements inside it are skipped.
    void CapturarTexto(std::string& destino);
    // When an end tag comes next, reads it as Siguiente would give Fin and returns true;
    // otherwise false, having moved nothing. A shortcut for the usual shape of a part.
    bool SiCierra();
    // Appends the current text, or a raw attribute value, with entities decoded.
    void AnexarTexto(std::string& destino) const;
    void Decodificar(std::string_view crudo, std::string& destino) const;
    std::string_view TextoCrudo() const { return m_texto; }
    int Profundidad() const { return m_profundidad; }
    // Reads such a cell as a whole and returns true; false, having moved past blanks only,
    // for any other shape or a cell cut at the buffer's end, which Siguiente then reads.
    bool CeldaComun(CeldaXml& celda);
    // The same for the start of a row, <row ...>, which it leaves open as Siguiente would
    // after giving its Inicio; r is its raw r attribute, empty if absent.
    bool FilaComun(std::string_view& r);
    // The same for a shared string of one plain text, <si><t>text</t></si> (the t may keep
    // its blanks), whose text it appends to destino.
    bool CadenaComun(std::string& destino);
    // Skips the rest of the element just opened.
    void SaltarElemento();
    // Fraction of the part read so far, from the size the archive declares.
    double Progreso() const;

    [[noreturn]] void Error(const QString& motivo) const;

private:
    enum class Paso { Listo, Incompleto, Omitido };

    Paso Escanear(Evento& evento);
    Paso EscanearTexto(Evento& evento);
    Paso EscanearFin(Evento& evento);
    Paso EscanearEspecial(Evento& evento);
    Paso EscanearInicio(Evento& evento);
    const Par* BuscarAtributo(std::string_view local) const;
    bool AtributosComunes(size_t& i, std::string_view& r, bool& vacia) const;
    bool AtributosCelda(size_t& i, CeldaXml& celda, bool& vacia) const;
    bool AntesDeEtiqueta(size_t& i);
    Paso Buscar(std::string_view fin, size_t desde, size_t& donde) const;
    bool Recargar();
    void RevisarInicio();
    qint64 Llenar(char* destino, qint64 max);
    bool ConvertirUtf16();
    void AnexarEntidad(std::string_view entidad, std::string& destino) const;
    bool TextoSimple(std::string& destino);
    bool LeerCierre(size_t desde);

    FlujoZip& m_flujo;
    std::unique_ptr<char[]> m_buf;
    size_t m_capacidad = 0;
    size_t m_pos = 0;
    size_t m_fin = 0;
    bool m_eof = false;
    bool m_finPendiente = false;
    bool m_cdata = false;
    bool m_especial = false; // the text holds an entity, a carriage return or is CDATA
    int m_profundidad = 0;
    std::string_view m_nombre;
    std::string_view m_texto;
    std::vector<Par> m_atributos;
    // A part in UTF-16: its bytes not yet turned into UTF-8, and the UTF-8 not yet taken.
    enum class Utf16 : quint8 { No, Menor, Mayor };
    Utf16 m_utf16 = Utf16::No;
    std::string m_crudo;
    std::string m_convertido;
    size_t m_usado = 0;
};
