#include "extemporaneas/PagosExtemporaneos.h"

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
enum ColumnaHoja {
    hCurp,
    hDiasCot,
    hDiasInc,
    hDiasAus,
    hSueldoBas,
    hPagosFijos,
    hAhorroSol,
    hImporteSol,
    hVivienda
};

// The columns the load reads, as a refusal names them.
QStringList Columnas(bool incluirVivienda)
{
    QStringList nombres{QStringLiteral("CURP"),
                        QStringLiteral("días cotizados"),
                        QStringLiteral("días de incapacidad"),
                        QStringLiteral("días de ausencia"),
                        QStringLiteral("sueldo base"),
                        QStringLiteral("pagos fijos"),
                        QStringLiteral("ahorro solidario"),
                        QStringLiteral("importe del ahorro solidario")};
    if (incluirVivienda) nombres << QStringLiteral("vivienda");
    return nombres;
}

// The values a sheet row takes: the CURP and its employee (TomarEmpleado), then, for a row
// that names someone, the rest: the cells of a row that names nobody are never read.
enum Valor : int {
    kCurp = ValorEmpleado::kSiguiente,
    kDiasCot,
    kDiasInc,
    kDiasAus,
    kSueldoBas,
    kPagosFijos,
    kAhorroSol,
    kImporteSol,
    kVivienda
};

// The columns a row writes, with the values that fill them; the period follows them.
constexpr Escrito kEscritos[] = {{"NumEmp", ValorEmpleado::kNumEmp},
                                 {"DiasCot", kDiasCot},
                                 {"DiasInc", kDiasInc},
                                 {"DiasAus", kDiasAus},
                                 {"SueldoBas", kSueldoBas},
                                 {"PagosFijos", kPagosFijos},
                                 {"AhorroSol", kAhorroSol},
                                 {"ImporteSol", kImporteSol},
                                 {"Vivienda", kVivienda}};

// The rows of the period in file order with their employee's values: the columns after
// the person's (ColumnaPersona).
enum Columna {
    cCvePagaduria = kTrasPersona,
    cCveRamo,
    cNumEmp,
    cDiasCot,
    cDiasInc,
    cDiasAus,
    cSueldoBas,
    cPagosFijos,
    cAhorroSol,
    cImporteSol,
    cVivienda,
    cIdEmpleado,
    cFin
};
using F = FilaCopiada::Forma;
constexpr ColumnaConsulta kColumnas[] = {
    {cCvePagaduria, "e.Cve_Pagaduria", F::Texto},
    {cCveRamo, "e.Cve_ramo", F::Texto},
    {cNumEmp, "b.NumEmp", F::Texto},
    {cDiasCot, "b.DiasCot", F::Texto},
    {cDiasInc, "b.DiasInc", F::Texto},
    {cDiasAus, "b.DiasAus", F::Texto},
    {cSueldoBas, "b.SueldoBas", F::Real},
    {cPagosFijos, "b.PagosFijos", F::Real},
    {cAhorroSol, "b.AhorroSol", F::Texto},
    {cImporteSol, "b.ImporteSol", F::Real},
    {cVivienda, "b.Vivienda", F::Real},
    {cIdEmpleado, "e.IdEmpleado", F::Entero},
};
static_assert(EnOrden(kColumnas, cFin));

// The values of the record that are the same in the whole file.
enum ValorArchivo { vCveEntidad };

} // namespace

ModoVivienda PagosExtemporaneos::Modo(bool vivienda, bool soloVivienda)
{
    if (soloVivienda) return ModoVivienda::SoloVivienda;
    return vivienda ? ModoVivienda::ConVivienda : ModoVivienda::SinVivienda;
}

void PagosExtemporaneos::VerificarPeriodo(TConexion& base, qint64 idBimestre)
{
    Periodos::Verificar(base, QStringLiteral("BimestresExt"), idBimestre);
}

