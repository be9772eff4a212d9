#include "caminos/CargaEnCurso.h"

#include "almacen/Dialecto.h"
#include "almacen/GrupoEscritura.h"
#include "almacen/Sentencia.h"
#include "almacen/SumaFilas.h"
#include "almacen/TConexion.h"
#include "app/Roles.h"
#include "app/Sesion.h"
#include "base/ErrorOperacion.h"
#include "caminos/DiarioCargas.h"
#include "xlsx/HojaExcel.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace
{
QString Sha256(const QString& ruta)
{
    QFile f(ruta);
    if (ruta.isEmpty() || !f.open(QIODevice::ReadOnly)) return QString();
    QCryptographicHash h(QCryptographicHash::Sha256);
    return h.addData(&f) ? QString::fromLatin1(h.result().toHex()) : QString();
}

// Runs a statement that gives one row, to its end; the row's first value.
qint64 UnValor(Sentencia& s)
{
    qint64 valor = 0;
    bool hay = false;
    while (s.Siguiente())
        if (!hay) {
            hay = true;
            valor = s.Entero(0);
        }
    if (!hay) return -1;
    return valor;
}
} // namespace

CargaEnCurso::CargaEnCurso(TConexion& base, Camino camino, qint64 periodo, const HojaExcel& hoja,
                           const OpcionesCarga& opciones)
    : m_base(base), m_resumen(opciones.parcial ? opciones.parcial : &m_propio),
      m_libro(opciones.libro)
{
    if (!opciones.simular) Roles::ExigirCaptura(Roles::kCargar);
    *m_resumen = ResumenCarga{};
    m_resumen->camino = camino;
    m_resumen->simulada = opciones.simular;
    m_resumen->idPeriodo = periodo;
    m_resumen->hoja = hoja.Nombre();
}

CargaEnCurso::~CargaEnCurso()
{
    // The journal's trigger goes with the load, however it ended: an update after it is not
    // the load's.
    try {
        if (m_disparador) Sentencia(m_base, DiarioCargas::SqlQuitarDisparador()).Ejecutar();
        if (m_nombro && m_base.Conectado()) {
            // Inside a caller's group the name would outlive the load.
            Sentencia nombrar(m_base, m_base.Dialecto().AjusteDelGrupo(
                                          QString::fromLatin1(DiarioCargas::kAjusteCarga)));
            nombrar.Enlazar(0, QString());
            nombrar.Ejecutar();
        }
    } catch (const ErrorOperacion&) {
        // A connection that broke has no trigger, nor transaction, left.
    }
}

void CargaEnCurso::Totales(const QStringList& columnas)
{
    for (const QString& c : columnas)
        m_resumen->totales.push_back({c, 0});
}

void CargaEnCurso::Inserta(const QString& tabla, const QStringList& columnas)
{
    m_tabla = tabla;
    m_columnas = columnas;
    m_campos = columnas;
    if (!Simulada()) DiarioCargas::ExigirColumnas(m_base, tabla, columnas);
}

void CargaEnCurso::Actualiza(const QStringList& campos, const EnlazarFila& enlazar,
                             const QStringList& fijos, const QStringList& valores, DiarioPor por)
{
    m_campos = campos + fijos;
    if (Simulada()) return;
    m_por = por;
    if (por == DiarioPor::Disparador) {
        // Checks the fields before the first row.
        DiarioCargas::SqlDisparadorArchivo(m_campos, 0);
        return;
    }
    m_fijos = fijos;
    m_valores = valores;
    m_enlazados = int(campos.size());
    m_enlazar = enlazar;
    m_diario.resize(kPorSentencia + 1);
    // Checks the fields before the first row.
    Preparada(m_diario[kPorSentencia],
              DiarioCargas::SqlAntesDespues(m_base, campos, fijos, valores, kPorSentencia));
}

void CargaEnCurso::Omitir(const QString& motivo)
{
    for (OmitidasCarga& o : m_resumen->omitidas)
        if (o.motivo == motivo) {
            ++o.filas;
            return;
        }
    m_resumen->omitidas.push_back({motivo, 1});
}

QString CargaEnCurso::MotivoCurp(std::string_view curp)
{
    const QString texto = QString::fromUtf8(curp.data(), qsizetype(curp.size()));
    const QString limpia = texto.trimmed();
    if (limpia.isEmpty()) return QStringLiteral("la CURP está vacía");
    if (limpia.size() != texto.size())
        return QStringLiteral("la CURP tiene espacios al principio o al final");
    if (texto.size() != 18)
        return QStringLiteral("la CURP tiene %1 caracteres y debe tener 18").arg(texto.size());
    return QStringLiteral("ningún empleado tiene esta CURP");
}

