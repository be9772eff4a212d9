#include "anexo/AnexoA.h"

#include "almacen/IndiceNocase.h"
#include "almacen/Sentencia.h"
#include "almacen/TConexion.h"
#include "app/Periodos.h"
#include "app/Roles.h"
#include "base/Hilo.h"
#include "caminos/ArchivoLayout.h"
#include "caminos/CamposLayout.h"
#include "caminos/ColumnasConsulta.h"
#include "caminos/RevisionLayout.h"
#include "caminos/ULayout.h"

#include <vector>

namespace
{

// The columns of the selection after the person's (ColumnaPersona).
enum Columna {
    cCveRamo = kTrasPersona,
    cCvePagaduria,
    cFechaNac,
    cEntidadNac,
    cSexo,
    cEdoCivil,
    cDomicilio,
    cColonia,
    cPoblacion,
    cCodPos,
    cEntidad,
    cNombramiento,
    cNumEmp,
    cRegAfore,
    cFechaIngreso,
    cFechaCot,
    cCredFov,
    cDiasCot,
    cDiasInc,
    cDiasAus,
    cSueldo,
    cAhorroSol,
    cAhorro,
    cFin
};
using F = FilaCopiada::Forma;
constexpr ColumnaConsulta kColumnas[] = {
    {cCveRamo, "e.Cve_ramo", F::Texto},
    {cCvePagaduria, "e.Cve_Pagaduria", F::Texto},
    {cFechaNac, "e.Fecha_nac", F::Texto},
    {cEntidadNac, "e.Entidad_Nac", F::Entero},
    {cSexo, "e.Sexo", F::Texto},
    {cEdoCivil, "e.EdoCivil", F::Entero},
    {cDomicilio, "e.Domicilio", F::Texto},
    {cColonia, "e.Colonia", F::Texto},
    {cPoblacion, "e.Poblacion", F::Texto},
    {cCodPos, "e.CodPos", F::Texto},
    {cEntidad, "e.Entidad", F::Entero},
    {cNombramiento, "e.Nombramiento", F::Entero},
    {cNumEmp, "e.NumEmp", F::Texto},
    {cRegAfore, "e.RegAfore", F::Entero},
    {cFechaIngreso, "e.FechaIngreso", F::Texto},
    {cFechaCot, "e.FechaCot", F::Texto},
    {cCredFov, "e.CredFov", F::Entero},
    {cDiasCot, "e.DiasCot", F::Texto},
    {cDiasInc, "e.DiasInc", F::Texto},
    {cDiasAus, "e.DiasAus", F::Texto},
    {cSueldo, "e.SueldoBasCot", F::Real},
    {cAhorroSol, "e.AhorroSol", F::Entero},
    {cAhorro, "e.ImpAhoSol", F::Real},
};
static_assert(EnOrden(kColumnas, cFin));

// The values of the record that are not columns of the selection: the header values'
// Cve_entidad, the same in the whole file, and the salary S and the amount A of each record.
enum ValorAnexo { vCveEntidad, vSalario, vAhorro };

QString Condicion(const OpcionesAnexo& o)
{
    return o.ignorarBajas ? QStringLiteral(" WHERE e.FechaBaja IS NULL AND e.Elegido <> 0")
                          : QStringLiteral(" WHERE e.Elegido <> 0");
}

// Of a period's rows (when one is chosen), the value of the first row of each employee
// number, keyed as the store compares numbers. The rows are read by the constructor, on the
// thread that holds the store; Indexar may run on another.
class ValoresPeriodo
{
public:
    ValoresPeriodo(TConexion& base, const std::optional<qint64>& periodo, const QString& tabla,
                   const QString& campo)
    {
        if (!periodo) return;
        enum { cNumero, cValor };
        Sentencia q(base, QStringLiteral("SELECT NumEmp, %1 FROM %2 WHERE IdBimestre = ? "
                                         "ORDER BY rowid")
                              .arg(campo, tabla));
        q.Enlazar(0, *periodo);
        // Each number kept once, in the index itself: a period of millions of rows is held
        // in memory while the file is written.
        while (q.Siguiente()) {
            if (q.EsNulo(cNumero)) continue;
            m_indice.Anotar(q.Utf8(cNumero), uint32_t(m_valores.size()));
            m_valores.push_back(q.Real(cValor));
        }
    }

    void Indexar() { m_indice.Indexar(); }

