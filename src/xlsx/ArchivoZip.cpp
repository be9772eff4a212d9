#include "xlsx/ArchivoZip.h"

#include "base/ErrorOperacion.h"
#include "base/ErrorSistema.h"
#include "xlsx/ValoresExcel.h"

#include <QFileDevice>
#include <QIODevice>
#include <cerrno>
#include <zip.h>

struct ArchivoZip::Fuente {
    QIODevice* dispositivo;
    zip_error_t error;
};

namespace
{
zip_int64_t Fallo(zip_error_t* error, int codigo)
{
    zip_error_set(error, codigo, 0);
    return -1;
}

zip_int64_t Estado(QIODevice* d, void* datos, zip_uint64_t largo, zip_error_t* error)
{
    auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, datos, largo, error);
    if (!st) return -1;
    zip_stat_init(st);
    st->size = static_cast<zip_uint64_t>(d->size());
    st->valid |= ZIP_STAT_SIZE;
    return sizeof(zip_stat_t);
}

zip_int64_t Desplazar(QIODevice* d, void* datos, zip_uint64_t largo, zip_error_t* error)
{
    const zip_int64_t nueva =
        zip_source_seek_compute_offset(static_cast<zip_uint64_t>(d->pos()),
                                       static_cast<zip_uint64_t>(d->size()), datos, largo, error);
    if (nueva < 0) return -1;
    return d->seek(nueva) ? 0 : Fallo(error, ZIP_ER_SEEK);
}

template <typename F>
zip_int64_t Responder(void* estado, void* datos, zip_uint64_t largo, zip_source_cmd_t orden)
{
    auto* f = static_cast<F*>(estado);
    QIODevice* d = f->dispositivo;
    switch (orden) {
    case ZIP_SOURCE_OPEN:
        return d->seek(0) ? 0 : Fallo(&f->error, ZIP_ER_SEEK);
    case ZIP_SOURCE_READ: {
        const qint64 n = d->read(static_cast<char*>(datos), static_cast<qint64>(largo));
        return n < 0 ? Fallo(&f->error, ZIP_ER_READ) : n;
    }
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_STAT:
        return Estado(d, datos, largo, &f->error);
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&f->error, datos, largo);
    case ZIP_SOURCE_SEEK:
        return Desplazar(d, datos, largo, &f->error);
    case ZIP_SOURCE_TELL:
        return d->pos();
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(
            ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
            ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS, -1);
    default:
        return Fallo(&f->error, ZIP_ER_OPNOTSUPP);
    }
}

QString TextoError(const zip_error_t* error)
{
    return FlujoZip::Detalle(error);
}
} // namespace

ArchivoZip::ArchivoZip(std::unique_ptr<QIODevice> dispositivo, QString libro)
    : m_dispositivo(std::move(dispositivo)), m_fuente(std::make_unique<Fuente>()),
      m_libro(std::move(libro))
{
    m_fuente->dispositivo = m_dispositivo.get();
    zip_error_init(&m_fuente->error);
    if (!m_dispositivo->open(QIODevice::ReadOnly)) {
        const int sistema = errno;
        const auto* archivo = qobject_cast<const QFileDevice*>(m_dispositivo.get());
        throw ErrorOperacion(QStringLiteral("No se puede abrir el archivo \"%1\": %2.")
                                 .arg(m_libro, archivo ? MotivoErrorArchivo(*archivo, sistema)
                                                       : m_dispositivo->errorString()));
    }
    RevisarFirma();
    AbrirArchivo();
    try {
        IndexarPartes();
    } catch (...) {
        // No destructor runs for a constructor that throws: the archive is let go here.
        zip_discard(m_zip);
        m_zip = nullptr;
        zip_error_fini(&m_fuente->error);
        throw;
    }
}

ArchivoZip::~ArchivoZip()
{
    if (m_zip) zip_discard(m_zip);
    zip_error_fini(&m_fuente->error);
}

void ArchivoZip::RevisarFirma()
{
    const QByteArray firma = m_dispositivo->peek(8);
    // Password-protected workbooks and the old binary format are OLE compound files.
    if (firma == QByteArray::fromHex("d0cf11e0a1b11ae1"))
        throw ErrorOperacion(
            QStringLiteral("El libro \"%1\" está protegido con contraseña o es un libro de Excel "
                           "97-2003 (.xls). Guárdelo como libro de Excel (.xlsx) sin contraseña.")
                .arg(m_libro));
    if (!firma.startsWith("PK"))
        throw ErrorOperacion(
            QStringLiteral("El archivo \"%1\" no es un libro de Excel (.xlsx).").arg(m_libro));
}