ResumenCarga PagosExtemporaneos::Importar(TConexion& base, qint64 idBimestre, HojaExcel& hoja,
                                          bool incluirVivienda,
                                          const std::function<void(const QString&)>& faltante,
                                          const AvisoProgreso& progreso,
                                          const OpcionesCarga& opciones)
{
    // A preview writes nothing: any role may see what a load would do.
    if (!opciones.simular) Roles::ExigirCaptura(Roles::kCargar);
    if (idBimestre <= 0) throw ErrorOperacion(Periodos::kSinPeriodo);
    CargaEnCurso carga(base, Camino::Extemporaneas, idBimestre, hoja, opciones);
    ExigirColumnas(hoja, Columnas(incluirVivienda),
                   incluirVivienda ? QStringLiteral("con \"Incluir vivienda\"") : QString());
    QStringList totales{QStringLiteral("SueldoBas"), QStringLiteral("PagosFijos"),
                        QStringLiteral("ImporteSol")};
    if (incluirVivienda) totales << QStringLiteral("Vivienda");
    carga.Totales(totales);
    carga.Inserta(QStringLiteral("EmpleadosBimExt"), ColumnasEscritas(kEscritos)
                                                         << QStringLiteral("IdBimestre"));
    BuscadorCurp empleados(base);
    Sentencia insertar(base, SqlInsertar(QStringLiteral("EmpleadosBimExt"), kEscritos,
                                         {QStringLiteral("IdBimestre")}));
    const ConteoGuardadas conteo{[&] { return ContarRegistros(base, idBimestre); },
                                 QStringLiteral("pagos"), QStringLiteral("pago"),
                                 QStringLiteral("guardados")};
    RecorrerHoja(
        base, hoja, carga, progreso,
        [&](const HojaExcel& h, FilaLeida& fila) {
            if (!TomarEmpleado(fila, empleados, fila.TomarCelda(kCurp, h, hCurp))) return;
            fila.TomarCelda(kDiasCot, h, hDiasCot);
            fila.TomarCelda(kDiasInc, h, hDiasInc);
            fila.TomarCelda(kDiasAus, h, hDiasAus);
            fila.TomarReal(kSueldoBas, h.Numero(hSueldoBas));
            fila.TomarReal(kPagosFijos, h.Numero(hPagosFijos));
            fila.TomarCelda(kAhorroSol, h, hAhorroSol);
            fila.TomarReal(kImporteSol, h.Numero(hImporteSol));
            // Without "Incluir vivienda" the housing amount is left without a value.
            if (incluirVivienda)
                fila.TomarReal(kVivienda, h.Numero(hVivienda));
            else
                fila.TomarNulo(kVivienda);
        },
        [&](const FilaLeida& fila) {
            // A cell that does not convert stops the load before the row is written.
            fila.Exigir();
            if (!fila.Entero(ValorEmpleado::kHallado)) {
                carga.Faltante(fila.TextoQ(kCurp), fila.Texto(kCurp));
                if (faltante) faltante(fila.TextoQ(kCurp));
                return false;
            }
            carga.Sumar(0, fila.Real(kSueldoBas));
            carga.Sumar(1, fila.Real(kPagosFijos));
            carga.Sumar(2, fila.Real(kImporteSol));
            if (incluirVivienda) carga.Sumar(3, fila.Real(kVivienda));
            InsertarFila(carga, insertar, fila, kEscritos, idBimestre);
            return true;
        },
        conteo, [&] { empleados.PrepararPara(base, hoja); });
    return carga.Resumen();
}

Sentencia PagosExtemporaneos::Filas(TConexion& base, qint64 idBimestre)
{
    // The employee is the first whose NumEmp equals the row's number trimmed of the codes 1
    // to 32, left-filled with "0" to ten; a row without one still gives its record, with blank
    // fields.
    Sentencia q(base, Periodos::FilasConEmpleado(base, ListaSelect("e.", kColumnas),
                                                 QStringLiteral("EmpleadosBimExt"),
                                                 QStringLiteral("recorte(ifnull(b.NumEmp,''))")));
    q.Enlazar(0, idBimestre);
    return q;
}

qint64 PagosExtemporaneos::ContarRegistros(TConexion& base, qint64 idBimestre)
{
    return Periodos::ContarFilas(base, QStringLiteral("EmpleadosBimExt"), idBimestre);
}

TablaCampos PagosExtemporaneos::Campos(ModoVivienda modo, const QString& periodo)
{
    const auto p = CamposPersona(true);
    const bool solo = modo == ModoVivienda::SoloVivienda;
    // The mode chooses the payment type and the three salary amounts.
    const CampoLayout sueldo = Campo::Importe("SueldoBas", cSueldoBas, 7);
    const CampoLayout ceros = Campo::Ceros(7);
    const CampoLayout tercero = solo ? Campo::Importe("Vivienda", cVivienda, 7)
                                : modo == ModoVivienda::ConVivienda ? sueldo
                                                                    : ceros;
    const CampoLayout fijos = Campo::Importe("PagosFijos", cPagosFijos, 12);
    // Cve_Pagaduria, NumEmp and AhorroSol go at their own length: a longer or shorter value
    // moves the later fields.
    return TablaCampos(true,
                       {Campo::Constante(QStringLiteral("E")),
                        p[0],
                        p[1],
                        p[2],
                        p[3],
                        p[4],
                        p[5],
                        Campo::Guardado("Cve_Pagaduria", cCvePagaduria).DelEmpleado(),
                        Campo::Derecha("Cve_ramo", cCveRamo, 20).DelEmpleado(),
                        Campo::Recortado("NumEmp", cNumEmp),
                        Campo::Derecha("Cve_entidad", Fuente::DelArchivo(vCveEntidad), 3),
                        Campo::Constante(solo ? QStringLiteral("04") : QStringLiteral("02")),
                        Campo::Constante(periodo),
                        Campo::Izquierda("DiasCot", cDiasCot, 3),
                        Campo::Izquierda("DiasInc", cDiasInc, 3),
                        Campo::Izquierda("DiasAus", cDiasAus, 3),
                        solo ? ceros : sueldo,
                        solo ? ceros : sueldo,
                        tercero,
                        fijos,
                        fijos,
                        fijos,
                        fijos,
                        Campo::Guardado("AhorroSol", cAhorroSol),
                        Campo::Importe("ImporteSol", cImporteSol, 7),
                        Campo::Constante(QStringLiteral("0")),
                        Campo::Blancos(25),
                        Campo::Blancos(78),
                        Campo::Blancos(11)},
                       {cCurp, cNumEmp, cIdEmpleado});
}