    // Of none, 0.
    double Valor(std::string_view numEmp) const
    {
        const uint32_t i = m_indice.Buscar(numEmp);
        return i == IndiceNocase::kNinguno ? 0.0 : m_valores[i];
    }

private:
    std::vector<double> m_valores; // of each row, by the number the index gives
    IndiceNocase m_indice;         // of the first row of each number
};

// The period amounts of the chosen employees: the salary S and the amount A of each.
class ImportesAnexo
{
public:
    ImportesAnexo(TConexion& base, const OpcionesAnexo& opciones)
        : m_opciones(opciones),
          // The period amounts by employee number: of several rows the first one, of none 0.
          m_sueldos(base, opciones.extemporanea, QStringLiteral("EmpleadosBimExt"),
                    QStringLiteral("SueldoBas")),
          m_ahorros(base, opciones.ahorroSolidario, QStringLiteral("EmpleadosBim"),
                    QStringLiteral("Ahorro_ST"))
    {
    }

    void Indexar()
    {
        m_sueldos.Indexar();
        m_ahorros.Indexar();
    }

    // Of a row of the selection, from the statement or as the file's writer copied it.
    template <typename Fila> void Calcular(const Fila& f, double& sueldo, double& ahorro) const
    {
        // An employee without a number is in no period, as the store compares.
        const bool sinNumero = f.EsNulo(cNumEmp);
        const std::string_view numEmp = sinNumero ? std::string_view() : f.Utf8(cNumEmp);
        sueldo = !m_opciones.extemporanea ? f.Real(cSueldo)
                 : sinNumero              ? 0.0
                                          : m_sueldos.Valor(numEmp);
        ahorro = !m_opciones.ahorroSolidario ? f.Real(cAhorro)
                 : sinNumero                 ? 0.0
                                             : m_ahorros.Valor(numEmp);
    }

private:
    const OpcionesAnexo& m_opciones;
    ValoresPeriodo m_sueldos;
    ValoresPeriodo m_ahorros;
};

} // namespace

void AnexoA::VerificarPeriodos(TConexion& base, const OpcionesAnexo& opciones)
{
    if (opciones.ahorroSolidario)
        Periodos::Verificar(base, QStringLiteral("Bimestres"), *opciones.ahorroSolidario);
    if (opciones.extemporanea)
        Periodos::Verificar(base, QStringLiteral("BimestresExt"), *opciones.extemporanea);
}

Sentencia AnexoA::Seleccionados(TConexion& base, const OpcionesAnexo& opciones)
{
    return Sentencia(base, QStringLiteral("SELECT ") + ListaSelect("e.", kColumnas) +
                               QStringLiteral(" FROM Empleados e") + Condicion(opciones) +
                               QStringLiteral(" ORDER BY e.IdEmpleado"));
}

qint64 AnexoA::ContarRegistros(TConexion& base, const OpcionesAnexo& opciones)
{
    return base.Valor(QStringLiteral("SELECT count(*) FROM Empleados e") + Condicion(opciones))
        .toLongLong();
}

TablaCampos AnexoA::Campos(const OpcionesAnexo& o)
{
    const auto p = CamposPersona();
    const CampoLayout salario = Campo::Importe(o.extemporanea ? "SueldoBas" : "SueldoBasCot",
                                               Fuente::DelRegistro(vSalario), 7);
    const CampoLayout ceros = Campo::Ceros(7);
    const CampoLayout dos = o.soloVivienda ? ceros : salario;
    const CampoLayout ingreso = Campo::Fecha("FechaIngreso", cFechaIngreso);
    // RFC, CURP and NSS, then the names, each written twice. The fields written as stored,
    // trimmed or as digits go at their own length: nothing re-aligns the record.
    return TablaCampos(true,
                       {Campo::Constante(QStringLiteral("M")),
                        p[0],
                        p[1],
                        p[2],
                        p[3],
                        p[4],
                        p[5],
                        p[0],
                        p[1],
                        p[2],
                        Campo::Derecha("Cve_ramo", cCveRamo, 20),
                        Campo::Guardado("Cve_Pagaduria", cCvePagaduria),
                        p[3],
                        p[4],
                        p[5],
                        Campo::Fecha("Fecha_nac", cFechaNac),
                        Campo::EnteroIzquierda("Entidad_Nac", cEntidadNac, 2),
                        Campo::Guardado("Sexo", cSexo),
                        Campo::Entero("EdoCivil", cEdoCivil),
                        Campo::Derecha("Domicilio", cDomicilio, 60),
                        Campo::Derecha("Colonia", cColonia, 30),
                        Campo::Derecha("Poblacion", cPoblacion, 30),
                        Campo::Derecha("CodPos", cCodPos, 5),
                        Campo::EnteroIzquierda("Entidad", cEntidad, 2),
                        Campo::Entero("Nombramiento", cNombramiento),
                        Campo::Recortado("NumEmp", cNumEmp),
                        Campo::Derecha("Cve_entidad", Fuente::DelArchivo(vCveEntidad), 3),
                        Campo::Entero("RegAfore", cRegAfore),
                        ingreso,
                        Campo::Fecha("FechaCot", cFechaCot),
                        ingreso,
                        Campo::Entero("CredFov", cCredFov),
                        Campo::Guardado("DiasCot", cDiasCot),
                        Campo::Guardado("DiasInc", cDiasInc),
                        Campo::Guardado("DiasAus", cDiasAus),
                        dos,
                        dos,
                        o.sinVivienda ? ceros : salario,
                        Campo::Entero("AhorroSol", cAhorroSol),
                        Campo::Importe(o.ahorroSolidario ? "Ahorro_ST" : "ImpAhoSol",
                                       Fuente::DelRegistro(vAhorro), 7),
                        Campo::Blancos(25),
                        Campo::Blancos(17),
                        Campo::Blancos(11)},
                       {cCurp, cNumEmp}, TablaCampos::Orden::PorClase);
}

