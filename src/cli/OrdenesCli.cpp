#include "cli/OrdenesCli.h"

#include "app/Almacen.h"
#include "app/Claves.h"
#include "app/DatosDemo.h"
#include "app/Uconexion.h"
#include "cli/OrdenesVoluntarias.h"
#include "plataforma/ErrorOperacion.h"
#include "plataforma/TConexion.h"
#include "plataforma/xlsx/LibroExcel.h"

#include <QFileInfo>

Argumentos::Argumentos(const QStringList& args, const QStringList& conValor,
                       const QStringList& banderas)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a.startsWith(QLatin1String("--"))) {
            if (conValor.contains(a)) {
                if (i + 1 >= args.size()) throw ErrorUso{QStringLiteral("Falta el valor de ") + a};
                m_valores.insert(a, args[++i]);
            } else if (banderas.contains(a)) {
                m_banderas << a;
            } else {
                throw ErrorUso{QStringLiteral("Opción desconocida: ") + a};
            }
        } else {
            m_posicionales << a;
        }
    }
}

QString Argumentos::Requerido(const QString& opcion) const
{
    if (!m_valores.contains(opcion)) throw ErrorUso{QStringLiteral("Falta la opción ") + opcion};
    return m_valores.value(opcion);
}

int Argumentos::Entero(const QString& opcion, int minimo, int maximo) const
{
    bool ok = false;
    const int n = Requerido(opcion).toInt(&ok);
    if (!ok || n < minimo || n > maximo)
        throw ErrorUso{QStringLiteral("Valor no válido para ") + opcion + QStringLiteral(": ") +
                       Valor(opcion)};
    return n;
}

QDate Argumentos::Fecha(const QString& opcion) const
{
    const QString texto = Requerido(opcion);
    const QDate fecha = QDate::fromString(texto, QStringLiteral("yyyy-MM-dd"));
    if (!fecha.isValid())
        throw ErrorUso{QStringLiteral("Fecha no válida para ") + opcion + QStringLiteral(": ") +
                       texto + QStringLiteral(" (se espera AAAA-MM-DD)")};
    return fecha;
}

QString HojaPorOmision(const LibroExcel& libro)
{
    const QStringList hojas = libro.Hojas();
    if (hojas.isEmpty()) throw ErrorOperacion(QStringLiteral("El libro no tiene hojas."));
    return hojas.first();
}

QString Argumentos::Posicional(int i, const QString& nombre) const
{
    if (i >= m_posicionales.size()) throw ErrorUso{QStringLiteral("Falta ") + nombre};
    return m_posicionales[i];
}

void Argumentos::MaximoPosicionales(int n) const
{
    if (m_posicionales.size() > n)
        throw ErrorUso{QStringLiteral("Argumento de más: ") + m_posicionales.value(n)};
}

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
        m_conexion = std::move(conexion);
    }
    return *m_conexion;
}

namespace
{

QString PedirClave(ContextoCli& ctx)
{
    if (!ctx.LeerClave) throw ErrorOperacion(QStringLiteral("No se pudo leer la contraseña."));
    return ctx.LeerClave(QStringLiteral("Contraseña: "), true);
}

void CrearBase(ContextoCli& ctx, const QStringList& args)
{
    const Argumentos a(args, {QStringLiteral("--usuario")}, {QStringLiteral("--demo")});
    a.MaximoPosicionales(0);
    const QString usuario = a.Requerido(QStringLiteral("--usuario"));
    if (usuario.trimmed().isEmpty())
        throw ErrorUso{QStringLiteral("El nombre de usuario está vacío.")};
    if (QFileInfo::exists(ctx.RutaBase()))
        throw ErrorOperacion(QStringLiteral("El archivo ya existe: ") + ctx.RutaBase());
    const QString clave = PedirClave(ctx);
    Almacen::Crear(ctx.RutaBase());
    TConexion& base = ctx.Base();
    base.Ejecutar(QStringLiteral("INSERT INTO Usuarios (Usuario, pass) VALUES (?, ?)"),
                  {usuario, Claves::Cifrar(clave)});
    if (a.Tiene(QStringLiteral("--demo"))) DatosDemo::Cargar(base);
}

void Usuario(ContextoCli& ctx, const QStringList& args)
{
    const Argumentos a(args, {}, {});
    a.MaximoPosicionales(1);
    const QString nombre = a.Posicional(0, QStringLiteral("el nombre del usuario"));
    TConexion& base = ctx.Base();
    const QString hash = Claves::Cifrar(PedirClave(ctx));
    const QVariant ide = base.Valor(
        QStringLiteral("SELECT ide FROM Usuarios WHERE Usuario = ? ORDER BY ide LIMIT 1"),
        {nombre});
    if (ide.isNull())
        base.Ejecutar(QStringLiteral("INSERT INTO Usuarios (Usuario, pass) VALUES (?, ?)"),
                      {nombre, hash});
    else
        base.Ejecutar(QStringLiteral("UPDATE Usuarios SET pass = ? WHERE ide = ?"), {hash, ide});
}

void Periodo(ContextoCli& ctx, const QStringList& args)
{
    const Argumentos a(
        args,
        {QStringLiteral("--anio"), QStringLiteral("--bimestre"), QStringLiteral("--observaciones")},
        {});
    a.MaximoPosicionales(1);
    const QString tipo = a.Posicional(0, QStringLiteral("el tipo de periodo"));
    QString tabla;
    if (tipo == QLatin1String("voluntarias"))
        tabla = QStringLiteral("Bimestres");
    else if (tipo == QLatin1String("extemporaneas"))
        tabla = QStringLiteral("BimestresExt");
    else
        throw ErrorUso{QStringLiteral("Tipo de periodo desconocido: ") + tipo};
    const int anio = a.Entero(QStringLiteral("--anio"), 1000, 9999);
    const int bimestre = a.Entero(QStringLiteral("--bimestre"), 1, 6);
    const QVariant observaciones = a.Tiene(QStringLiteral("--observaciones"))
                                       ? QVariant(a.Valor(QStringLiteral("--observaciones")))
                                       : QVariant();
    TConexion& base = ctx.Base();
    base.Ejecutar(QStringLiteral("INSERT INTO ") + tabla +
                      QStringLiteral(" (Anio, Bimestre, Observaciones) VALUES (?, ?, ?)"),
                  {anio, bimestre, observaciones});
    ctx.salida << base.Valor(QStringLiteral("SELECT last_insert_rowid()")).toLongLong() << '\n';
}

// "importar X ..." and the like: the first argument picks the routine.
OrdenCli PorTipo(const QString& orden, QMap<QString, OrdenCli> tipos)
{
    return [orden, tipos](ContextoCli& ctx, const QStringList& args) {
        if (args.isEmpty()) throw ErrorUso{QStringLiteral("Falta el tipo de ") + orden};
        const auto it = tipos.constFind(args.first());
        if (it == tipos.constEnd())
            throw ErrorUso{QStringLiteral("Tipo desconocido para ") + orden + QStringLiteral(": ") +
                           args.first()};
        it.value()(ctx, args.mid(1));
    };
}

} // namespace

