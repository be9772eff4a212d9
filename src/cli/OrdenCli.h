#pragma once

#include "caminos/Cargas.h"
#include "xlsx/HojaExcel.h"
#include "xlsx/LibroExcel.h"

#include <QCommandLineParser>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>

class EscritorAnsi;
class TConexion;

// Wrong usage: exit code 2, nothing touched.
struct ErrorUso {
    QString mensaje;
};

// What every order gets: the store path, the streams, and the store once opened.
class ContextoCli
{
public:
    ContextoCli(QString rutaBase, QTextStream& salida, QTextStream& errores);
    ~ContextoCli();
    // Opens the store on first use; throws ErrorOperacion. A store file others may read
    // gets one warning line on errores.
    TConexion& Base();
    QString RutaBase() const { return m_ruta; }
    QTextStream& salida;
    QTextStream& errores;
    std::function<QString(const QString& pregunta, bool confirmar)> LeerClave;
    // The password of a new or changed user: the first line of the input. Throws
    // ErrorOperacion for one too short to be stored (Claves::ComprobarNueva).
    QString PedirClave();

private:
    QString m_ruta;
    std::unique_ptr<TConexion> m_conexion;
};

// One order of valtiner-cli: its name ("importar voluntarias"), its usage line, its own
// options, and the work. Parsing errors are wrong usage.
class OrdenCli
{
public:
    OrdenCli(QString nombre, QString argumentos);
    virtual ~OrdenCli() = default;
    const QString& Nombre() const { return m_nombre; }
    // "nombre argumentos", as the usage text lists it.
    QString Uso() const;
    // Parses args (without the order's name) and runs the order.
    void Ejecutar(ContextoCli& ctx, const QStringList& args);

protected:
    virtual void Definir(QCommandLineParser& opciones) = 0;
    virtual void Correr(ContextoCli& ctx, const QCommandLineParser& opciones) = 0;

    // Helpers of the orders; each throws ErrorUso on a value of the wrong form.
    static void MaximoPosicionales(const QCommandLineParser& p, int n);
    static QString Posicional(const QCommandLineParser& p, int i, const QString& nombre);
    static QString Requerido(const QCommandLineParser& p, const QString& opcion);
    static int Entero(const QCommandLineParser& p, const QString& opcion, int minimo, int maximo);
    // A period identifier (64-bit). A number that names no period is refused by the order's
    // check (exit 1), one beyond 64 bits here; anything else is wrong usage.
    static qint64 Identificador(const QCommandLineParser& p, const QString& opcion);
    static qint64 Identificador(const QString& texto, const QString& nombre);
    // AAAA-MM-DD.
    static QDate Fecha(const QCommandLineParser& p, const QString& opcion);

private:
    QString m_nombre;
    QString m_argumentos;
};

// "importar X LIBRO [--hoja NOMBRE]" of an import without a period: the lines the import
// reports (rows matching no employee) go to standard output.
class OrdenImportarLibro : public OrdenCli
{
public:
    using Importacion = std::function<ResumenCarga(
        TConexion&, HojaExcel&, const std::function<void(const QString&)>&, const OpcionesCarga&)>;
    OrdenImportarLibro(const QString& nombre, Importacion importar);

protected:
    void Definir(QCommandLineParser& p) override;
    void Correr(ContextoCli& ctx, const QCommandLineParser& p) override;

private:
    Importacion m_importar;
};

// The sheet an import reads: --hoja, else the workbook's first sheet. Keeps the
// workbook open as long as the sheet.
struct HojaCli {
    std::unique_ptr<LibroExcel> libro;
    std::unique_ptr<HojaExcel> hoja;
};
HojaCli AbrirHojaCli(const QString& ruta, const QCommandLineParser& p);
// The --hoja option of every import.
QCommandLineOption OpcionHoja();
// The --simular option of every import, and what the imports add to their usage for it.
QCommandLineOption OpcionSimular();
inline constexpr const char* kUsoSimular = " [--simular]";
// Runs an import of the workbook at libro: its not-found lines go to standard output; with
// --simular as a preview (nothing written), whose summary line (ResumenCarga::Linea) ends the
// error stream, also after an error.
void CorrerCarga(ContextoCli& ctx, const QCommandLineParser& p, const QString& libro,
                 const std::function<ResumenCarga(const std::function<void(const QString&)>&,
                                                  const OpcionesCarga&)>& importar);
// Writes a layout file at ruta (replacing one of that name) and closes it.
void EscribirArchivoCli(const QString& ruta, const std::function<void(EscritorAnsi&)>& escribir);
