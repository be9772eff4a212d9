#include "bajas/Bajas.h"

#include "almacen/Sentencia.h"
#include "almacen/TConexion.h"
#include "app/Bitacora.h"
#include "app/BuscadorCurp.h"
#include "app/Roles.h"
#include "base/EscritorAnsi.h"
#include "caminos/ArchivoLayout.h"
#include "caminos/CamposLayout.h"
#include "caminos/CargaEnCurso.h"
#include "caminos/ColumnasConsulta.h"
#include "caminos/ImportarHoja.h"
#include "caminos/RevisionLayout.h"
#include "datos/TDataSet.h"
#include "xlsx/HojaExcel.h"

#include <optional>

namespace
{

// The sheet's columns by position (A is 0).
enum ColumnaHoja { hCurp, hFecha, hMotivo };

// The values a sheet row takes: the CURP and its employee (TomarEmpleado), then for an
// employee the date and the reason.
enum Valor : int { kCurp = ValorEmpleado::kSiguiente, kFechaBaja, kMotivoBaja };

// The fields an employee's row writes, then the employee's key.
constexpr Escrito kEscritos[] = {{"FechaBaja", kFechaBaja},
                                 {"MotivoBaja", kMotivoBaja},
                                 {"IdEmpleado", ValorEmpleado::kIdEmpleado}};

// The chosen employees in file order; their columns after the person's (ColumnaPersona).
enum Columna {
    cFechaNac = kTrasPersona,
    cSexo,
    cFechaIngreso,
    cFechaBaja,
    cMotivoBaja,
    cNumEmp,
    cFin
};
using F = FilaCopiada::Forma;
constexpr ColumnaConsulta kColumnas[] = {
    {cFechaNac, "Fecha_nac", F::Texto},
    {cSexo, "Sexo", F::Texto},
    {cFechaIngreso, "FechaIngreso", F::Texto},
    {cFechaBaja, "FechaBaja", F::Texto},
    {cMotivoBaja, "MotivoBaja", F::Entero},
    {cNumEmp, "(SELECT x.NumEmp FROM Empleados x WHERE x.IdEmpleado = siri.IdEmpleado)", F::Texto},
};
static_assert(EnOrden(kColumnas, cFin));

} // namespace

ResumenCarga Bajas::Importar(TConexion& base, HojaExcel& hoja,
                             const std::function<void(const QString&)>& faltante,
                             const AvisoProgreso& progreso, const OpcionesCarga& opciones)
{
    // A preview writes nothing: any role may see what a load would do.
    if (!opciones.simular) Roles::ExigirCaptura(Roles::kCargar);
    // A sheet without the date and reason columns would mark its employees with neither.
    CargaEnCurso carga(base, Camino::Bajas, 0, hoja, opciones);
    ExigirColumnas(hoja, {QStringLiteral("CURP"), QStringLiteral("fecha de baja"),
                          QStringLiteral("motivo de baja")});
    const QStringList fijos{QStringLiteral("Elegido")}, valores{QStringLiteral("1")};
    carga.Actualiza(
        ColumnasEscritas(std::span(kEscritos).first(std::size(kEscritos) - 1)),
        [](const FilaLeida& fila, Sentencia& s, int p) { return fila.Enlazar(s, kEscritos, p); },
        fijos, valores);
    // The marks the load sets, as one entry of the log; a preview sets none.
    std::optional<Bitacora::MarcasDeCarga> marcas;
    if (!opciones.simular) marcas.emplace(base, QStringLiteral("carga de bajas"));
    BuscadorCurp empleados(base, false);
    Sentencia actualizar(
        base, SqlActualizar(base, QStringLiteral("Empleados"), kEscritos, fijos, valores));
    RecorrerHoja(
        base, hoja, carga, progreso,
        [&](const HojaExcel& h, FilaLeida& fila) {
            if (!TomarEmpleado(fila, empleados, fila.TomarCelda(kCurp, h, hCurp))) return;
            // Both cells are taken before the row is written, so one that does not convert
            // changes nothing of its employee.
            if (h.EnBlanco(hFecha))
                fila.TomarNulo(kFechaBaja);
            else
                fila.TomarTexto(kFechaBaja, FechaAlmacen(h.Fecha(hFecha)));
            fila.TomarEntero(kMotivoBaja, h.Entero(hMotivo));
        },
        [&](const FilaLeida& fila) {
            fila.Exigir();
            if (!fila.Entero(ValorEmpleado::kHallado)) {
                carga.Faltante(fila.TextoQ(kCurp), fila.Texto(kCurp));
                if (faltante) faltante(fila.TextoQ(kCurp));
                return false;
            }
            fila.Enlazar(actualizar, kEscritos);
            carga.Actualizar(actualizar);
            return true;
        },
        {{},
         QStringLiteral("empleados"),
         QStringLiteral("empleado"),
         QStringLiteral("actualizados")},
        [&] { empleados.PrepararPara(base, hoja); }, OrdenEscritura::PorEmpleado);
    return carga.Resumen();
}

