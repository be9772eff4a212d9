#include "caminos/Cargas.h"

#include "almacen/Dialecto.h"
#include "almacen/Sentencia.h"
#include "almacen/TConexion.h"
#include "app/Bitacora.h"
#include "app/Roles.h"
#include "app/Sesion.h"
#include "base/ErrorOperacion.h"
#include "caminos/DiarioCargas.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <optional>

QString Cargas::Nombre(Camino camino)
{
    switch (camino) {
    case Camino::Voluntarias:
        return QStringLiteral("voluntarias");
    case Camino::Extemporaneas:
        return QStringLiteral("extemporaneas");
    case Camino::Siri:
        return QStringLiteral("siri");
    case Camino::Bajas:
        return QStringLiteral("bajas");
    }
    return QString();
}

QString Cargas::Nombre(EstadoCarga estado)
{
    switch (estado) {
    case EstadoCarga::Completa:
        return QStringLiteral("completa");
    case EstadoCarga::Detenida:
        return QStringLiteral("detenida");
    case EstadoCarga::Deshecha:
        return QStringLiteral("deshecha");
    }
    return QString();
}

qint64 ResumenCarga::Omitidas() const
{
    qint64 n = 0;
    for (const OmitidasCarga& o : omitidas)
        n += o.filas;
    return n;
}

QString ResumenCarga::Linea() const
{
    const bool inserta = camino == Camino::Voluntarias || camino == Camino::Extemporaneas;
    QStringList partes;
    partes << QStringLiteral("%1 %2 %3")
                  .arg(leidas)
                  .arg(leidas == 1 ? QStringLiteral("registro") : QStringLiteral("registros"))
                  .arg(leidas == 1 ? QStringLiteral("leído") : QStringLiteral("leídos"));
    const QString cosa =
        inserta ? (guardadas == 1 ? QStringLiteral("fila") : QStringLiteral("filas"))
                : (guardadas == 1 ? QStringLiteral("empleado") : QStringLiteral("empleados"));
    if (simulada)
        partes << QStringLiteral("se %1 %2 %3")
                      .arg(inserta ? (guardadas == 1 ? QStringLiteral("guardaría")
                                                     : QStringLiteral("guardarían"))
                                   : (guardadas == 1 ? QStringLiteral("actualizaría")
                                                     : QStringLiteral("actualizarían")))
                      .arg(guardadas)
                      .arg(cosa);
    else
        partes << QStringLiteral("%1 %2 %3")
                      .arg(guardadas)
                      .arg(cosa)
                      .arg(inserta ? (guardadas == 1 ? QStringLiteral("guardada")
                                                     : QStringLiteral("guardadas"))
                                   : (guardadas == 1 ? QStringLiteral("actualizado")
                                                     : QStringLiteral("actualizados")));
    for (const OmitidasCarga& o : omitidas)
        partes << QStringLiteral("%1 %2 (%3)")
                      .arg(o.filas)
                      .arg(o.filas == 1 ? QStringLiteral("omitida") : QStringLiteral("omitidas"))
                      .arg(o.motivo);
    partes << QStringLiteral("%1 %2")
                  .arg(faltantes.size())
                  .arg(faltantes.size() == 1 ? QStringLiteral("faltante")
                                             : QStringLiteral("faltantes"));
    for (const TotalCarga& t : totales)
        partes << QStringLiteral("total de %1: %2").arg(t.columna, QString::number(t.suma, 'f', 2));
    QString linea =
        (simulada ? QStringLiteral("Simulación: ") : QStringLiteral("Carga %1: ").arg(idCarga)) +
        partes.join(QStringLiteral("; ")) + QLatin1Char('.');
    if (!error.isEmpty()) linea += QStringLiteral(" Se detuvo por un error.");
    if (simulada) linea += QStringLiteral(" No se escribió nada.");
    return linea;
}

