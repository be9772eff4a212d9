#include "cli/OrdenesCli.h"

#include "almacen/DireccionPg.h"
#include "app/Sesion.h"
#include "app/Uconexion.h"
#include "base/ErrorOperacion.h"
#include "cli/OrdenCli.h"
#include "cli/OrdenesAlmacen.h"
#include "cli/OrdenesAnexo.h"
#include "cli/OrdenesBajas.h"
#include "cli/OrdenesCargas.h"
#include "cli/OrdenesCopia.h"
#include "cli/OrdenesExtemporaneas.h"
#include "cli/OrdenesRevision.h"
#include "cli/OrdenesVoluntarias.h"

#include <exception>
#include <new>

namespace
{

// Every order, in the order the usage text lists them.
const std::vector<std::unique_ptr<OrdenCli>>& Ordenes()
{
    static const std::vector<std::unique_ptr<OrdenCli>> ordenes = [] {
        std::vector<std::unique_ptr<OrdenCli>> o;
        AgregarOrdenesAlmacen(o);
        AgregarOrdenesCopia(o);
        AgregarOrdenesVoluntarias(o);
        AgregarOrdenesExtemporaneas(o);
        AgregarOrdenesAnexo(o);
        AgregarOrdenesBajas(o);
        AgregarOrdenesRevision(o);
        AgregarOrdenesCargas(o);
        return o;
    }();
    return ordenes;
}

OrdenCli* Buscar(const QString& nombre)
{
    for (const auto& o : Ordenes())
        if (o->Nombre() == nombre) return o.get();
    return nullptr;
}

// "importar" when some order is named "importar X".
bool EsGrupo(const QString& palabra)
{
    for (const auto& o : Ordenes())
        if (o->Nombre().startsWith(palabra + QLatin1Char(' '))) return true;
    return false;
}

} // namespace

QString UsoCli()
{
    QString uso = QStringLiteral("Uso: valtiner-cli [--base RUTA] ORDEN [ARGUMENTOS]\n"
                                 "\n"
                                 "Órdenes:\n");
    for (const auto& o : Ordenes())
        uso += QStringLiteral("  ") + o->Uso() + QLatin1Char('\n');
    uso +=
        QStringLiteral("\n"
                       "RUTA: el archivo de la base, o una base en un servidor PostgreSQL,\n"
                       "  postgresql://USUARIO@HOST:PUERTO/BASE[?sslmode=...]\n"
                       "La contraseña del servidor sale de ~/.pgpass o PGPASSWORD; si no, se pide "
                       "en la terminal.\n"
                       "La contraseña de un usuario, de al menos 8 caracteres, se lee de la "
                       "primera línea de la entrada estándar.\n"
                       "Las fechas se escriben AAAA-MM-DD.\n"
                       "Con --simular una carga lee y revisa la hoja sin escribir nada en la "
                       "base.\n"
                       "valtiner-cli ORDEN --ayuda muestra la ayuda de una orden.\n");
    return uso;
}

int EjecutarCli(const QStringList& args, QTextStream& salida, QTextStream& errores,
                std::function<QString(const QString&, bool)> leerClave)
{
    Sesion::FijarQuien(Sesion::QuienCli());
    try {
        QString ruta;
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
        OrdenCli* orden = nullptr;
        int palabras = 1;
        if (resto.size() >= 2) orden = Buscar(resto[0] + QLatin1Char(' ') + resto[1]);
        if (orden) {
            palabras = 2;
        } else {
            orden = Buscar(resto[0]);
            if (!orden && EsGrupo(resto[0])) {
                if (resto.size() < 2)
                    errores << "Falta el tipo de " << resto[0] << "\n";
                else
                    errores << "Tipo desconocido para " << resto[0] << ": " << resto[1] << "\n";
                errores << UsoCli();
                return 2;
            }
        }
        if (!orden) {
            errores << "Orden desconocida: " << resto[0] << "\n" << UsoCli();
            return 2;
        }
        // A malformed address is a wrong --base, found before anything is touched.
        if (DireccionPg::Es(ruta)) {
            try {
                DireccionPg::Leer(ruta);
            } catch (const ErrorOperacion& e) {
                errores << e.Mensaje() << "\n" << UsoCli();
                return 2;
            }
        }
        if (ruta.isEmpty()) ruta = RutaBD(QStringLiteral("valtiner"), QString());
        ContextoCli ctx(ruta, salida, errores);
        ctx.LeerClave = std::move(leerClave);
        try {
            orden->Ejecutar(ctx, resto.mid(palabras));
        } catch (const ErrorUso& e) {
            salida.flush();
            errores << e.mensaje << "\n" << UsoCli();
            return 2;
        }
    } catch (const ErrorOperacion& e) {
        salida.flush();
        errores << QString(e.Mensaje()).replace(QLatin1Char('\n'), QLatin1Char(' ')) << "\n";
        return 1;
    } catch (const std::bad_alloc&) {
        salida.flush();
        errores << "No hay memoria suficiente para terminar la orden.\n";
        return 1;
    } catch (const std::exception& e) {
        salida.flush();
        errores << "Error inesperado: " << QString::fromLocal8Bit(e.what()) << "\n";
        return 1;
    } catch (...) {
        salida.flush();
        errores << "Error inesperado.\n";
        return 1;
    }
    return 0;
}