QMap<QString, OrdenCli>& OrdenesCli()
{
    static QMap<QString, OrdenCli> ordenes{
        {QStringLiteral("crear-base"), CrearBase},
        {QStringLiteral("usuario"), Usuario},
        {QStringLiteral("periodo"), Periodo},
        {QStringLiteral("importar"),
         PorTipo(QStringLiteral("importar"),
                 {{QStringLiteral("voluntarias"), ImportarVoluntarias}})},
        {QStringLiteral("exportar"),
         PorTipo(QStringLiteral("exportar"),
                 {{QStringLiteral("voluntarias"), ExportarVoluntarias}})},
    };
    return ordenes;
}

QString UsoCli()
{
    return QStringLiteral(
        "Uso: valtiner-cli [--base RUTA] ORDEN [ARGUMENTOS]\n"
        "\n"
        "Órdenes:\n"
        "  crear-base --usuario NOMBRE [--demo]\n"
        "  usuario NOMBRE\n"
        "  periodo voluntarias --anio A --bimestre B [--observaciones T]\n"
        "  periodo extemporaneas --anio A --bimestre B [--observaciones T]\n"
        "  importar voluntarias --periodo ID LIBRO [--hoja NOMBRE]\n"
        "  importar extemporaneas --periodo ID [--incluir-vivienda] LIBRO [--hoja NOMBRE]\n"
        "  importar siri LIBRO [--hoja NOMBRE]\n"
        "  importar bajas LIBRO [--hoja NOMBRE]\n"
        "  elegir todos | ninguno | solidario ID | extemporaneos ID | curps [ARCHIVO]\n"
        "  exportar voluntarias --periodo ID --fecha AAAA-MM-DD SALIDA\n"
        "  exportar extemporaneas --periodo ID --fecha AAAA-MM-DD [--vivienda] [--solo-vivienda] "
        "SALIDA\n"
        "  exportar anexo --fecha AAAA-MM-DD [--incluir-bajas] [--sin-vivienda] [--solo-vivienda]\n"
        "                 [--ahorro-solidario ID] [--extemporanea ID] SALIDA\n"
        "  exportar bajas --fecha AAAA-MM-DD SALIDA\n"
        "\n"
        "La contraseña se lee de la primera línea de la entrada estándar.\n"
        "Las fechas se escriben AAAA-MM-DD.\n");
}

int EjecutarCli(const QStringList& args, QTextStream& salida, QTextStream& errores,
                std::function<QString(const QString&, bool)> leerClave)
{
    QString ruta = RutaBD(QStringLiteral("valtiner"), QString());
    QStringList resto;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--base") && resto.isEmpty()) {
            if (i + 1 >= args.size()) {
                errores << "Falta el valor de --base\n" << UsoCli();
                return 2;
            }
            ruta = args[++i];
        } else if ((args[i] == QLatin1String("--ayuda") || args[i] == QLatin1String("-h")) &&
                   resto.isEmpty()) {
            salida << UsoCli();
            return 0;
        } else {
            resto << args[i];
        }
    }
    if (resto.isEmpty()) {
        errores << UsoCli();
        return 2;
    }
    const QString orden = resto.takeFirst();
    const auto it = OrdenesCli().constFind(orden);
    if (it == OrdenesCli().constEnd()) {
        errores << "Orden desconocida: " << orden << "\n" << UsoCli();
        return 2;
    }
    ContextoCli ctx(ruta, salida, errores);
    ctx.LeerClave = std::move(leerClave);
    try {
        it.value()(ctx, resto);
    } catch (const ErrorUso& e) {
        salida.flush();
        errores << e.mensaje << "\n" << UsoCli();
        return 2;
    } catch (const ErrorOperacion& e) {
        salida.flush();
        errores << QString(e.Mensaje()).replace(QLatin1Char('\n'), QLatin1Char(' ')) << "\n";
        return 1;
    }
    return 0;
}
