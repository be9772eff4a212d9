/*
 * Checks, counts, adds and empties two-month periods through SQL built here, over two parallel
 * pairs of tables: a period table and the table of employee rows tied to it by IdBimestre. A
 * placeholder cannot stand for a table name, so the name is joined into the SQL text, and an
 * assertion holds it to the two names each method accepts. The two methods that write ask for the
 * capture role first, then make the change and its log entry inside one GrupoPropio, confirmed
 * last.
 */
#include "app/Periodos.h"

#include "almacen/GrupoPropio.h"
#include "almacen/TConexion.h"
#include "app/Bitacora.h"
#include "app/Roles.h"
#include "base/ErrorOperacion.h"
#include "datos/VigilanteDatos.h"

#include <QDate>

const QString Periodos::kSinPeriodo = QStringLiteral("Elija o guarde primero un bimestre.");

QStringList Periodos::Nombres()
{
    return {QStringLiteral("1er Bimestre"),  QStringLiteral("2do. Bimestre"),
            QStringLiteral("3er. Bimestre"), QStringLiteral("4to. Bimestre"),
            QStringLiteral("5to. Bimestre"), QStringLiteral("6to. Bimestre")};
}

QString Periodos::Nombre(int bimestre)
{
    // The list counts from 0, so period 1 is at(0) and period 6 is at(5); the range test has to
    // come first because at() does not accept an index outside the list.
    return bimestre >= 1 && bimestre <= 6 ? Nombres().at(bimestre - 1) : QString();
}

QStringList Periodos::Anios(int primero)
{
    QStringList anios;
    // The last year is included: in 2026 a primero of 2024 gives 2024, 2025, 2026 and 2027. A
    // primero later than next year gives an empty list.
    const int ultimo = QDate::currentDate().year() + 1;
    for (int a = primero; a <= ultimo; ++a)
        anios << QString::number(a);
    return anios;
}

void Periodos::Verificar(TConexion& base, const QString& tabla, qint64 idBimestre)
{
    // Only the two period tables are ever named here, never outside text.
    Q_ASSERT(tabla == QLatin1String("Bimestres") || tabla == QLatin1String("BimestresExt"));
    // An identifier of zero or less is refused without asking the database.
    if (idBimestre <= 0 || base.Valor(QStringLiteral("SELECT count(*) FROM ") + tabla +
                                          QStringLiteral(" WHERE IdBimestre = ?"),
                                      {idBimestre})
                                   .toLongLong() == 0)
        throw ErrorOperacion(QStringLiteral("No existe el bimestre ") +
                             QString::number(idBimestre) + QLatin1Char('.'));
}

qint64 Periodos::ContarFilas(TConexion& base, const QString& tabla, qint64 idBimestre)
{
    Q_ASSERT(tabla == QLatin1String("EmpleadosBim") || tabla == QLatin1String("EmpleadosBimExt"));
    return base
        .Valor(QStringLiteral("SELECT count(*) FROM ") + tabla +
                   QStringLiteral(" WHERE IdBimestre = ?"),
               {idBimestre})
        .toLongLong();
}

void Periodos::EliminarFilas(TConexion& base, const QString& tabla, qint64 idBimestre)
{
    Q_ASSERT(tabla == QLatin1String("EmpleadosBim") || tabla == QLatin1String("EmpleadosBimExt"));
    Roles::ExigirCaptura(Roles::kBorrarFilas);
    if (idBimestre <= 0) throw ErrorOperacion(kSinPeriodo);
    GrupoPropio grupo(base);
    // The identifier is written as the decimal digits of a qint64, so it needs no quoting. The
    // result is used as the number of rows deleted.
    const int borradas =
        base.Ejecutar(QStringLiteral("Delete from ") + tabla +
                      QStringLiteral(" where IdBimestre = ") + QString::number(idBimestre));
    // Emptying a period that had no rows leaves no log entry. Otherwise twelve rows deleted from
    // EmpleadosBim are logged on the Bimestres row as the field "filas de EmpleadosBim" going from
    // 12 to 0.
    if (borradas > 0)
        Bitacora::Registrar(base, {CambioFila::Tipo::Cambio,
                                   tabla == QLatin1String("EmpleadosBim")
                                       ? QStringLiteral("Bimestres")
                                       : QStringLiteral("BimestresExt"),
                                   idBimestre,
                                   {QStringLiteral("filas de ") + tabla},
                                   {borradas},
                                   {0}});
    grupo.Confirmar();
}

qint64 Periodos::Agregar(TConexion& base, const QString& tabla, int anio, int bimestre,
                         const QVariant& observaciones)
{
    Q_ASSERT(tabla == QLatin1String("Bimestres") || tabla == QLatin1String("BimestresExt"));
    Roles::ExigirCaptura(Roles::kPeriodos);
    GrupoPropio grupo(base);
    const QVariantList valores{anio, bimestre, observaciones};
    base.Ejecutar(QStringLiteral("INSERT INTO ") + tabla +
                      QStringLiteral(" (Anio, Bimestre, Observaciones) VALUES (?, ?, ?)"),
                  valores);
    // Read straight after the INSERT, because another insert on the same connection could change
    // the last identifier.
    const qint64 id = base.UltimoId();
    // QVariantList(3) is three null values, the "before" side of a new row; it must keep one entry
    // for each column named above it.
    Bitacora::Registrar(base, {CambioFila::Tipo::Alta,
                               tabla,
                               id,
                               {QStringLiteral("Anio"), QStringLiteral("Bimestre"),
                                QStringLiteral("Observaciones")},
                               QVariantList(3),
                               valores});
    grupo.Confirmar();
    return id;
}

QString Periodos::FilasConEmpleado(const TConexion& base, const QString& columnas,
                                   const QString& tabla, const QString& numEmp)
{
    Q_ASSERT(tabla == QLatin1String("EmpleadosBim") || tabla == QLatin1String("EmpleadosBimExt"));
    // The parentheses keep numEmp a single operand, whatever operators it holds, once the dialect
    // puts it inside a larger expression.
    const QString n = QStringLiteral("(") + numEmp + QStringLiteral(")");
    const Dialecto& dialecto = base.Dialecto();
    return dialecto.UnirPrimera({columnas, tabla, QStringLiteral("b.IdBimestre = ?"),
                                 QStringLiteral("Empleados"), QStringLiteral("NumEmp"),
                                 dialecto.CerosIzquierda(n, 10), QStringLiteral("IdEmpleado")});
}