Sentencia Bajas::Elegidos(TConexion& base)
{
    return Sentencia(base, QStringLiteral("SELECT ") + ListaSelect("", kColumnas) +
                               QStringLiteral(" FROM siri WHERE Elegido <> 0 ORDER BY IdEmpleado"));
}

qint64 Bajas::ContarElegidos(TConexion& base)
{
    // The condition must stay equal to the one in Elegidos, because the header announces this
    // count for the rows that query gives.
    return base.Valor(QStringLiteral("SELECT count(*) FROM siri WHERE Elegido <> 0")).toLongLong();
}

TablaCampos Bajas::Campos()
{
    const auto p = CamposPersona();
    // A date is eight digits or, past the year 9999, more: never padded.
    return TablaCampos(
        true,
        {Campo::Constante(QStringLiteral("B")), p[0], p[1], p[2], p[3], p[4], p[5],
         Campo::Fecha("Fecha_nac", cFechaNac), Campo::Guardado("Sexo", cSexo),
         Campo::Fecha("FechaIngreso", cFechaIngreso), Campo::Fecha("FechaBaja", cFechaBaja),
         Campo::Entero("MotivoBaja", cMotivoBaja), Campo::Constante(QStringLiteral("T")),
         Campo::Blancos(429), Campo::Blancos(11)},
        {cCurp, cNumEmp});
}

ResumenArchivo Bajas::CrearArchivo(TConexion& base, const QDate& fecha, EscritorAnsi& salida,
                                   const AvisoProgreso& progreso)
{
    Roles::ExigirCaptura(Roles::kEscribirArchivo);
    LecturaUnica lectura(base);
    DatosEncabezado datos;
    datos.tipo = TipoLayout::Bajas;
    datos.registros = ContarElegidos(base);
    datos.fecha = fecha;
    const QString encabezado = ArchivoLayout::Encabezado(base, datos);
    Sentencia q = Elegidos(base);
    const TablaCampos campos = Campos();
    TotalesLayout totales(campos);
    ArmadorRegistro armador(campos);
    armador.totales = &totales;
    ArchivoLayout::Armado armado;
    armado.registro = armador;
    ArchivoLayout::EscribirRegistros(salida, encabezado, q, datos.registros, Formas(kColumnas),
                                     armado, progreso);
    return totales.Resumen();
}

ArchivoEnviado Bajas::Registro(const QDate& fecha)
{
    ArchivoEnviado a;
    a.tipo = QStringLiteral("bajas");
    a.opciones = QStringLiteral("--fecha ") + fecha.toString(Qt::ISODate);
    return a;
}

QVector<Hallazgo> Bajas::Revisar(TConexion& base, TotalesLayout* contenido)
{
    LecturaUnica lectura(base);
    const TablaCampos campos = Campos();
    RevisionLayout r(campos.Recortar());
    if (contenido) *contenido = TotalesLayout(campos, true);
    Sentencia q = Elegidos(base);
    while (q.Siguiente()) {
        r.Revisar(campos, q);
        if (contenido) contenido->Agregar(q);
    }
    return r.Terminar();
}
