#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>
#include <mutex>

class LecturaAdelantada;
struct inflate_state;
struct zip_file;
struct zip_error;

// One part of the archive, inflated piece by piece. It stops with an error as soon as the
// part grows past its cap or inflates far beyond its compressed size, so a zip bomb costs
// at most the cap, never the whole expansion. A deflated part is read raw from the archive
// and inflated here with ISA-L (several times zlib's speed), its CRC checked at its end as
// the archive would; any other part is inflated by the archive.
class FlujoZip
{
public:
    struct Topes {
        qint64 bytes = 0;      // most bytes this part may give
        qint64 proporcion = 0; // most inflated bytes per compressed byte, past the floor
        qint64 piso = 0;       // bytes inflated before the proportion is checked
    };

    // The raw deflate data of a part (archivo opened with ZIP_FL_COMPRESSED) and the CRC
    // its inflated bytes must have.
    struct Crudo {
        bool crudo = false;
        quint32 crc = 0;
    };

    // cerrojo guards every use of the archive: the archive is not safe across threads.
    FlujoZip(zip_file* archivo, std::mutex& cerrojo, QString libro, QString parte, Topes topes,
             qint64 comprimido, qint64 declarado, Crudo crudo);
    ~FlujoZip();
    FlujoZip(const FlujoZip&) = delete;
    FlujoZip& operator=(const FlujoZip&) = delete;

    // A part of at least desde bytes is from now on inflated on a second thread a few blocks
    // ahead of Leer; a smaller one, or one where no thread can be started, stays on the
    // calling thread.
    void Adelantar(qint64 desde);
    bool Adelantado() const { return m_adelanto != nullptr; }
    // Fills up to max bytes; 0 at the end of the part.
    qint64 Leer(char* destino, qint64 max);
    // Reads what is left, so the archive checks the part's CRC.
    void Agotar();
    // Bytes Leer has given.
    qint64 Leidos() const;
    // The size the archive claims for the part, for progress only.
    qint64 Declarado() const { return m_declarado; }
    // The most the part can give: the claimed size, within the caps. It sizes reserves.
    qint64 Cota() const;
    const QString& Parte() const { return m_parte; }
    const QString& Libro() const { return m_libro; }

    // What the archive says went wrong, in Spanish for the damage a copy or a disk leaves.
    static QString Detalle(const zip_error* error);
    // The same for one of the archive's error codes; empty for one without words of its own.
    static QString DetalleDe(int codigo);

private:
    qint64 Inflar(char* destino, qint64 max);
    // Inflar's work: through the archive, or from its raw data.
    qint64 LeerArchivo(char* destino, qint64 pedido);
    qint64 InflarCrudo(char* destino, qint64 pedido);
    [[noreturn]] void Danado(const QString& detalle) const;
    [[noreturn]] void Excedido() const;
    [[noreturn]] void Desproporcionado() const;

    zip_file* m_archivo;
    std::mutex& m_cerrojo;
    QString m_libro;
    QString m_parte;
    Topes m_topes;
    qint64 m_comprimido;
    qint64 m_declarado;
    qint64 m_leidos = 0;
    bool m_fin = false;
    Crudo m_crudo;
    struct Isal;
    std::unique_ptr<Isal> m_isal; // a raw part's inflate state and input
    std::unique_ptr<LecturaAdelantada> m_adelanto;
};
