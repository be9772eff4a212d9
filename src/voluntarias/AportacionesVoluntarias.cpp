#include "voluntarias/AportacionesVoluntarias.h"

#include "almacen/Sentencia.h"
#include "almacen/TConexion.h"
#include "app/BuscadorCurp.h"
#include "app/Periodos.h"
#include "app/Roles.h"
#include "base/ErrorOperacion.h"
#include "base/EscritorAnsi.h"
#include "caminos/ArchivoLayout.h"
#include "caminos/CamposLayout.h"
#include "caminos/CargaEnCurso.h"
#include "caminos/ColumnasConsulta.h"
#include "caminos/DiarioCargas.h"
#include "caminos/ImportarHoja.h"
#include "caminos/RevisionLayout.h"
#include "xlsx/HojaExcel.h"

namespace
{

// The sheet's columns by position (A is 0).
enum ColumnaHoja { hCurp, hImporte };

// The values a sheet row takes: for a positive amount, the CURP and its employee
// (TomarEmpleado).
enum Valor : int { kImporte = ValorEmpleado::kSiguiente, kCurp };

// The columns a row writes, with the values that fill them; the period follows them.
constexpr Escrito kEscritos[] = {
    {"NumEmp", ValorEmpleado::kNumEmp}, {"Ahorro_ST", kImporte}, {"CURP", kCurp}};

// The rows of the period in file order with their employee's values: the columns after
// the person's (ColumnaPersona).
enum Columna { cCveRamo = kTrasPersona, cAhorro, cIdEmpleado, cNumEmp, cFin };
using F = FilaCopiada::Forma;
constexpr ColumnaConsulta kColumnas[] = {
    {cCveRamo, "e.Cve_ramo", F::Texto},
    {cAhorro, "b.Ahorro_ST", F::Real},
    {cIdEmpleado, "e.IdEmpleado", F::Entero},
    {cNumEmp, "b.NumEmp", F::Texto},
};
static_assert(EnOrden(kColumnas, cFin));

} // namespace

void AportacionesVoluntarias::VerificarPeriodo(TConexion& base, qint64 idBimestre)
{
    Periodos::Verificar(base, QStringLiteral("Bimestres"), idBimestre);
}

ResumenCarga AportacionesVoluntarias::Importar(TConexion& base, qint64 idBimestre, HojaExcel& hoja,
                                               const std::function<void(const QString&)>& faltante,
                                               const AvisoProgreso& progreso,
                                               const OpcionesCarga& opciones)
{
    // A preview writes nothing: any role may see what a load would do.
    if (!opciones.simular) Roles::ExigirCaptura(Roles::kCargar);
    if (idBimestre <= 0) throw ErrorOperacion(Periodos::kSinPeriodo);
    CargaEnCurso carga(base, Camino::Voluntarias, idBimestre, hoja, opciones);
    ExigirColumnas(hoja, {QStringLiteral("CURP"), QStringLiteral("importe")});
    carga.Totales({QStringLiteral("Ahorro_ST")});
    carga.Inserta(QStringLiteral("EmpleadosBim"), ColumnasEscritas(kEscritos)
                                                      << QStringLiteral("IdBimestre"));
    BuscadorCurp empleados(base);
    Sentencia insertar(base, SqlInsertar(QStringLiteral("EmpleadosBim"), kEscritos,
                                         {QStringLiteral("IdBimestre")}));
    const ConteoGuardadas conteo{[&] { return ContarRegistros(base, idBimestre); },
                                 QStringLiteral("aportaciones"), QStringLiteral("aportación"),
                                 QStringLiteral("guardadas")};
    RecorrerHoja(
        base, hoja, carga, progreso,
        // The amount is taken first: a row without one is skipped whatever its CURP cell
        // holds, one that is no number stops the load whether or not its CURP names anyone.
        [&](const HojaExcel& h, FilaLeida& fila) {
            fila.TomarReal(kImporte, h.Numero(hImporte));
            if (fila.Real(kImporte) > 0)
                TomarEmpleado(fila, empleados, fila.TomarCelda(kCurp, h, hCurp));
        },
        [&](const FilaLeida& fila) {
            fila.Exigir();
            if (!(fila.Real(kImporte) > 0)) {
                carga.Omitir(QStringLiteral("importe vacío, en cero o negativo"));
                return false;
            }
            if (!fila.Entero(ValorEmpleado::kHallado)) {
                const QString linea = fila.TextoQ(kCurp) + QStringLiteral(" Faltante");
                carga.Faltante(linea, fila.Texto(kCurp));
                if (faltante) faltante(linea);
                return false;
            }
            carga.Sumar(0, fila.Real(kImporte));
            InsertarFila(carga, insertar, fila, kEscritos, idBimestre);
            return true;
        },
        conteo, [&] { empleados.PrepararPara(base, hoja); });
    return carga.Resumen();
}

