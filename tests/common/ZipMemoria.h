#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QList>
#include <QString>
#include <utility>
#include <zip.h>

// Builds a zip archive in memory from (part name, bytes) pairs, for hand-made workbooks.
inline QByteArray ZipMemoria(const QList<std::pair<QString, QByteArray>>& partes,
                             bool comprimir = true)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* fuente = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(fuente);
    zip_t* z = zip_open_from_source(fuente, ZIP_TRUNCATE, &error);
    for (const auto& [nombre, datos] : partes) {
        zip_source_t* s = zip_source_buffer(z, datos.constData(), datos.size(), 0);
        const zip_int64_t i = zip_file_add(z, nombre.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
        zip_set_file_compression(z, i, comprimir ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    zip_close(z);
    QByteArray salida;
    if (zip_source_open(fuente) == 0) {
        zip_source_seek(fuente, 0, SEEK_END);
        salida.resize(zip_source_tell(fuente));
        zip_source_seek(fuente, 0, SEEK_SET);
        zip_source_read(fuente, salida.data(), salida.size());
        zip_source_close(fuente);
    }
    zip_source_free(fuente);
    zip_error_fini(&error);
    return salida;
}

// The archive with its directory saying that the part's compressed data is half as long:
// inflating the part stops midway, as in a damaged file.
inline QByteArray ParteCortada(QByteArray zip, const QByteArray& parte)
{
    // The part's name stands in its local header and then in the directory's entry, 46
    // bytes into it.
    const qsizetype central = zip.indexOf(parte, zip.indexOf(parte) + 1) - 46;
    if (central < 0) return zip;
    QDataStream s(&zip, QIODevice::ReadWrite);
    s.setByteOrder(QDataStream::LittleEndian);
    quint32 comprimido = 0;
    s.device()->seek(central + 20);
    s >> comprimido;
    s.device()->seek(central + 20);
    s << comprimido / 2;
    return zip;
}
