#include "cli/OrdenCli.h"

#include "almacen/TConexion.h"
#include "app/Almacen.h"
#include "app/Claves.h"
#include "base/ErrorOperacion.h"
#include "base/EscritorAnsi.h"
#include "xlsx/HojaExcel.h"
#include "xlsx/LibroExcel.h"

#include <QRegularExpression>

ContextoCli::ContextoCli(QString rutaBase, QTextStream& salida_, QTextStream& errores_)
    : salida(salida_), errores(errores_), m_ruta(std::move(rutaBase))
{
}

ContextoCli::~ContextoCli() = default;

TConexion& ContextoCli::Base()
{
    if (!m_conexion) {
        auto conexion = std::make_unique<TConexion>(QStringLiteral("valtiner-cli"));
        Almacen::Abrir(*conexion, m_ruta);
        // The work goes on: the rights are the owner's to change.
        if (const QString aviso = Almacen::AvisoPermisos(*conexion); !aviso.isEmpty())
            errores << QStringLiteral("Aviso: ") << aviso << '\n';
        m_conexion = std::move(conexion);
    }
    return *m_conexion;
}

QString ContextoCli::PedirClave()
{
    if (!LeerClave) throw ErrorOperacion(QStringLiteral("No se pudo leer la contraseña."));
    const QString clave = LeerClave(QStringLiteral("Contraseña: "), true);
    Claves::ComprobarNueva(clave);
    return clave;
}

OrdenCli::OrdenCli(QString nombre, QString argumentos)
    : m_nombre(std::move(nombre)), m_argumentos(std::move(argumentos))
{
}

QString OrdenCli::Uso() const
{
    return m_argumentos.isEmpty() ? m_nombre : m_nombre + QLatin1Char(' ') + m_argumentos;
}

void OrdenCli::Ejecutar(ContextoCli& ctx, const QStringList& args)
{
    QCommandLineParser p;
    p.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    Definir(p);
    const QCommandLineOption ayuda({QStringLiteral("ayuda"), QStringLiteral("h")},
                                   QStringLiteral("Muestra esta ayuda."));
    p.addOption(ayuda);
    if (!p.parse(QStringList{QStringLiteral("valtiner-cli")} + args)) {
        const QStringList desconocidas = p.unknownOptionNames();
        if (!desconocidas.isEmpty())
            throw ErrorUso{QStringLiteral("Opción desconocida: --") + desconocidas.first()};
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("'([^']+)'")).match(p.errorText());
        throw ErrorUso{QStringLiteral("Falta el valor de ") +
                       (m.hasMatch() ? m.captured(1) : QStringLiteral("una opción"))};
    }
    if (p.isSet(ayuda)) {
        ctx.salida << "Uso: valtiner-cli [--base RUTA] " << Uso() << '\n';
        return;
    }
    Correr(ctx, p);
}

void OrdenCli::MaximoPosicionales(const QCommandLineParser& p, int n)
{
    if (p.positionalArguments().size() > n)
        throw ErrorUso{QStringLiteral("Argumento de más: ") + p.positionalArguments().value(n)};
}

QString OrdenCli::Posicional(const QCommandLineParser& p, int i, const QString& nombre)
{
    const QStringList posicionales = p.positionalArguments();
    if (i >= posicionales.size()) throw ErrorUso{QStringLiteral("Falta ") + nombre};
    return posicionales[i];
}

QString OrdenCli::Requerido(const QCommandLineParser& p, const QString& opcion)
{
    if (!p.isSet(opcion)) throw ErrorUso{QStringLiteral("Falta la opción --") + opcion};
    return p.value(opcion);
}

int OrdenCli::Entero(const QCommandLineParser& p, const QString& opcion, int minimo, int maximo)
{
    const QString texto = Requerido(p, opcion);
    bool ok = false;
    const int n = texto.toInt(&ok);
    if (!ok || n < minimo || n > maximo)
        throw ErrorUso{QStringLiteral("Valor no válido para --") + opcion + QStringLiteral(": ") +
                       texto};
    return n;
}

qint64 OrdenCli::Identificador(const QCommandLineParser& p, const QString& opcion)
{
    return Identificador(Requerido(p, opcion), QStringLiteral("--") + opcion);
}

