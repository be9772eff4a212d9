#include "anexo/DatosSiri.h"

#include "almacen/Sentencia.h"
#include "almacen/TConexion.h"
#include "app/BuscadorCurp.h"
#include "app/Roles.h"
#include "caminos/CargaEnCurso.h"
#include "caminos/ImportarHoja.h"
#include "caminos/ULayout.h"
#include "datos/TDataSet.h"
#include "xlsx/HojaExcel.h"

#include <array>
#include <iterator>
#include <string>

namespace
{

// Codigo: a whole-number code that the field keeps as the cell writes it.
enum class Tipo { Fecha, Entero, Texto, Codigo, Importe };

struct Campo {
    const char* columna; // title of the sheet's column
    const char* campo;   // field of Empleados
    Tipo tipo;
};

// In the order the fields are written. SueldoViv takes SueldoRCV: no SueldoViv column is read.
const Campo kCampos[] = {
    {"Fecha_nac", "Fecha_nac", Tipo::Fecha},   {"Entidad_Nac", "Entidad_Nac", Tipo::Entero},
    {"EdoCivil", "EdoCivil", Tipo::Codigo},    {"Sexo", "Sexo", Tipo::Texto},
    {"Domicilio", "Domicilio", Tipo::Texto},   {"Colonia", "Colonia", Tipo::Texto},
    {"Poblacion", "Poblacion", Tipo::Texto},   {"CodPos", "CodPos", Tipo::Texto},
    {"Entidad", "Entidad", Tipo::Entero},      {"Nombramiento", "Nombramiento", Tipo::Entero},
    {"RegAfore", "RegAfore", Tipo::Entero},    {"FechaIngreso", "FechaIngreso", Tipo::Fecha},
    {"FechaCot", "FechaCot", Tipo::Fecha},     {"CredFov", "CredFov", Tipo::Entero},
    {"DiasCot", "DiasCot", Tipo::Texto},       {"DiasInc", "DiasInc", Tipo::Texto},
    {"DiasAus", "DiasAus", Tipo::Texto},       {"SueldoBasCot", "SueldoBasCot", Tipo::Importe},
    {"SueldoRCV", "SueldoRCV", Tipo::Importe}, {"SueldoRCV", "SueldoViv", Tipo::Importe},
    {"AhorroSol", "AhorroSol", Tipo::Entero},  {"ImpAhoSol", "ImpAhoSol", Tipo::Importe},
};
constexpr int kNumCampos = int(std::size(kCampos));

// The titles the run looks for, in this order: these three, then kCampos' columns.
enum Titulo { tCurp, tNombres, tApaterno, tCampos };

// The values a sheet row takes: the CURP and its employee (TomarEmpleado), then what the row
// needs: for nobody the two names, for an employee the fields in kCampos' order from kCampo.
enum Valor : int { kCurp = ValorEmpleado::kSiguiente, kNombres, kApaterno, kCampo };

// Takes the cell as its field keeps it. A cell that does not convert stops the row's values
// there, so nothing of the row is saved if it names an employee.
void Tomar(FilaLeida& fila, int valor, const HojaExcel& hoja, int columna, Tipo tipo,
           bool guardaTexto)
{
    switch (tipo) {
    case Tipo::Fecha:
        // An empty cell reads as the store's zero date.
        return fila.TomarTexto(valor, FechaAlmacen(hoja.Fecha(columna)));
    case Tipo::Entero:
        return fila.TomarEntero(valor, hoja.Entero(columna));
    case Tipo::Importe:
        return fila.TomarReal(valor, ImporteMoneda(hoja.Numero(columna)));
    case Tipo::Codigo:
        // A cell with nothing written is no value. The file keeps its empty text, which a
        // field of numbers on the server cannot hold: there it is a null, and both write 0
        // in the Annex A file.
        if (!guardaTexto && hoja.EnBlanco(columna)) return fila.TomarNulo(valor);
        [[fallthrough]];
    case Tipo::Texto:
        fila.TomarCelda(valor, hoja, columna);
        return;
    }
}

} // namespace