Sentencia AportacionesVoluntarias::Filas(TConexion& base, qint64 idBimestre)
{
    // The employee is the first whose NumEmp equals the row's number left-filled with "0"
    // to ten characters; a row without one still gives its record, with blank fields.
    Sentencia q(base, Periodos::FilasConEmpleado(base, ListaSelect("e.", kColumnas),
                                                 QStringLiteral("EmpleadosBim"),
                                                 QStringLiteral("ifnull(b.NumEmp,'')")));
    q.Enlazar(0, idBimestre);
    return q;
}

qint64 AportacionesVoluntarias::ContarRegistros(TConexion& base, qint64 idBimestre)
{
    return Periodos::ContarFilas(base, QStringLiteral("EmpleadosBim"), idBimestre);
}

TablaCampos AportacionesVoluntarias::Campos()
{
    const auto p = CamposPersona(true);
    return TablaCampos(false,
                       {Campo::Constante(QStringLiteral("020982")), p[0], p[1], p[2], p[3], p[4],
                        p[5], Campo::Derecha("Cve_ramo", cCveRamo, 20).DelEmpleado(),
                        Campo::Ceros(12), Campo::Importe("Ahorro_ST", cAhorro, 12),
                        Campo::Ceros(12), Campo::Blancos(185), Campo::Ceros(2), Campo::Ceros(3),
                        Campo::Ceros(3), Campo::Ceros(3)},
                       {cCurp, cNumEmp, cIdEmpleado});
}

ResumenArchivo AportacionesVoluntarias::CrearArchivo(TConexion& base, qint64 idBimestre,
                                                     const QDate& fecha, EscritorAnsi& salida,
                                                     const AvisoProgreso& progreso)
{
    Roles::ExigirCaptura(Roles::kEscribirArchivo);
    LecturaUnica lectura(base);
    DatosEncabezado datos;
    datos.tipo = TipoLayout::Voluntarias;
    datos.registros = ContarRegistros(base, idBimestre);
    datos.fecha = fecha;
    datos.idBimestre = idBimestre;
    if (datos.registros == 0) throw ErrorOperacion(ArchivoLayout::kSinRegistros);
    const QString encabezado = ArchivoLayout::Encabezado(base, datos);
    Sentencia q = Filas(base, idBimestre);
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

ArchivoEnviado AportacionesVoluntarias::Registro(qint64 idBimestre, const QDate& fecha)
{
    ArchivoEnviado a;
    a.tipo = QStringLiteral("voluntarias");
    a.periodo = idBimestre;
    a.opciones = QStringLiteral("--fecha ") + fecha.toString(Qt::ISODate);
    return a;
}

TotalesLayout AportacionesVoluntarias::Totales(TConexion& base, qint64 idBimestre, bool lista)
{
    // One statement: one snapshot of the store without a read of its own, so a comparison
    // reads several periods in one.
    const TablaCampos campos = Campos();
    TotalesLayout totales(campos, lista);
    Sentencia f = Filas(base, idBimestre);
    while (f.Siguiente())
        totales.Agregar(f);
    return totales;
}

ComparacionPeriodos AportacionesVoluntarias::Comparar(TConexion& base, qint64 idBimestre)
{
    return ComparacionPeriodos::Comparar(
        base, QStringLiteral("Bimestres"), idBimestre,
        [&base](qint64 periodo, bool lista) { return Totales(base, periodo, lista); });
}

QVector<Hallazgo> AportacionesVoluntarias::Revisar(TConexion& base, qint64 idBimestre,
                                                   TotalesLayout* contenido)
{
    LecturaUnica lectura(base);
    if (ContarRegistros(base, idBimestre) == 0) throw ErrorOperacion(ArchivoLayout::kSinRegistros);
    const TablaCampos campos = Campos();
    RevisionLayout r(campos.Recortar());
    if (contenido) *contenido = TotalesLayout(campos, true);
    Sentencia f = Filas(base, idBimestre);
    while (f.Siguiente()) {
        r.Revisar(campos, f);
        if (contenido) contenido->Agregar(f);
    }
    return r.Terminar();
}

void AportacionesVoluntarias::Eliminar(TConexion& base, qint64 idBimestre)
{
    Periodos::EliminarFilas(base, QStringLiteral("EmpleadosBim"), idBimestre);
}