qint64 OrdenCli::Identificador(const QString& texto, const QString& nombre)
{
    bool ok = false;
    const QString limpio = texto.trimmed();
    const qint64 n = limpio.toLongLong(&ok);
    if (ok) return n;
    // A number too large for any identifier is still a number: it names no period.
    if (QRegularExpression(QStringLiteral("^[+-]?[0-9]+$")).match(limpio).hasMatch())
        throw ErrorOperacion(QStringLiteral("No existe el bimestre ") + limpio + QLatin1Char('.'));
    throw ErrorUso{QStringLiteral("Valor no válido para ") + nombre + QStringLiteral(": ") + texto};
}

QDate OrdenCli::Fecha(const QCommandLineParser& p, const QString& opcion)
{
    const QString texto = Requerido(p, opcion);
    const QDate fecha = QDate::fromString(texto, QStringLiteral("yyyy-MM-dd"));
    if (!fecha.isValid())
        throw ErrorUso{QStringLiteral("Fecha no válida para --") + opcion + QStringLiteral(": ") +
                       texto + QStringLiteral(" (se espera AAAA-MM-DD)")};
    return fecha;
}

QCommandLineOption OpcionHoja()
{
    return {QStringLiteral("hoja"), QStringLiteral("Hoja del libro (la primera sin ella)."),
            QStringLiteral("NOMBRE")};
}

QCommandLineOption OpcionSimular()
{
    return {QStringLiteral("simular"),
            QStringLiteral("Lee y revisa la hoja como la carga, sin escribir nada en la base.")};
}

void CorrerCarga(ContextoCli& ctx, const QCommandLineParser& p, const QString& libro,
                 const std::function<ResumenCarga(const std::function<void(const QString&)>&,
                                                  const OpcionesCarga&)>& importar)
{
    ResumenCarga resumen;
    OpcionesCarga opciones;
    opciones.simular = p.isSet(QStringLiteral("simular"));
    opciones.libro = libro;
    opciones.parcial = &resumen;
    const auto faltante = [&ctx](const QString& linea) { ctx.salida << linea << '\n'; };
    if (!opciones.simular) {
        importar(faltante, opciones);
        return;
    }
    try {
        importar(faltante, opciones);
    } catch (const ErrorOperacion& e) {
        // The error's own line, then the summary as the last line.
        ctx.salida.flush();
        ctx.errores << QString(e.Mensaje()).replace(QLatin1Char('\n'), QLatin1Char(' ')) << '\n';
        throw ErrorOperacion(resumen.Linea());
    }
    ctx.salida.flush();
    ctx.errores << resumen.Linea() << '\n';
}

HojaCli AbrirHojaCli(const QString& ruta, const QCommandLineParser& p)
{
    HojaCli h;
    h.libro = std::make_unique<LibroExcel>(ruta);
    QString nombre = p.value(QStringLiteral("hoja"));
    if (!p.isSet(QStringLiteral("hoja"))) {
        const QStringList hojas = h.libro->Hojas();
        if (hojas.isEmpty()) throw ErrorOperacion(QStringLiteral("El libro no tiene hojas."));
        nombre = hojas.first();
    }
    h.hoja = h.libro->AbrirHoja(nombre);
    return h;
}

void EscribirArchivoCli(const QString& ruta, const std::function<void(EscritorAnsi&)>& escribir)
{
    EscritorAnsi escritor(ruta);
    escribir(escritor);
    escritor.Cerrar();
}

OrdenImportarLibro::OrdenImportarLibro(const QString& nombre, Importacion importar)
    : OrdenCli(nombre, QStringLiteral("LIBRO [--hoja NOMBRE]") + QLatin1String(kUsoSimular)),
      m_importar(std::move(importar))
{
}

void OrdenImportarLibro::Definir(QCommandLineParser& p)
{
    p.addOption(OpcionHoja());
    p.addOption(OpcionSimular());
}

void OrdenImportarLibro::Correr(ContextoCli& ctx, const QCommandLineParser& p)
{
    MaximoPosicionales(p, 1);
    const QString libro = Posicional(p, 0, QStringLiteral("el libro de Excel"));
    TConexion& base = ctx.Base();
    HojaCli h = AbrirHojaCli(libro, p);
    CorrerCarga(ctx, p, libro, [&](const auto& faltante, const OpcionesCarga& opciones) {
        return m_importar(base, *h.hoja, faltante, opciones);
    });
}
