#include "cli/OrdenesVoluntarias.h"

#include "cli/OrdenesCli.h"
#include "plataforma/ErrorOperacion.h"
#include "plataforma/EscritorAnsi.h"
#include "plataforma/TConexion.h"
#include "plataforma/TTable.h"
#include "plataforma/xlsx/HojaExcel.h"
#include "plataforma/xlsx/LibroExcel.h"
#include "voluntarias/AportacionesVoluntarias.h"

void ImportarVoluntarias(ContextoCli& ctx, const QStringList& args)
{
    const Argumentos a(args, {QStringLiteral("--periodo"), QStringLiteral("--hoja")}, {});
    a.MaximoPosicionales(1);
    const qint64 periodo =
        a.Entero(QStringLiteral("--periodo"), 1, std::numeric_limits<int>::max());
    const QString libro = a.Posicional(0, QStringLiteral("el libro de Excel"));
    TConexion& base = ctx.Base();
    AportacionesVoluntarias::VerificarPeriodo(base, periodo);
    LibroExcel excel(libro);
    const QString hoja = a.Tiene(QStringLiteral("--hoja")) ? a.Valor(QStringLiteral("--hoja"))
                                                           : HojaPorOmision(excel);
    auto tabla = excel.AbrirHoja(hoja);
    AportacionesVoluntarias::Importar(
        base, periodo, *tabla, [&ctx](const QString& linea) { ctx.salida << linea << '\n'; });
}

void ExportarVoluntarias(ContextoCli& ctx, const QStringList& args)
{
    const Argumentos a(args, {QStringLiteral("--periodo"), QStringLiteral("--fecha")}, {});
    a.MaximoPosicionales(1);
    const qint64 periodo =
        a.Entero(QStringLiteral("--periodo"), 1, std::numeric_limits<int>::max());
    const QDate fecha = a.Fecha(QStringLiteral("--fecha"));
    const QString salida = a.Posicional(0, QStringLiteral("el archivo de salida"));
    TConexion& base = ctx.Base();
    AportacionesVoluntarias::VerificarPeriodo(base, periodo);
    const qint64 registros = AportacionesVoluntarias::ContarRegistros(base, periodo);
    if (registros == 0) throw ErrorOperacion(AportacionesVoluntarias::kSinRegistros);
    TTable encabezado(&base, QStringLiteral("encabezado"));
    encabezado.Open();
    const QString cabecera =
        AportacionesVoluntarias::Encabezado(encabezado, periodo, registros, fecha);
    EscritorAnsi escritor(salida);
    AportacionesVoluntarias::Escribir(base, periodo, cabecera, escritor);
    escritor.Cerrar();
}