ResumenCarga DatosSiri::Importar(TConexion& base, HojaExcel& hoja,
                                 const std::function<void(const QString&)>& faltante,
                                 const AvisoProgreso& progreso, const OpcionesCarga& opciones)
{
    // A preview writes nothing: any role may see what a load would do.
    if (!opciones.simular) Roles::ExigirCaptura(Roles::kCargar);
    // Every column the run may need is checked before the first write.
    QStringList titulos{QStringLiteral("Curp"), QStringLiteral("Nombres"),
                        QStringLiteral("Apaterno")};
    // The fields an employee's row writes, then the employee's key.
    std::vector<Escrito> escritos;
    for (int i = 0; i < kNumCampos; ++i) {
        titulos << QString::fromLatin1(kCampos[i].columna);
        escritos.push_back({kCampos[i].campo, kCampo + i});
    }
    escritos.push_back({"IdEmpleado", ValorEmpleado::kIdEmpleado});
    CargaEnCurso carga(base, Camino::Siri, 0, hoja, opciones);
    const std::vector<int> columnas = hoja.BuscarColumnas(titulos);
    carga.Totales({QStringLiteral("SueldoBasCot"), QStringLiteral("SueldoRCV"),
                   QStringLiteral("SueldoViv"), QStringLiteral("ImpAhoSol")});
    // A month's sheet repeats what the store holds for most employees: only those it changes
    // are written and journaled.
    carga.Actualiza(
        ColumnasEscritas(std::span(escritos).first(escritos.size() - 1)),
        [&](const FilaLeida& fila, Sentencia& s, int p) { return fila.Enlazar(s, escritos, p); },
        {}, {}, DiarioPor::Disparador);

    BuscadorCurp empleados(base, false);
    const auto hallado = [](const FilaLeida& fila) {
        return fila.Entero(ValorEmpleado::kHallado) && fila.Entero(ValorEmpleado::kIdEmpleado) >= 1;
    };
    const bool guardaTexto = base.Dialecto().NumeroGuardaTexto();
    auto leer = [&](const HojaExcel& h, FilaLeida& fila) {
        TomarEmpleado(fila, empleados, fila.TomarCelda(kCurp, h, columnas[tCurp]));
        if (!hallado(fila)) {
            fila.TomarCelda(kNombres, h, columnas[tNombres]);
            fila.TomarCelda(kApaterno, h, columnas[tApaterno]);
            return;
        }
        for (int i = 0; i < kNumCampos; ++i)
            Tomar(fila, kCampo + i, h, columnas[size_t(tCampos + i)], kCampos[i].tipo, guardaTexto);
    };
    Sentencia actualizar(base, SqlActualizar(base, QStringLiteral("Empleados"), escritos));
    // The amounts' values, for the totals.
    std::vector<int> importes;
    for (int i = 0; i < kNumCampos; ++i)
        if (kCampos[i].tipo == Tipo::Importe) importes.push_back(kCampo + i);
    RecorrerHoja(
        base, hoja, carga, progreso, leer,
        [&](const FilaLeida& fila) {
            fila.Exigir();
            if (!hallado(fila)) {
                const QString linea =
                    fila.TextoQ(kNombres) + QLatin1Char(' ') + fila.TextoQ(kApaterno);
                carga.Faltante(linea, fila.Texto(kCurp));
                if (faltante) faltante(linea);
                return false;
            }
            for (size_t i = 0; i < importes.size(); ++i)
                carga.Sumar(int(i), fila.Real(importes[i]));
            fila.Enlazar(actualizar, escritos);
            carga.Actualizar(actualizar);
            return true;
        },
        {{},
         QStringLiteral("empleados"),
         QStringLiteral("empleado"),
         QStringLiteral("actualizados")},
        // A SIRI sheet carries most employees: their keys are read once.
        [&] { empleados.Precargar(base); }, OrdenEscritura::PorEmpleado);
    return carga.Resumen();
}
