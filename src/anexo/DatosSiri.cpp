#include "anexo/DatosSiri.h"

#include "app/BuscadorCurp.h"
#include "layout/ImportarHoja.h"
#include "layout/ULayout.h"
#include "plataforma/Sentencia.h"
#include "plataforma/TConexion.h"
#include "plataforma/TDataSet.h"
#include "plataforma/xlsx/HojaExcel.h"

#include <array>
#include <iterator>
#include <string>

namespace
{

enum class Tipo { Fecha, Entero, Texto, Importe };

struct Campo {
    const char* columna; // title of the sheet's column
    const char* campo;   // field of Empleados
    Tipo tipo;
};

// In the order the fields are written. SueldoViv takes SueldoRCV: no SueldoViv column is read.
const Campo kCampos[] = {
    {"Fecha_nac", "Fecha_nac", Tipo::Fecha},   {"Entidad_Nac", "Entidad_Nac", Tipo::Entero},
    {"EdoCivil", "EdoCivil", Tipo::Texto},     {"Sexo", "Sexo", Tipo::Texto},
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

// Binds the cell as its field keeps it. A cell that does not convert throws before the
// statement runs, so nothing of its row is saved.
void Enlazar(Sentencia& sentencia, int i, const HojaExcel& hoja, int columna, Tipo tipo,
             std::string& espacio)
{
    switch (tipo) {
    case Tipo::Fecha:
        // An empty cell reads as the store's zero date.
        return sentencia.Enlazar(i, FechaAlmacen(hoja.Fecha(columna)));
    case Tipo::Entero:
        return sentencia.Enlazar(i, hoja.Entero(columna));
    case Tipo::Importe:
        return sentencia.Enlazar(i, ImporteMoneda(hoja.Numero(columna)));
    case Tipo::Texto:
        break;
    }
    // Bound without copying: the text lives until the row changes, as the statement runs.
    sentencia.EnlazarUtf8(i, hoja.Utf8(columna, espacio));
}

} // namespace

void DatosSiri::Importar(TConexion& base, HojaExcel& hoja,
                         const std::function<void(const QString&)>& faltante,
                         const AvisoProgreso& progreso)
{
    // Every column the run may need is checked before the first write.
    QStringList titulos{QStringLiteral("Curp"), QStringLiteral("Nombres"),
                        QStringLiteral("Apaterno")};
    QStringList asignaciones;
    for (const Campo& c : kCampos) {
        titulos << QString::fromLatin1(c.columna);
        asignaciones << QString::fromLatin1(c.campo) + QStringLiteral("=?");
    }
    const std::vector<int> columnas = hoja.BuscarColumnas(titulos);
    const int curp = columnas[0], nombres = columnas[1], apaterno = columnas[2];

    // A SIRI sheet carries most employees: their keys are read once.
    BuscadorCurp empleados(base);
    empleados.Precargar(base);
    Sentencia actualizar(base, QStringLiteral("UPDATE Empleados SET ") +
                                         asignaciones.join(QLatin1Char(',')) +
                                         QStringLiteral(" WHERE IdEmpleado=?"));
    BuscadorCurp::Hallado empleado;
    std::array<std::string, kNumCampos> espacios;
    RecorrerHoja(base, hoja, progreso, [&] {
        if (!empleados.Buscar(hoja.Texto(curp), empleado) || empleado.id < 1) {
            if (faltante) faltante(hoja.Texto(nombres) + QLatin1Char(' ') + hoja.Texto(apaterno));
            return false;
        }
        for (int i = 0; i < kNumCampos; ++i)
            Enlazar(actualizar, i, hoja, columnas[size_t(i) + 3], kCampos[i].tipo,
                    espacios[size_t(i)]);
        actualizar.Enlazar(kNumCampos, empleado.id);
        actualizar.Ejecutar();
        return true;
    });
}
