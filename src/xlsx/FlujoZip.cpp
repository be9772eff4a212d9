#include "xlsx/FlujoZip.h"

#include "base/ErrorOperacion.h"
#include "xlsx/LecturaAdelantada.h"

#include <isa-l/igzip_lib.h>
#include <vector>
#include <zip.h>

struct FlujoZip::Isal {
    inflate_state estado;
    std::vector<uint8_t> entrada = std::vector<uint8_t>(size_t(1) << 17);
    bool finEntrada = false;
};

FlujoZip::FlujoZip(zip_file* archivo, std::mutex& cerrojo, QString libro, QString parte,
                   Topes topes, qint64 comprimido, qint64 declarado, Crudo crudo)
    : m_archivo(archivo), m_cerrojo(cerrojo), m_libro(std::move(libro)), m_parte(std::move(parte)),
      m_topes(topes), m_comprimido(comprimido), m_declarado(declarado), m_crudo(crudo)
{
    if (!m_crudo.crudo) return;
    m_isal = std::make_unique<Isal>();
    isal_inflate_init(&m_isal->estado);
    // Raw deflate data; the CRC of what it gives is kept as it goes.
    m_isal->estado.crc_flag = ISAL_GZIP_NO_HDR;
}

FlujoZip::~FlujoZip()
{
    // The thread stops before the part it reads is closed.
    m_adelanto.reset();
    const std::lock_guard<std::mutex> cerrojo(m_cerrojo);
    zip_fclose(m_archivo);
}

void FlujoZip::Adelantar(qint64 desde)
{
    if (m_adelanto || m_fin || m_declarado < desde) return;
    auto adelanto = std::make_unique<LecturaAdelantada>(
        [this](char* destino, qint64 max) { return Inflar(destino, max); });
    // Without a thread the part is read on this one, as a small part is.
    if (adelanto->Iniciar()) m_adelanto = std::move(adelanto);
}

qint64 FlujoZip::Leer(char* destino, qint64 max)
{
    if (m_adelanto) return max > 0 ? m_adelanto->Leer(destino, max) : 0;
    return Inflar(destino, max);
}

qint64 FlujoZip::Leidos() const
{
    return m_adelanto ? m_adelanto->Entregados() : m_leidos;
}

qint64 FlujoZip::Cota() const
{
    const qint64 proporcionada =
        qMax(m_topes.piso, qMax<qint64>(m_comprimido, 1) * qMax<qint64>(m_topes.proporcion, 1));
    return qBound<qint64>(0, m_declarado, qMin(m_topes.bytes, proporcionada));
}

qint64 FlujoZip::Inflar(char* destino, qint64 max)
{
    if (m_fin || max <= 0) return 0;
    // Never ask for more than the cap allows, plus one byte to see that it was passed.
    const qint64 restante = m_topes.bytes - m_leidos + 1;
    if (restante <= 0) Excedido(); // the workbook's budget was spent before this part began
    const qint64 pedido = qMin(max, restante);
    const qint64 n = m_isal ? InflarCrudo(destino, pedido) : LeerArchivo(destino, pedido);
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

qint64 FlujoZip::LeerArchivo(char* destino, qint64 pedido)
{
    const std::lock_guard<std::mutex> cerrojo(m_cerrojo);
    const zip_int64_t n = zip_fread(m_archivo, destino, static_cast<zip_uint64_t>(pedido));
    if (n >= 0) return n;
    const int codigo = zip_error_code_zip(zip_file_get_error(m_archivo));
    if (codigo == ZIP_ER_MEMORY)
        throw ErrorOperacion(
            QStringLiteral("No hay memoria suficiente para leer el libro \"%1\".").arg(m_libro));
    Danado(Detalle(zip_file_get_error(m_archivo)));
}

qint64 FlujoZip::InflarCrudo(char* destino, qint64 pedido)
{
    inflate_state& e = m_isal->estado;
    // After its last bytes the part is checked, as the archive checks it.
    if (e.block_state == ISAL_BLOCK_FINISH) {
        if (e.crc != m_crudo.crc) Danado(DetalleDe(ZIP_ER_CRC));
        return 0;
    }
    e.next_out = reinterpret_cast<uint8_t*>(destino);
    e.avail_out = static_cast<uint32_t>(qMin<qint64>(pedido, qint64(1) << 30));
    const uint32_t pedidos = e.avail_out;
    // Input may be taken in without output yet: until some bytes come, or the end.
    while (e.avail_out == pedidos) {
        if (e.avail_in == 0) {
            // Data that ends before its last block: what it gave is not the part.
            if (m_isal->finEntrada) Danado(DetalleDe(ZIP_ER_CRC));
            std::unique_lock<std::mutex> cerrojo(m_cerrojo);
            const zip_int64_t n =
                zip_fread(m_archivo, m_isal->entrada.data(), m_isal->entrada.size());
            if (n < 0) {
                const QString detalle = Detalle(zip_file_get_error(m_archivo));
                cerrojo.unlock();
                Danado(detalle);
            }
            cerrojo.unlock();
            m_isal->finEntrada = n == 0;
            e.next_in = m_isal->entrada.data();
            e.avail_in = static_cast<uint32_t>(n);
        }
        if (isal_inflate(&e) < 0) Danado(DetalleDe(ZIP_ER_ZLIB));
        if (e.block_state == ISAL_BLOCK_FINISH) break;
    }
    const qint64 n = qint64(pedidos - e.avail_out);
    // The end came with no more bytes: the check is now.
    if (n == 0 && e.crc != m_crudo.crc) Danado(DetalleDe(ZIP_ER_CRC));
    return n;
}

void FlujoZip::Danado(const QString& detalle) const
{
    throw ErrorOperacion(
        QStringLiteral("El libro \"%1\" está dañado: no se puede leer la parte %2 (%3).")
            .arg(m_libro, m_parte, detalle));
}

QString FlujoZip::Detalle(const zip_error* error)
{
    auto* e = const_cast<zip_error_t*>(error);
    const QString detalle = DetalleDe(zip_error_code_zip(e));
    return detalle.isEmpty() ? QString::fromUtf8(zip_error_strerror(e)) : detalle;
}

QString FlujoZip::DetalleDe(int codigo)
{
    switch (codigo) {
    case ZIP_ER_CRC:
        return QStringLiteral("su contenido no coincide con su suma de comprobación");
    case ZIP_ER_ZLIB:
#ifdef ZIP_ER_COMPRESSED_DATA // not in older libzip
    case ZIP_ER_COMPRESSED_DATA:
#endif
        return QStringLiteral("sus datos comprimidos no son válidos");
    case ZIP_ER_EOF:
        return QStringLiteral("el archivo termina antes de tiempo");
    case ZIP_ER_INCONS:
        return QStringLiteral("el índice del archivo no concuerda con su contenido");
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
        return QStringLiteral("no se pudo leer el archivo");
    default:
        return {};
    }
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
