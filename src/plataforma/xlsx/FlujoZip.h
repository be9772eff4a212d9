#pragma once

#include <QString>
#include <QtGlobal>

struct zip_file;

// One part of the archive, inflated piece by piece. It stops with an error as soon as the
// part grows past its cap or inflates far beyond its compressed size, so a zip bomb costs
// at most the cap, never the whole expansion.
class FlujoZip
{
public:
    struct Topes {
        qint64 bytes = 0;      // most bytes this part may give
        qint64 proporcion = 0; // most inflated bytes per compressed byte, past the floor
        qint64 piso = 0;       // bytes inflated before the proportion is checked
    };

    FlujoZip(zip_file* archivo, QString libro, QString parte, Topes topes, qint64 comprimido,
             qint64 declarado);
    ~FlujoZip();
    FlujoZip(const FlujoZip&) = delete;
    FlujoZip& operator=(const FlujoZip&) = delete;

    // Fills up to max bytes; 0 at the end of the part.
    qint64 Leer(char* destino, qint64 max);
    // Reads what is left, so the archive checks the part's CRC.
    void Agotar();
    qint64 Leidos() const { return m_leidos; }
    // The size the archive claims for the part, for progress only.
    qint64 Declarado() const { return m_declarado; }
    const QString& Parte() const { return m_parte; }
    const QString& Libro() const { return m_libro; }

private:
    [[noreturn]] void Excedido() const;
    [[noreturn]] void Desproporcionado() const;

    zip_file* m_archivo;
    QString m_libro;
    QString m_parte;
    Topes m_topes;
    qint64 m_comprimido;
    qint64 m_declarado;
    qint64 m_leidos = 0;
    bool m_fin = false;
};
