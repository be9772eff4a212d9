#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

class TConexion;

// One layout file written, as the register keeps it.
struct ArchivoEnviado {
    qint64 id = 0;
    QString fecha; // AAAA-MM-DD HH:MM:SS, local time
    QString quien; // Sesion::Quien() when it was written
    QString tipo;  // voluntarias, extemporaneas, anexo, bajas
    std::optional<qint64> periodo;
    QString opciones; // as the command line gives them: "--fecha 2027-01-04 --vivienda"
    qint64 registros = 0;
    qint64 centavos = 0; // the sum of the file's amount fields as written
    QString sha256;      // hexadecimal, of the file's bytes
    QString nombre;      // the file's name without its folder
    QString ruta;        // where it was written
};

// The register of the layout files written (table ArchivosEnviados), by the windows and by
// valtiner-cli alike. Rows are only ever added.
class RegistroArchivos
{
public:
    // Adds the file; sets its id.
    static void Registrar(TConexion& base, ArchivoEnviado& archivo);
    // Every file, oldest first.
    static QVector<ArchivoEnviado> Listar(TConexion& base);
    // The latest file of the same kind and period; for anexo and bajas, which have no period,
    // the latest of that kind written on the day dia.
    static std::optional<ArchivoEnviado> Anterior(TConexion& base, const QString& tipo,
                                                  std::optional<qint64> periodo, const QDate& dia);
    // "Ya se generó un archivo de voluntarias del periodo 3 el ... por ... (nombre)."
    static QString TextoAnterior(const ArchivoEnviado& anterior);
    // The warning of valtiner-cli after writing another such file, naming the earlier one.
    static QString AvisoAnterior(const ArchivoEnviado& anterior);

    // The line of valtiner-cli archivos, fields separated by tabs.
    static QString Linea(const ArchivoEnviado& archivo);
    // Pesos with two decimals: 123456 gives "1234.56", -5 gives "-0.05".
    static QString Pesos(qint64 centavos);
    // As the windows show money, in Mexican Spanish: 123456 gives "$1,234.56".
    static QString PesosVentana(qint64 centavos);

    // A SHA-256 made piece by piece (libsodium's: about twice as fast as Qt's).
    class Huella
    {
    public:
        Huella();
        void Agregar(QByteArrayView bytes);
        // In hexadecimal; ends the digest.
        QString Hex();

    private:
        alignas(64) unsigned char m_estado[512];
    };
    // The SHA-256 of a file's bytes, in hexadecimal; throws ErrorOperacion when it cannot be
    // read.
    static QString HuellaArchivo(const QString& ruta);
    // Whether the file at ruta is the one recorded: "Este archivo es el que se generó el ...
    // por ...." or "El archivo ha cambiado desde que se generó ...".
    static bool Coincide(const ArchivoEnviado& archivo, const QString& ruta, QString* mensaje);
};