void CargaEnCurso::Faltante(const QString& linea, std::string_view curp)
{
    m_resumen->faltantes.push_back({linea, MotivoCurp(curp)});
}

void CargaEnCurso::Sumar(int i, double valor)
{
    m_resumen->totales[i].suma += valor;
}

void CargaEnCurso::Insertar(Sentencia& insertar, const HuellaFilas& huella)
{
    if (Simulada()) return;
    // The rows of one group take consecutive rowids only while no one else inserts into the
    // table: on a server the lock holds other writers of it (not its readers) until the group
    // commits; on the file the group's own lock does.
    if (!m_bloqueada) {
        const QString bloquear = m_base.Dialecto().BloquearEscritores(IdentificadorSql(m_tabla));
        if (!bloquear.isEmpty()) Sentencia(m_base, bloquear).Ejecutar();
        m_bloqueada = true;
    }
    insertar.Ejecutar();
    // Only a row written goes into the sum: a failed one is not in the group's range.
    m_huella = huella;
    m_huella.Fila();
    ++m_insertadasGrupo;
}

void CargaEnCurso::Actualizar(Sentencia& actualizar)
{
    if (Simulada()) return;
    // A slip of the road's own code: an update outside a journaled slice could not be undone.
    if (!m_enGrupo)
        throw ErrorOperacion(
            QStringLiteral("Error interno: un empleado se actualizó fuera del diario de cargas."));
    actualizar.Ejecutar();
}

void CargaEnCurso::Actualizaran(std::span<const FilaLeida* const> filas)
{
    if (Simulada()) return;
    if (m_por == DiarioPor::Disparador) {
        const QString ajuste =
            m_base.Dialecto().AjusteDelGrupo(QString::fromLatin1(DiarioCargas::kAjusteCarga));
        if (!ajuste.isEmpty() && !m_nombrada) {
            Sentencia& nombrar = Preparada(m_nombrar, ajuste);
            nombrar.Enlazar(0, QString::number(m_resumen->idCarga));
            nombrar.Ejecutar();
            m_nombrada = m_nombro = true;
        }
        m_enGrupo = true;
        return;
    }
    const QStringList campos = m_campos.first(m_enlazados);
    for (size_t desde = 0; desde < filas.size();) {
        const int n = int(std::min<size_t>(kPorSentencia, filas.size() - desde));
        std::unique_ptr<Sentencia>& preparada = m_diario[size_t(n)];
        if (!preparada)
            preparada = std::make_unique<Sentencia>(
                m_base, DiarioCargas::SqlAntesDespues(m_base, campos, m_fijos, m_valores, n));
        Sentencia& diario = *preparada;
        diario.Enlazar(0, m_resumen->idCarga);
        int p = 1;
        for (int k = 0; k < n; ++k)
            p = m_enlazar(*filas[desde + size_t(k)], diario, p);
        diario.Ejecutar();
        desde += size_t(n);
    }
    m_enGrupo = true;
}