namespace
{

Camino CaminoDe(const QString& nombre)
{
    for (Camino c : {Camino::Voluntarias, Camino::Extemporaneas, Camino::Siri, Camino::Bajas})
        if (Cargas::Nombre(c) == nombre) return c;
    throw ErrorOperacion(QStringLiteral("El registro de cargas nombra una carga desconocida: ") +
                         nombre);
}

EstadoCarga EstadoDe(const QString& nombre)
{
    for (EstadoCarga e : {EstadoCarga::Completa, EstadoCarga::Detenida, EstadoCarga::Deshecha})
        if (Cargas::Nombre(e) == nombre) return e;
    return EstadoCarga::Detenida;
}

QDateTime FechaDe(const QString& texto)
{
    return QDateTime::fromString(texto, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

const QString kColumnasCarga = QStringLiteral(
    "IdCarga, Fecha, Quien, Orden, Periodo, Libro, Sha256, Hoja, Leidas, Guardadas, Faltantes, "
    "Estado, Mensaje, Deshecha, Deshizo, Campos");

FilaCarga LeerFila(const Sentencia& q)
{
    FilaCarga f;
    f.id = q.Entero(0);
    f.fecha = FechaDe(q.Texto(1));
    f.quien = q.Texto(2);
    f.camino = CaminoDe(q.Texto(3));
    f.periodo = q.EsNulo(4) ? 0 : q.Entero(4);
    f.libro = q.Texto(5);
    f.sha256 = q.Texto(6);
    f.hoja = q.Texto(7);
    f.leidas = q.Entero(8);
    f.guardadas = q.Entero(9);
    f.faltantes = q.Entero(10);
    f.estado = EstadoDe(q.Texto(11));
    f.mensaje = q.Texto(12);
    f.deshecha = q.EsNulo(13) ? QDateTime() : FechaDe(q.Texto(13));
    f.deshizo = q.Texto(14);
    return f;
}

QString Ahora()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// "la carga 9 (siri, 2027-01-03 10:12:00, de cli:ana, libro SIRI.xlsx)"
QString Describir(TConexion& base, qint64 id)
{
    const FilaCarga f = Cargas::Leer(base, id);
    QString texto = QStringLiteral("la carga %1 (%2, %3, de %4")
                        .arg(id)
                        .arg(Cargas::Nombre(f.camino),
                             f.fecha.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), f.quien);
    if (!f.libro.isEmpty()) texto += QStringLiteral(", libro ") + f.libro;
    return texto + QLatin1Char(')');
}

// The first value of a query, run to its end; -1 for a null or no row.
qint64 Primero(Sentencia& q)
{
    qint64 valor = -1;
    bool primera = true;
    while (q.Siguiente()) {
        if (primera && !q.EsNulo(0)) valor = q.Entero(0);
        primera = false;
    }
    return valor;
}

[[noreturn]] void Rechazar(qint64 id, const QString& porque)
{
    throw ErrorOperacion(
        QStringLiteral("No se puede deshacer la carga %1: %2").arg(id).arg(porque));
}

void RechazarPorPosterior(TConexion& base, qint64 id, qint64 posterior)
{
    if (posterior < 0) return;
    Rechazar(id, QStringLiteral("%1 cambió después las mismas filas. Deshaga primero la carga %2.")
                     .arg(Describir(base, posterior))
                     .arg(posterior));
}

// The rows the load inserted go, unless a later load or edit changed them.
void QuitarInsertadas(TConexion& base, qint64 id, const QString& campos)
{
    const QStringList columnas = campos.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    Sentencia posterior(
        base, QStringLiteral("SELECT max(g.IdCarga) FROM CargasFilas f JOIN CargasFilas g ON "
                             "g.Tabla = f.Tabla AND g.Desde <= f.Hasta AND g.Hasta >= f.Desde AND "
                             "g.IdCarga > f.IdCarga JOIN Cargas c ON c.IdCarga = g.IdCarga WHERE "
                             "f.IdCarga = ? AND c.Estado <> 'deshecha'"));
    posterior.Enlazar(0, id);
    RechazarPorPosterior(base, id, Primero(posterior));

    struct Tramo {
        QString tabla;
        qint64 desde, hasta;
        QByteArray huella;
    };
    QVector<Tramo> tramos;
    Sentencia q(base, QStringLiteral("SELECT Tabla, Desde, Hasta, Huella FROM CargasFilas WHERE "
                                     "IdCarga = ? ORDER BY Desde"));
    q.Enlazar(0, id);
    while (q.Siguiente())
        tramos.push_back({q.Texto(0), q.Entero(1), q.Entero(2), q.Texto(3).toLatin1()});
    for (const Tramo& t : tramos) {
        DiarioCargas::ExigirColumnas(base, t.tabla, columnas);
        qint64 filas = 0;
        const QByteArray ahora =
            DiarioCargas::Huella(base, t.tabla, columnas, t.desde, t.hasta, filas);
        if (filas != t.hasta - t.desde + 1 || ahora != t.huella)
            Rechazar(id, QStringLiteral("filas que guardó en %1 (de la %2 a la %3) se cambiaron "
                                        "o se borraron después de la carga.")
                             .arg(t.tabla)
                             .arg(t.desde)
                             .arg(t.hasta));
    }
    for (const Tramo& t : tramos) {
        Sentencia quitar(base, QStringLiteral("DELETE FROM %1 WHERE rowid BETWEEN ? AND ?")
                                   .arg(IdentificadorSql(t.tabla)));
        quitar.Enlazar(0, t.desde);
        quitar.Enlazar(1, t.hasta);
        quitar.Ejecutar();
    }
}

// The fields the load set get back the values they had before its first change of each
// employee, unless a later load or edit changed them after its last.
void RestaurarEmpleados(TConexion& base, qint64 id, const FilaCarga& carga, const QString& campos)
{
    QStringList lista = campos.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (lista.isEmpty()) return;
    for (const QString& c : lista)
        if (DiarioCargas::TipoPg(c).isEmpty())
            throw ErrorOperacion(
                QStringLiteral("El registro de cargas nombra un campo desconocido: ") + c);

    // The journal has no index by load: its rows after the load's start are read by Numero.
    Sentencia inicio(base, QStringLiteral("SELECT Diario FROM Cargas WHERE IdCarga = ?"));
    inicio.Enlazar(0, id);
    const qint64 desde = std::max<qint64>(Primero(inicio), 0);
    // A later load of the same road that changed one of the fields this one changed, of the
    // same employee.
    QStringList mismos;
    for (const QString& c : lista)
        mismos << QStringLiteral("((j.Cambios & %1) <> 0 AND j.IdEmpleado IN (SELECT IdEmpleado "
                                 "FROM CargasEmpleados WHERE Numero > ?1 AND IdCarga = ?2 AND "
                                 "(Cambios & %1) <> 0))")
                      .arg(DiarioCargas::Bit(c));
    Sentencia posterior(
        base, QStringLiteral("SELECT max(j.IdCarga) FROM CargasEmpleados j JOIN Cargas c ON "
                             "c.IdCarga = j.IdCarga WHERE j.Numero > ?1 AND j.IdCarga > ?2 AND "
                             "c.Estado <> 'deshecha' AND c.Orden = ?3 AND (%1)")
                  .arg(mismos.join(QStringLiteral(" OR "))));
    posterior.Enlazar(0, desde);
    posterior.Enlazar(1, id);
    posterior.Enlazar(2, Cargas::Nombre(carga.camino));
    RechazarPorPosterior(base, id, Primero(posterior));

    // Each field on its own: the journal keeps it only in the rows that changed it (Cambios).
    const auto ultima = [&](const char* cual, qint64 bit) {
        return QStringLiteral("(SELECT IdEmpleado, %1(Numero) AS n FROM CargasEmpleados WHERE "
                              "Numero > ?1 AND IdCarga = ?2 AND (Cambios & %2) <> 0 GROUP BY "
                              "IdEmpleado) u JOIN CargasEmpleados j ON j.Numero = u.n")
            .arg(QLatin1String(cual))
            .arg(bit);
    };
    // The first employee a later change reached, and its first field in the load's order.
    qint64 primero = -1;
    QString porque;
    for (const QString& c : lista) {
        const qint64 bit = DiarioCargas::Bit(c);
        Sentencia cambio(base, QStringLiteral("SELECT u.IdEmpleado, e.IdEmpleado, e.Curp FROM %1 "
                                              "LEFT JOIN Empleados e ON e.IdEmpleado = "
                                              "u.IdEmpleado WHERE e.IdEmpleado IS NULL OR NOT "
                                              "(%2) ORDER BY u.IdEmpleado LIMIT 1")
                                   .arg(ultima("max", bit), base.Dialecto().IgualesONulos(
                                                                QStringLiteral("e.") + c,
                                                                QStringLiteral("j.Despues_") + c)));
        cambio.Enlazar(0, desde);
        cambio.Enlazar(1, id);
        while (cambio.Siguiente()) {
            const qint64 empleado = cambio.Entero(0);
            if (primero >= 0 && empleado >= primero) continue;
            primero = empleado;
            porque =
                cambio.EsNulo(1)
                    ? QStringLiteral("el empleado %1 se borró después de la carga.").arg(empleado)
                    : QStringLiteral("después de la carga cambió %1 del empleado %2 (CURP "
                                     "%3).")
                          .arg(c)
                          .arg(empleado)
                          .arg(cambio.Texto(2));
        }
    }
    if (!porque.isEmpty()) Rechazar(id, porque);

    for (const QString& c : lista) {
        Sentencia restaurar(base, QStringLiteral("UPDATE Empleados SET %1 = j.Antes_%1 FROM %2 "
                                                 "WHERE Empleados.IdEmpleado = u.IdEmpleado")
                                      .arg(c, ultima("min", DiarioCargas::Bit(c))));
        restaurar.Enlazar(0, desde);
        restaurar.Enlazar(1, id);
        restaurar.Ejecutar();
    }
}

} // namespace

QVector<FilaCarga> Cargas::Listar(TConexion& conexion)
{
    QVector<FilaCarga> filas;
    Sentencia q(conexion,
                QStringLiteral("SELECT %1 FROM Cargas ORDER BY IdCarga").arg(kColumnasCarga));
    while (q.Siguiente())
        filas.push_back(LeerFila(q));
    return filas;
}

FilaCarga Cargas::Leer(TConexion& conexion, qint64 id)
{
    Sentencia q(conexion,
                QStringLiteral("SELECT %1 FROM Cargas WHERE IdCarga = ?").arg(kColumnasCarga));
    q.Enlazar(0, id);
    std::optional<FilaCarga> fila;
    while (q.Siguiente())
        if (!fila) fila = LeerFila(q);
    if (!fila) throw ErrorOperacion(QStringLiteral("No hay una carga con el número %1.").arg(id));
    return *fila;
}

QVector<FaltanteCarga> Cargas::Faltantes(TConexion& conexion, qint64 id)
{
    QVector<FaltanteCarga> lineas;
    Sentencia q(conexion, QStringLiteral("SELECT Linea, Motivo FROM CargasFaltantes WHERE IdCarga "
                                         "= ? ORDER BY Numero"));
    q.Enlazar(0, id);
    while (q.Siguiente())
        lineas.push_back({q.Texto(0), q.Texto(1)});
    return lineas;
}

void Cargas::Deshacer(TConexion& conexion, qint64 id)
{
    Roles::ExigirCaptura(Roles::kDeshacerCarga);
    conexion.IniciarGrupo();
    try {
        // On a server no one writes these tables while the undo checks and restores them.
        const QString bloquear = conexion.Dialecto().BloquearEscritores(
            QStringLiteral("Cargas, Empleados, EmpleadosBim, EmpleadosBimExt"));
        if (!bloquear.isEmpty()) Sentencia(conexion, bloquear).Ejecutar();
        const FilaCarga carga = Leer(conexion, id);
        if (carga.estado == EstadoCarga::Deshecha)
            throw ErrorOperacion(
                QStringLiteral("La carga %1 ya se deshizo el %2 (%3).")
                    .arg(id)
                    .arg(carga.deshecha.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                         carga.deshizo));
        Sentencia campos(conexion, QStringLiteral("SELECT Campos FROM Cargas WHERE IdCarga = ?"));
        campos.Enlazar(0, id);
        QString lista;
        while (campos.Siguiente())
            lista = campos.Texto(0);
        if (carga.camino == Camino::Voluntarias || carga.camino == Camino::Extemporaneas) {
            QuitarInsertadas(conexion, id, lista);
        } else {
            // The log keeps the marks the load set (the log is only added to): the marks the
            // undo clears are an entry of their own.
            const qint64 marcas = Bitacora::ContarMarcas(conexion);
            RestaurarEmpleados(conexion, id, carga, lista);
            const qint64 quitadas = marcas - Bitacora::ContarMarcas(conexion);
            if (quitadas != 0)
                Bitacora::Marcas(conexion, QStringLiteral("deshacer la carga %1").arg(id),
                                 quitadas);
        }
        Sentencia marca(conexion, QStringLiteral("UPDATE Cargas SET Estado = 'deshecha', Deshecha "
                                                 "= ?, Deshizo = ? WHERE IdCarga = ?"));
        marca.Enlazar(0, Ahora());
        marca.Enlazar(1, Sesion::Quien());
        marca.Enlazar(2, id);
        marca.Ejecutar();
        conexion.ConfirmarGrupo();
    } catch (...) {
        conexion.DeshacerGrupo();
        throw;
    }
}
