#include "plataforma/xlsx/FlujoZip.h"

#include "plataforma/ErrorOperacion.h"

#include <zip.h>

FlujoZip::FlujoZip(zip_file* archivo, QString libro, QString parte, Topes topes, qint64 comprimido,
                   qint64 declarado)
    : m_archivo(archivo), m_libro(std::move(libro)), m_parte(std::move(parte)), m_topes(topes),
      m_comprimido(comprimido), m_declarado(declarado)
{
}

FlujoZip::~FlujoZip()
{
    zip_fclose(m_archivo);
}

qint64 FlujoZip::Leer(char* destino, qint64 max)
{
    if (m_fin || max <= 0) return 0;
    // Never ask for more than the cap allows, plus one byte to see that it was passed.
    const qint64 restante = m_topes.bytes - m_leidos + 1;
    if (restante <= 0) Excedido(); // the workbook's budget was spent before this part began
    const qint64 pedido = qMin(max, restante);
    const zip_int64_t n = zip_fread(m_archivo, destino, static_cast<zip_uint64_t>(pedido));
    if (n < 0) {
        const int codigo = zip_error_code_zip(zip_file_get_error(m_archivo));
        if (codigo == ZIP_ER_MEMORY)
            throw ErrorOperacion(
                QStringLiteral("No hay memoria suficiente para leer el libro \"%1\".")
                    .arg(m_libro));
        throw ErrorOperacion(
            QStringLiteral("El libro \"%1\" está dañado: no se puede leer la parte %2 (%3).")
                .arg(m_libro, m_parte,
                     QString::fromUtf8(zip_error_strerror(zip_file_get_error(m_archivo)))));
    }
    if (n == 0) {
        m_fin = true;
        return 0;
    }
    m_leidos += n;
    if (m_leidos > m_topes.bytes) Excedido();
    if (m_leidos > m_topes.piso && m_leidos / qMax<qint64>(m_comprimido, 1) > m_topes.proporcion)
        Desproporcionado();
    return n;
}

void FlujoZip::Agotar()
{
    char resto[65536];
    while (Leer(resto, sizeof resto) > 0) {
    }
}

void FlujoZip::Excedido() const
{
    throw ErrorOperacion(
        QStringLiteral("El libro \"%1\" no se puede leer: la parte %2 se expande más allá del "
                       "tamaño permitido (%3 MB); el archivo puede estar dañado o ser malicioso.")
            .arg(m_libro, m_parte)
            .arg(qMax<qint64>(m_topes.bytes, 0) / (1024 * 1024)));
}

void FlujoZip::Desproporcionado() const
{
    throw ErrorOperacion(
        QStringLiteral("El libro \"%1\" no se puede leer: la parte %2 se expande más de %3 veces "
                       "su tamaño comprimido; el archivo puede estar dañado o ser malicioso.")
            .arg(m_libro, m_parte)
            .arg(m_topes.proporcion));
}