void CargaEnCurso::Empezar(GrupoEscritura& grupo)
{
    if (Simulada()) return;
    Sentencia alta(
        m_base, QStringLiteral("INSERT INTO Cargas (Fecha, Quien, Orden, Periodo, Libro, Sha256, "
                               "Hoja, Campos, Diario, Estado) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                               "(SELECT coalesce(max(Numero), 0) FROM CargasEmpleados), "
                               "'detenida') RETURNING IdCarga"));
    alta.Enlazar(0, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    alta.Enlazar(1, Sesion::Quien());
    alta.Enlazar(2, Cargas::Nombre(m_resumen->camino));
    if (m_resumen->idPeriodo > 0)
        alta.Enlazar(3, m_resumen->idPeriodo);
    else
        alta.EnlazarNulo(3);
    alta.Enlazar(4, m_libro.isEmpty() ? QString() : QFileInfo(m_libro).fileName());
    alta.Enlazar(5, Sha256(m_libro));
    alta.Enlazar(6, m_resumen->hoja);
    alta.Enlazar(7, m_campos.join(QLatin1Char(' ')));
    m_resumen->idCarga = UnValor(alta);
    grupo.AlConfirmar([this] { AlConfirmar(); });
    // In the first group: a load that does not start leaves no trigger behind.
    if (m_por == DiarioPor::Disparador && m_base.Dialecto().DisparadoresPropios()) {
        Sentencia(m_base, DiarioCargas::SqlQuitarDisparador()).Ejecutar();
        Sentencia(m_base, DiarioCargas::SqlDisparadorArchivo(m_campos, m_resumen->idCarga))
            .Ejecutar();
        m_disparador = true;
    }
}

Sentencia& CargaEnCurso::Preparada(std::unique_ptr<Sentencia>& sentencia, const QString& sql)
{
    if (!sentencia) sentencia = std::make_unique<Sentencia>(m_base, sql);
    return *sentencia;
}

void CargaEnCurso::Terminar(const QString& error)
{
    m_resumen->error = error;
    m_terminada = true;
}

void CargaEnCurso::ConfirmarInsertadas()
{
    if (m_insertadasGrupo == 0) return;
    const qint64 n = m_insertadasGrupo;
    m_insertadasGrupo = 0;
    m_bloqueada = false;
    Sentencia& ultima = Preparada(m_ultima, m_base.Dialecto().UltimoRowid(m_tabla));
    const qint64 hasta = UnValor(ultima);
    const qint64 desde = hasta - n + 1;
    const QByteArray huella = m_huella.Resultado();
    m_huella = HuellaFilas();
    // The group's rows took consecutive rowids, or undo could not find them again.
    Sentencia& cuenta =
        Preparada(m_contar, QStringLiteral("SELECT count(*) FROM %1 WHERE rowid BETWEEN ? AND ?")
                                .arg(IdentificadorSql(m_tabla)));
    cuenta.Enlazar(0, desde);
    cuenta.Enlazar(1, hasta);
    if (UnValor(cuenta) != n)
        throw ErrorOperacion(QStringLiteral("Error interno: las %1 filas que guardó la carga en %2 "
                                            "no tienen números seguidos.")
                                 .arg(n)
                                 .arg(m_tabla));
    Sentencia& tramo = Preparada(m_tramo, QStringLiteral("INSERT INTO CargasFilas (IdCarga, Tabla, "
                                                         "Desde, Hasta, Huella) VALUES (?, ?, ?, "
                                                         "?, ?)"));
    tramo.Enlazar(0, m_resumen->idCarga);
    tramo.Enlazar(1, m_tabla);
    tramo.Enlazar(2, desde);
    tramo.Enlazar(3, hasta);
    tramo.Enlazar(4, QString::fromLatin1(huella));
    tramo.Ejecutar();
}

void CargaEnCurso::AlConfirmar()
{
    // The server forgets the load's name with the group's transaction.
    m_nombrada = false;
    ConfirmarInsertadas();
    const QVector<FaltanteCarga>& faltantes = m_resumen->faltantes;
    if (m_faltantesEscritos < faltantes.size()) {
        Sentencia& linea =
            Preparada(m_linea, QStringLiteral("INSERT INTO CargasFaltantes (IdCarga, Numero, "
                                              "Linea, Motivo) VALUES (?, ?, ?, ?)"));
        for (; m_faltantesEscritos < faltantes.size(); ++m_faltantesEscritos) {
            linea.Enlazar(0, m_resumen->idCarga);
            linea.Enlazar(1, qint64(m_faltantesEscritos + 1));
            linea.Enlazar(2, faltantes[m_faltantesEscritos].linea);
            linea.Enlazar(3, faltantes[m_faltantesEscritos].motivo);
            linea.Ejecutar();
        }
    }
    const bool completa = m_terminada && m_resumen->error.isEmpty();
    Sentencia& cuenta =
        Preparada(m_registro, QStringLiteral("UPDATE Cargas SET Leidas = ?, Guardadas = ?, "
                                             "Faltantes = ?, Estado = ?, Mensaje = ? WHERE "
                                             "IdCarga = ? AND Estado <> 'deshecha' RETURNING "
                                             "IdCarga"));
    cuenta.Enlazar(0, m_resumen->leidas);
    cuenta.Enlazar(1, m_resumen->guardadas);
    cuenta.Enlazar(2, qint64(faltantes.size()));
    cuenta.Enlazar(3, completa ? QStringLiteral("completa") : QStringLiteral("detenida"));
    if (m_resumen->error.isEmpty())
        cuenta.EnlazarNulo(4);
    else
        cuenta.Enlazar(4, m_resumen->error);
    cuenta.Enlazar(5, m_resumen->idCarga);
    // Undone from another workstation between two groups: this group goes, and the load stops.
    if (UnValor(cuenta) < 0)
        throw ErrorOperacion(
            QStringLiteral("La carga %1 se deshizo mientras corría.").arg(m_resumen->idCarga));
}