void ArchivoZip::AbrirArchivo()
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* fuente = zip_source_function_create(&Responder<Fuente>, m_fuente.get(), &error);
    if (fuente) m_zip = zip_open_from_source(fuente, ZIP_RDONLY, &error);
    if (m_zip) {
        zip_error_fini(&error);
        return;
    }
    if (fuente) zip_source_free(fuente);
    const int codigo = zip_error_code_zip(&error);
    const QString detalle = TextoError(&error);
    zip_error_fini(&error);
    // It began as a zip: without its directory it is a cut or damaged copy.
    if (codigo == ZIP_ER_NOZIP)
        throw ErrorOperacion(
            QStringLiteral("El libro \"%1\" está dañado o incompleto y no se puede abrir.")
                .arg(m_libro));
    if (codigo == ZIP_ER_MEMORY)
        throw ErrorOperacion(
            QStringLiteral("No hay memoria suficiente para abrir el libro \"%1\".").arg(m_libro));
    throw ErrorOperacion(QStringLiteral("El libro \"%1\" está dañado y no se puede abrir (%2).")
                             .arg(m_libro, detalle));
}

void ArchivoZip::IndexarPartes()
{
    const zip_int64_t n = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* nombre = zip_get_name(m_zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!nombre) continue;
        const QString clave = Normalizar(QString::fromUtf8(nombre));
        // Readers differ on which of two entries of one name they take: the data is not
        // certain, and the workbook is refused rather than read from either.
        if (m_partes.contains(clave))
            throw ErrorOperacion(
                QStringLiteral("El libro \"%1\" está dañado: contiene dos veces la parte %2.")
                    .arg(m_libro, ValoresExcel::ParaMensaje(QString::fromUtf8(nombre))));
        m_partes.insert(clave, i);
    }
}

QString ArchivoZip::Normalizar(const QString& parte)
{
    QString r = parte;
    r.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (r.startsWith(QLatin1Char('/')))
        r.remove(0, 1);
    return r.toLower();
}

bool ArchivoZip::Existe(const QString& parte) const
{
    return m_partes.contains(Normalizar(parte));
}

std::unique_ptr<FlujoZip> ArchivoZip::Abrir(const QString& parte, FlujoZip::Topes topes)
{
    const auto it = m_partes.constFind(Normalizar(parte));
    if (it == m_partes.constEnd())
        throw ErrorOperacion(
            QStringLiteral("El libro \"%1\" no es válido: falta la parte %2.").arg(m_libro, parte));
    const auto indice = static_cast<zip_uint64_t>(it.value());
    const std::lock_guard<std::mutex> cerrojo(m_cerrojo);
    zip_stat_t st;
    zip_stat_init(&st);
    zip_stat_index(m_zip, indice, 0, &st);
    // A deflated part that is not encrypted is inflated by FlujoZip itself, faster.
    FlujoZip::Crudo crudo;
    crudo.crudo = (st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method == ZIP_CM_DEFLATE &&
                  (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method == ZIP_EM_NONE &&
                  (st.valid & ZIP_STAT_CRC);
    crudo.crc = crudo.crudo ? st.crc : 0;
    zip_file_t* archivo =
        zip_fopen_index(m_zip, indice, crudo.crudo ? zip_flags_t(ZIP_FL_COMPRESSED) : 0);
    if (!archivo) {
        const int codigo = zip_error_code_zip(zip_get_error(m_zip));
        if (codigo == ZIP_ER_NOPASSWD || codigo == ZIP_ER_ENCRNOTSUPP ||
            codigo == ZIP_ER_WRONGPASSWD)
            throw ErrorOperacion(
                QStringLiteral("El libro \"%1\" está cifrado y no se puede leer.").arg(m_libro));
        if (codigo == ZIP_ER_COMPNOTSUPP)
            throw ErrorOperacion(
                QStringLiteral("El libro \"%1\" usa un método de compresión no admitido.")
                    .arg(m_libro));
        throw ErrorOperacion(
            QStringLiteral("El libro \"%1\" está dañado: no se puede leer la parte %2 (%3).")
                .arg(m_libro, parte, TextoError(zip_get_error(m_zip))));
    }
    const qint64 comprimido =
        (st.valid & ZIP_STAT_COMP_SIZE) ? static_cast<qint64>(st.comp_size) : 0;
    const qint64 declarado = (st.valid & ZIP_STAT_SIZE) ? static_cast<qint64>(st.size) : 0;
    return std::make_unique<FlujoZip>(archivo, m_cerrojo, m_libro, parte, topes, comprimido,
                                      declarado, crudo);
}

QByteArray ArchivoZip::LeerTodo(const QString& parte, FlujoZip::Topes topes)
{
    std::unique_ptr<FlujoZip> flujo = Abrir(parte, topes);
    QByteArray datos;
    // The declared size only sizes the first read; it is not trusted beyond the cap.
    datos.reserve(
        static_cast<qsizetype>(qBound<qint64>(0, flujo->Declarado(), qint64(16) << 20) + 1));
    char trozo[65536];
    while (const qint64 n = flujo->Leer(trozo, sizeof trozo))
        datos.append(trozo, static_cast<qsizetype>(n));
    return datos;
}