ResumenArchivo AnexoA::CrearArchivo(TConexion& base, const OpcionesAnexo& opciones,
                                    EscritorAnsi& salida,
                                    const std::function<void(const QString&)>& exportado,
                                    const AvisoProgreso& progreso)
{
    Roles::ExigirCaptura(Roles::kEscribirArchivo);
    LecturaUnica lectura(base);
    VerificarPeriodos(base, opciones);
    // The period amounts are indexed on the second core while this one counts and reads.
    ImportesAnexo importes(base, opciones);
    Hilo indexados;
    indexados.Encargar([&importes] { importes.Indexar(); });
    DatosEncabezado datos;
    datos.tipo = TipoLayout::AnexoA;
    datos.registros = ContarRegistros(base, opciones);
    datos.fecha = opciones.fecha;
    const QString encabezado = ArchivoLayout::Encabezado(base, datos);
    const TablaCampos campos = Campos(opciones);
    TotalesLayout totales(campos);
    ArmadorRegistro armador(campos);
    armador.totales = &totales;
    armador.valores.FijarTexto(
        vCveEntidad,
        base.Valor(QStringLiteral("SELECT Cve_entidad FROM encabezado ORDER BY rowid LIMIT 1"))
            .toString());

    Sentencia seleccion = Seleccionados(base, opciones);
    ArchivoLayout::Armado armado;
    armado.preparar = [&indexados] { indexados.Esperar(); };
    armado.registro = [&importes, armador](const FilaCopiada& f) mutable {
        double sueldo = 0, ahorro = 0;
        importes.Calcular(f, sueldo, ahorro);
        armador.valores.FijarReal(vSalario, sueldo);
        armador.valores.FijarReal(vAhorro, ahorro);
        return armador(f);
    };
    if (exportado) armado.leida = [&exportado](const Sentencia& f) { exportado(f.Texto(cCurp)); };
    ArchivoLayout::EscribirRegistros(salida, encabezado, seleccion, datos.registros,
                                     Formas(kColumnas), armado, progreso);
    return totales.Resumen();
}

ArchivoEnviado AnexoA::Registro(const OpcionesAnexo& o)
{
    ArchivoEnviado a;
    a.tipo = QStringLiteral("anexo");
    QString& texto = a.opciones;
    texto = QStringLiteral("--fecha ") + o.fecha.toString(Qt::ISODate);
    if (!o.ignorarBajas) texto += QStringLiteral(" --incluir-bajas");
    if (o.sinVivienda) texto += QStringLiteral(" --sin-vivienda");
    if (o.soloVivienda) texto += QStringLiteral(" --solo-vivienda");
    if (o.ahorroSolidario)
        texto += QStringLiteral(" --ahorro-solidario ") + QString::number(*o.ahorroSolidario);
    if (o.extemporanea)
        texto += QStringLiteral(" --extemporanea ") + QString::number(*o.extemporanea);
    return a;
}

QVector<Hallazgo> AnexoA::Revisar(TConexion& base, const OpcionesAnexo& opciones,
                                  TotalesLayout* contenido)
{
    LecturaUnica lectura(base);
    VerificarPeriodos(base, opciones);
    const TablaCampos campos = Campos(opciones);
    RevisionLayout r(campos.Recortar());
    if (contenido) *contenido = TotalesLayout(campos, true);
    ImportesAnexo importes(base, opciones);
    importes.Indexar();
    Sentencia f = Seleccionados(base, opciones);
    ValoresRegistro valores;
    double sueldo = 0, ahorro = 0;
    while (f.Siguiente()) {
        importes.Calcular(f, sueldo, ahorro);
        valores.FijarReal(vSalario, sueldo);
        valores.FijarReal(vAhorro, ahorro);
        r.Revisar(campos, f, valores);
        if (contenido) contenido->Agregar(f, valores);
    }
    return r.Terminar();
}