ResumenArchivo PagosExtemporaneos::CrearArchivo(TConexion& base, qint64 idBimestre,
                                                const QDate& fecha, ModoVivienda modo,
                                                EscritorAnsi& salida, const AvisoProgreso& progreso)
{
    Roles::ExigirCaptura(Roles::kEscribirArchivo);
    LecturaUnica lectura(base);
    VerificarPeriodo(base, idBimestre);
    DatosEncabezado datos;
    datos.tipo = TipoLayout::Extemporaneas;
    datos.registros = ContarRegistros(base, idBimestre);
    datos.fecha = fecha;
    datos.idBimestre = idBimestre;
    datos.soloVivienda = modo == ModoVivienda::SoloVivienda;
    if (datos.registros == 0) throw ErrorOperacion(ArchivoLayout::kSinRegistros);
    datos.anio = base.Valor(QStringLiteral("SELECT Anio FROM BimestresExt WHERE IdBimestre = ?"),
                            {idBimestre})
                     .toInt();
    datos.bimestre =
        base.Valor(QStringLiteral("SELECT Bimestre FROM BimestresExt WHERE IdBimestre = ?"),
                   {idBimestre})
            .toInt();
    const QString encabezado = ArchivoLayout::Encabezado(base, datos);
    const TablaCampos campos = Campos(modo, PeriodoLayout(datos.anio, datos.bimestre));
    TotalesLayout totales(campos);
    ArmadorRegistro armador(campos);
    armador.totales = &totales;
    armador.valores.FijarTexto(
        vCveEntidad,
        base.Valor(QStringLiteral("SELECT Cve_entidad FROM encabezado ORDER BY rowid LIMIT 1"))
            .toString());
    Sentencia q = Filas(base, idBimestre);
    ArchivoLayout::Armado armado;
    armado.registro = armador;
    ArchivoLayout::EscribirRegistros(salida, encabezado, q, datos.registros, Formas(kColumnas),
                                     armado, progreso);
    return totales.Resumen();
}

ArchivoEnviado PagosExtemporaneos::Registro(qint64 idBimestre, const QDate& fecha, bool vivienda,
                                            bool soloVivienda)
{
    ArchivoEnviado a;
    a.tipo = QStringLiteral("extemporaneas");
    a.periodo = idBimestre;
    a.opciones = QStringLiteral("--fecha ") + fecha.toString(Qt::ISODate);
    if (vivienda) a.opciones += QStringLiteral(" --vivienda");
    if (soloVivienda) a.opciones += QStringLiteral(" --solo-vivienda");
    return a;
}

TotalesLayout PagosExtemporaneos::Totales(TConexion& base, qint64 idBimestre, ModoVivienda modo,
                                          bool lista)
{
    // One statement: one snapshot of the store without a read of its own, so a comparison
    // reads several periods in one.
    // The period is a constant of the record, which holds no amount.
    const TablaCampos campos = Campos(modo, QString());
    TotalesLayout totales(campos, lista);
    Sentencia q = Filas(base, idBimestre);
    while (q.Siguiente())
        totales.Agregar(q);
    return totales;
}

ComparacionPeriodos PagosExtemporaneos::Comparar(TConexion& base, qint64 idBimestre,
                                                 ModoVivienda modo)
{
    return ComparacionPeriodos::Comparar(
        base, QStringLiteral("BimestresExt"), idBimestre,
        [&base, modo](qint64 periodo, bool lista) { return Totales(base, periodo, modo, lista); });
}

QVector<Hallazgo> PagosExtemporaneos::Revisar(TConexion& base, qint64 idBimestre, ModoVivienda modo,
                                              TotalesLayout* contenido)
{
    LecturaUnica lectura(base);
    VerificarPeriodo(base, idBimestre);
    if (ContarRegistros(base, idBimestre) == 0) throw ErrorOperacion(ArchivoLayout::kSinRegistros);
    // The period is a constant of the record, which the check does not look at.
    const TablaCampos campos = Campos(modo, QString());
    RevisionLayout r(campos.Recortar());
    if (contenido) *contenido = TotalesLayout(campos, true);
    Sentencia q = Filas(base, idBimestre);
    while (q.Siguiente()) {
        r.Revisar(campos, q);
        if (contenido) contenido->Agregar(q);
    }
    return r.Terminar();
}

void PagosExtemporaneos::Eliminar(TConexion& base, qint64 idBimestre)
{
    Periodos::EliminarFilas(base, QStringLiteral("EmpleadosBimExt"), idBimestre);
}
