#include "AlmacenPrueba.h"
#include "LibrosPrueba.h"

#include "almacen/TConexion.h"
#include "anexo/DatosSiri.h"
#include "app/Almacen.h"
#include "app/CopiaAlmacen.h"
#include "app/Sesion.h"
#include "bajas/Bajas.h"
#include "base/ErrorOperacion.h"
#include "caminos/Cargas.h"
#include "extemporaneas/PagosExtemporaneos.h"
#include "voluntarias/AportacionesVoluntarias.h"
#include "xlsx/HojaExcel.h"
#include "xlsx/LibroExcel.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QtTest>
#include <chrono>
#include <thread>

Q_DECLARE_METATYPE(Camino)

// The load register, its change journal and undo, on every road and both engines.
class TstCargas : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    qint64 m_voluntario = 0;
    qint64 m_extemporaneo = 0;

    static QString Curp(int i) { return QStringLiteral("CURP%1").arg(i, 14, 10, QLatin1Char('0')); }

    // n employees with values in every field a load may change, one period of each kind
    // with a row already in it.
    void Llenar(AlmacenPrueba& a, int n)
    {
        TConexion& base = a.Conexion();
        base.IniciarGrupo();
        for (int i = 1; i <= n; ++i)
            a.AgregarEmpleado(QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')), Curp(i),
                              QString(), QStringLiteral("NOMBRE%1").arg(i),
                              QStringLiteral("APELLIDO"));
        base.ConfirmarGrupo();
        a.Ejecutar(QStringLiteral(
            "UPDATE Empleados SET Domicilio = 'ANTES', SueldoRCV = 1.5, DiasCot = '30', "
            "Fecha_nac = '1970-01-01', Elegido = 0, FechaBaja = NULL, MotivoBaja = 7"));
        a.Ejecutar(QStringLiteral("INSERT INTO Bimestres (Anio, Bimestre) VALUES (2024, 1)"));
        m_voluntario =
            a.Valor(QStringLiteral("SELECT max(IdBimestre) FROM Bimestres")).toLongLong();
        a.Ejecutar(QStringLiteral("INSERT INTO BimestresExt (Anio, Bimestre) VALUES (2024, 2)"));
        m_extemporaneo =
            a.Valor(QStringLiteral("SELECT max(IdBimestre) FROM BimestresExt")).toLongLong();
        a.Ejecutar(QStringLiteral("INSERT INTO EmpleadosBim (IdBimestre, NumEmp, Ahorro_ST, CURP) "
                                  "VALUES (?, '0000000001', 5, ?)"),
                   {m_voluntario, Curp(1)});
        a.Ejecutar(QStringLiteral("INSERT INTO EmpleadosBimExt (IdBimestre, NumEmp, DiasCot) "
                                  "VALUES (?, '0000000001', '1')"),
                   {m_extemporaneo});
    }

    // Every row of every table of the office's own, as sums that both engines give alike; the
    // audit log, which is only added to, keeps the load and its undo.
    static QStringList Foto(AlmacenPrueba& a, bool conRegistro = false)
    {
        QStringList foto;
        for (const CopiaAlmacen::Resumen& r : CopiaAlmacen::Resumir(a.Conexion()))
            if ((conRegistro || !r.tabla.startsWith(QLatin1String("Cargas"))) &&
                r.tabla != QLatin1String("Bitacora"))
                foto << QStringLiteral("%1 %2 %3")
                            .arg(r.tabla)
                            .arg(r.filas)
                            .arg(QString::fromLatin1(r.suma));
        return foto;
    }

    // A row of the road's sheet for employee i (0: a CURP nobody has).
    static QVariantList Fila(Camino camino, const QVariant& curp, int i, bool mala = false)
    {
        switch (camino) {
        case Camino::Voluntarias:
            return {curp, mala ? QVariant("mucho") : QVariant(100.0 + i)};
        case Camino::Extemporaneas:
            return {curp,   "60", "0", "0", mala ? QVariant("x") : QVariant(1000.5),
                    200.25, "S",  50.0};
        case Camino::Siri:
            return {curp,
                    QStringLiteral("N%1").arg(i),
                    "AP",
                    QDate(1980, 1, 2),
                    mala ? QVariant("x") : QVariant(9.0),
                    1.0,
                    "M",
                    QStringLiteral("CALLE %1").arg(i),
                    "CENTRO",
                    "CIUDAD",
                    "06000",
                    9.0,
                    1.0,
                    2.0,
                    QDate(2000, 1, 1),
                    QDate(2000, 2, 1),
                    0.0,
                    "60",
                    "0",
                    "0",
                    1234.5,
                    2000.25,
                    1.0,
                    10.5};
        case Camino::Bajas:
            return {curp, QDate(2024, 3, 1), mala ? QVariant("x") : QVariant(2.0)};
        }
        return {};
    }

    static QVariantList Titulos(Camino camino)
    {
        switch (camino) {
        case Camino::Voluntarias:
            return {"CURP", "Importe"};
        case Camino::Extemporaneas:
            return {"CURP",   "DiasCot", "DiasInc",   "DiasAus",
                    "Sueldo", "Fijos",   "AhorroSol", "ImporteSol"};
        case Camino::Siri:
            return {"Curp",         "Nombres",   "Apaterno",     "Fecha_nac", "Entidad_Nac",
                    "EdoCivil",     "Sexo",      "Domicilio",    "Colonia",   "Poblacion",
                    "CodPos",       "Entidad",   "Nombramiento", "RegAfore",  "FechaIngreso",
                    "FechaCot",     "CredFov",   "DiasCot",      "DiasInc",   "DiasAus",
                    "SueldoBasCot", "SueldoRCV", "AhorroSol",    "ImpAhoSol"};
        case Camino::Bajas:
            return {"CURP", "Fecha", "Motivo"};
        }
        return {};
    }

    // Employees desde..hasta, a CURP nobody has, one with blanks at its ends and one too
    // short; with mala, a cell that does not convert after them. Voluntary sheets add a row
    // without an amount.
    QString Libro(Camino camino, int desde, int hasta, bool mala = false)
    {
        static int n = 0;
        QList<QVariantList> filas{Titulos(camino)};
        for (int i = desde; i <= hasta; ++i)
            filas << Fila(camino, Curp(i), i);
        filas << Fila(camino, QStringLiteral("XXXX000000HDFXXX00"), 0)
              << Fila(camino, QString(QStringLiteral(" ") + Curp(desde) + QStringLiteral(" ")), 0)
              << Fila(camino, QStringLiteral("ABC"), 0);
        if (camino == Camino::Voluntarias) filas << QVariantList{Curp(desde), 0.0};
        if (mala) filas << Fila(camino, Curp(desde), desde, true);
        const QString ruta = m_dir.filePath(QStringLiteral("libro%1.xlsx").arg(++n));
        CrearLibro(ruta, {{QStringLiteral("Hoja1"), filas}});
        return ruta;
    }

    // A sheet of employee cambiado with one field other than Libro's (Domicilio, MotivoBaja),
    // and of employee igual with Libro's own values.
    QString Otro(Camino camino, int cambiado, int igual = 0)
    {
        static int n = 0;
        QVariantList fila = Fila(camino, Curp(cambiado), cambiado);
        fila[camino == Camino::Siri ? 7 : 2] =
            camino == Camino::Siri ? QVariant("OTRO DOMICILIO") : QVariant(3.0);
        QList<QVariantList> filas{Titulos(camino), fila};
        if (igual) filas << Fila(camino, Curp(igual), igual);
        const QString ruta = m_dir.filePath(QStringLiteral("otro%1.xlsx").arg(++n));
        CrearLibro(ruta, {{QStringLiteral("Hoja1"), filas}});
        return ruta;
    }

    ResumenCarga Cargar(AlmacenPrueba& a, Camino camino, const QString& ruta, bool simular = false,
                        QStringList* lineas = nullptr, ResumenCarga* parcial = nullptr)
    {
        LibroExcel libro(ruta, LimitesLectura());
        auto hoja = libro.AbrirHoja(QStringLiteral("Hoja1"));
        OpcionesCarga opciones;
        opciones.simular = simular;
        opciones.libro = ruta;
        opciones.parcial = parcial;
        const auto faltante = [&](const QString& l) {
            if (lineas) *lineas << l;
        };
        TConexion& base = a.Conexion();
        switch (camino) {
        case Camino::Voluntarias:
            return AportacionesVoluntarias::Importar(base, m_voluntario, *hoja, faltante, {},
                                                     opciones);
        case Camino::Extemporaneas:
            return PagosExtemporaneos::Importar(base, m_extemporaneo, *hoja, false, faltante, {},
                                                opciones);
        case Camino::Siri:
            return DatosSiri::Importar(base, *hoja, faltante, {}, opciones);
        case Camino::Bajas:
            return Bajas::Importar(base, *hoja, faltante, {}, opciones);
        }
        return {};
    }

    static void Caminos()
    {
        QTest::addColumn<Camino>("camino");
        QTest::newRow("voluntarias") << Camino::Voluntarias;
        QTest::newRow("extemporaneas") << Camino::Extemporaneas;
        QTest::newRow("siri") << Camino::Siri;
        QTest::newRow("bajas") << Camino::Bajas;
    }

    // The roads that update employees.
    static void CaminosEmpleados()
    {
        QTest::addColumn<Camino>("camino");
        QTest::newRow("siri") << Camino::Siri;
        QTest::newRow("bajas") << Camino::Bajas;
    }

    static QString Deshacer(AlmacenPrueba& a, qint64 id)
    {
        try {
            Cargas::Deshacer(a.Conexion(), id);
        } catch (const ErrorOperacion& e) {
            return e.Mensaje();
        }
        return {};
    }

private Q_SLOTS:
    void initTestCase_data() { FilasMotoresYLecturas(); }
    void init()
    {
        SALTAR_SIN_SERVIDOR(MotorPrueba());
        Sesion::FijarRol(Sesion::Rol::Administrador);
        Sesion::FijarQuien(QStringLiteral("prueba"));
    }

    // Undo gives back every row of every table as it was before the load, and is recorded.
    void deshacerDevuelveTodo_data() { Caminos(); }
    void deshacerDevuelveTodo()
    {
        QFETCH(Camino, camino);
        AlmacenPrueba a(MotorPrueba());
        Llenar(a, 4);
        const QString libro = Libro(camino, 1, 3);
        const QStringList antes = Foto(a);
        QStringList lineas;
        const ResumenCarga r = Cargar(a, camino, libro, false, &lineas);
        QVERIFY(Foto(a) != antes);
        QVERIFY(r.idCarga > 0);
        QCOMPARE(r.guardadas, 3);

        const FilaCarga f = Cargas::Leer(a.Conexion(), r.idCarga);
        QCOMPARE(f.estado, EstadoCarga::Completa);
        QCOMPARE(f.camino, camino);
        QCOMPARE(f.quien, QStringLiteral("prueba"));
        QCOMPARE(f.libro, QFileInfo(libro).fileName());
        QCOMPARE(f.hoja, QStringLiteral("Hoja1"));
        QFile archivo(libro);
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        QCOMPARE(
            f.sha256,
            QString::fromLatin1(
                QCryptographicHash::hash(archivo.readAll(), QCryptographicHash::Sha256).toHex()));
        QCOMPARE(f.leidas, r.leidas);
        QCOMPARE(f.guardadas, 3);
        QCOMPARE(f.faltantes, qint64(lineas.size()));
        QCOMPARE(f.periodo, camino == Camino::Voluntarias     ? m_voluntario
                            : camino == Camino::Extemporaneas ? m_extemporaneo
                                                              : 0);
        // The register keeps the lines as the load gave them, each with its reason.
        const QVector<FaltanteCarga> faltantes = Cargas::Faltantes(a.Conexion(), r.idCarga);
        QCOMPARE(faltantes.size(), lineas.size());
        for (qsizetype i = 0; i < faltantes.size(); ++i)
            QCOMPARE(faltantes[i].linea, lineas[i]);

        const int entradas = a.Valor("SELECT count(*) FROM Bitacora").toInt();
        QCOMPARE(Deshacer(a, r.idCarga), QString());
        QCOMPARE(Foto(a), antes);
        // The marks the undo clears are one entry of the log.
        if (camino == Camino::Bajas)
            QCOMPARE(a.Valor("SELECT Campo || ' ' || Despues FROM Bitacora ORDER BY IdBitacora "
                             "DESC LIMIT 1")
                         .toString(),
                     QStringLiteral("Elegido (deshacer la carga %1) 3").arg(r.idCarga));
        QCOMPARE(a.Valor("SELECT count(*) FROM Bitacora").toInt(),
                 entradas + (camino == Camino::Bajas ? 1 : 0));
        QCOMPARE(Cargas::Leer(a.Conexion(), r.idCarga).estado, EstadoCarga::Deshecha);
        QCOMPARE(Cargas::Leer(a.Conexion(), r.idCarga).deshizo, QStringLiteral("prueba"));
        QVERIFY(Deshacer(a, r.idCarga).contains(QStringLiteral("ya se deshizo")));
        QVERIFY(Deshacer(a, 999).contains(QStringLiteral("No hay una carga con el número 999")));
    }

    // A preview reads and looks up as the load does, tells the same, and writes nothing.
    void simularNoEscribe_data() { Caminos(); }
    void simularNoEscribe()
    {
        QFETCH(Camino, camino);
        AlmacenPrueba a(MotorPrueba());
        Llenar(a, 4);
        const QString libro = Libro(camino, 1, 3);
        const QStringList antes = Foto(a, true);
        // The file and its log, as they stand.
        const auto bytes = [&] {
            QByteArray todo;
            for (const QString& r : QStringList{a.Ruta(), a.Ruta() + QStringLiteral("-wal")}) {
                QFile f(r);
                todo += f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("-");
            }
            return todo;
        };
        const QByteArray archivo = a.EsPostgres() ? QByteArray() : bytes();
        QStringList vistas;
        const ResumenCarga s = Cargar(a, camino, libro, true, &vistas);
        QCOMPARE(Foto(a, true), antes);
        if (!a.EsPostgres()) QVERIFY(bytes() == archivo);
        QVERIFY(s.simulada);
        QCOMPARE(s.idCarga, 0);
        QCOMPARE(s.guardadas, 3);
        const bool voluntaria = camino == Camino::Voluntarias;
        QCOMPARE(s.leidas, voluntaria ? 7 : 6);
        QCOMPARE(s.Omitidas(), voluntaria ? 1 : 0);
        if (voluntaria)
            QCOMPARE(s.omitidas[0].motivo, QStringLiteral("importe vacío, en cero o negativo"));
        // The reasons: nobody has it, blanks at its ends, the wrong length.
        QCOMPARE(s.faltantes.size(), 3);
        QCOMPARE(s.faltantes[0].motivo, QStringLiteral("ningún empleado tiene esta CURP"));
        QCOMPARE(s.faltantes[1].motivo,
                 QStringLiteral("la CURP tiene espacios al principio o al final"));
        QCOMPARE(s.faltantes[2].motivo,
                 QStringLiteral("la CURP tiene 3 caracteres y debe tener 18"));
        if (voluntaria) {
            QCOMPARE(s.totales.size(), 1);
            QCOMPARE(s.totales[0].columna, QStringLiteral("Ahorro_ST"));
            QCOMPARE(s.totales[0].suma, 101.0 + 102.0 + 103.0);
        }
        if (camino == Camino::Siri) QCOMPARE(s.totales[1].suma, 3 * 2000.25);
        QVERIFY(s.Linea().startsWith(QStringLiteral("Simulación: ")));

        // The real load then does and tells what the preview said.
        QStringList lineas;
        const ResumenCarga r = Cargar(a, camino, libro, false, &lineas);
        QCOMPARE(lineas, vistas);
        QCOMPARE(r.guardadas, s.guardadas);
        QCOMPARE(r.leidas, s.leidas);
        QCOMPARE(r.faltantes.size(), s.faltantes.size());
        QCOMPARE(r.totales.size(), s.totales.size());
        for (qsizetype i = 0; i < r.totales.size(); ++i)
            QCOMPARE(r.totales[i].suma, s.totales[i].suma);
    }

    // A load stopped by a cell that does not convert, after more than one group: it is
    // recorded with what stayed, and undo takes that back too. The preview stops alike.
    void detenidaPorError_data() { Caminos(); }
    void detenidaPorError()
    {
        QFETCH(Camino, camino);
        AlmacenPrueba a(MotorPrueba());
        Llenar(a, 1200);
        const QString libro = Libro(camino, 1, 1200, true);
        const QStringList antes = Foto(a);
        ResumenCarga vista;
        QString error;
        try {
            Cargar(a, camino, libro, true, nullptr, &vista);
        } catch (const ErrorOperacion& e) {
            error = e.Mensaje();
        }
        QVERIFY(error.contains(QStringLiteral("no se escribió nada")));
        QCOMPARE(vista.guardadas, 1200);
        QCOMPARE(Foto(a), antes);
        QVERIFY(Cargas::Listar(a.Conexion()).isEmpty());

        ResumenCarga parcial;
        QVERIFY_THROWS_EXCEPTION(ErrorOperacion,
                                 Cargar(a, camino, libro, false, nullptr, &parcial));
        QVERIFY(!parcial.error.isEmpty());
        const FilaCarga f = Cargas::Leer(a.Conexion(), parcial.idCarga);
        QCOMPARE(f.estado, EstadoCarga::Detenida);
        QCOMPARE(f.guardadas, 1200);
        QCOMPARE(f.mensaje, parcial.error);
        QCOMPARE(Deshacer(a, f.id), QString());
        QCOMPARE(Foto(a), antes);
    }

    // A later load or edit of the same rows refuses the undo, naming it; undoing the later
    // load first, or putting the edit back, lets it through.
    void rechazoPorCambioPosterior_data() { Caminos(); }
    void rechazoPorCambioPosterior()
    {
        QFETCH(Camino, camino);
        AlmacenPrueba a(MotorPrueba());
        Llenar(a, 4);
        const QStringList antes = Foto(a);
        const ResumenCarga primera = Cargar(a, camino, Libro(camino, 1, 2));
        const bool inserta = camino == Camino::Voluntarias || camino == Camino::Extemporaneas;
        // A load of the other rows does not stand in the way.
        if (!inserta) {
            const QStringList tras = Foto(a);
            const ResumenCarga otra = Cargar(a, camino, Libro(camino, 3, 4));
            QCOMPARE(Deshacer(a, otra.idCarga), QString());
            QCOMPARE(Foto(a), tras);
        }

        // An edit of a field the load set.
        const QString editar =
            camino == Camino::Voluntarias ? QStringLiteral("UPDATE EmpleadosBim SET Ahorro_ST = %1 "
                                                           "WHERE CURP = '%2'")
            : camino == Camino::Extemporaneas
                ? QStringLiteral("UPDATE EmpleadosBimExt SET SueldoBas = %1 WHERE NumEmp = "
                                 "'0000000002' AND '%2' <> ''")
            : camino == Camino::Siri
                ? QStringLiteral("UPDATE Empleados SET SueldoRCV = %1 WHERE Curp = '%2'")
                : QStringLiteral("UPDATE Empleados SET MotivoBaja = %1 WHERE Curp = '%2'");
        const QString actual = camino == Camino::Voluntarias     ? QStringLiteral("102")
                               : camino == Camino::Extemporaneas ? QStringLiteral("1000.5")
                               : camino == Camino::Siri          ? QStringLiteral("2000.25")
                                                                 : QStringLiteral("2");
        a.Ejecutar(editar.arg(QStringLiteral("1"), Curp(2)));
        const QString porEdicion = Deshacer(a, primera.idCarga);
        QVERIFY2(porEdicion.startsWith(
                     QStringLiteral("No se puede deshacer la carga %1").arg(primera.idCarga)),
                 qPrintable(porEdicion));
        if (!inserta) {
            QVERIFY2(porEdicion.contains(camino == Camino::Siri ? QStringLiteral("SueldoRCV")
                                                                : QStringLiteral("MotivoBaja")),
                     qPrintable(porEdicion));
            QVERIFY2(porEdicion.contains(Curp(2)), qPrintable(porEdicion));
        }
        a.Ejecutar(editar.arg(actual, Curp(2)));

        // A later load over the same rows: the same values change nothing, and stand in no
        // one's way; other values do.
        if (!inserta) {
            const QStringList tras = Foto(a);
            const ResumenCarga igual = Cargar(a, camino, Libro(camino, 2, 2));
            QCOMPARE(Foto(a), tras);
            QCOMPARE(Deshacer(a, igual.idCarga), QString());
        }
        const ResumenCarga segunda =
            Cargar(a, camino, inserta ? Libro(camino, 2, 2) : Otro(camino, 2));
        const QString porCarga = Deshacer(a, primera.idCarga);
        if (inserta) {
            // Inserting loads never touch another's rows.
            QCOMPARE(porCarga, QString());
            QCOMPARE(Deshacer(a, segunda.idCarga), QString());
        } else {
            QVERIFY2(porCarga.contains(QStringLiteral("la carga %1 (").arg(segunda.idCarga)),
                     qPrintable(porCarga));
            QVERIFY2(porCarga.contains(
                         QStringLiteral("Deshaga primero la carga %1").arg(segunda.idCarga)),
                     qPrintable(porCarga));
            QCOMPARE(Cargas::Leer(a.Conexion(), primera.idCarga).estado, EstadoCarga::Completa);
            QCOMPARE(Deshacer(a, segunda.idCarga), QString());
            QCOMPARE(Deshacer(a, primera.idCarga), QString());
        }
        QCOMPARE(Foto(a), antes);
    }

    // A load that changes some fields of an employee journals those alone: a later edit of
    // another field does not stand in the way of its undo, a later edit of one of them does.
    void cambiosParciales_data() { CaminosEmpleados(); }
    void cambiosParciales()
    {
        QFETCH(Camino, camino);
        AlmacenPrueba a(MotorPrueba());
        Llenar(a, 2);
        Cargar(a, camino, Libro(camino, 1, 2));
        const QString cambiado =
            camino == Camino::Siri ? QStringLiteral("Domicilio") : QStringLiteral("MotivoBaja");
        const QString otro =
            camino == Camino::Siri ? QStringLiteral("SueldoRCV") : QStringLiteral("FechaBaja");
        const QString editar = QStringLiteral("UPDATE Empleados SET %1 = ? WHERE Curp = ?");
        for (const bool delCambiado : {false, true}) {
            const QStringList antes = Foto(a);
            // Employee 2 is named again with the values it has.
            const ResumenCarga r = Cargar(a, camino, Otro(camino, 1, 2));
            QCOMPARE(r.guardadas, qint64(2));
            // Only employee 1 changed: the journal has no row of employee 2, which keeps its
            // values.
            const QVariant empleado2 = a.Valor(QStringLiteral("SELECT %1 FROM Empleados WHERE "
                                                              "Curp = ?")
                                                   .arg(cambiado),
                                               {Curp(2)});
            QCOMPARE(a.Valor(QStringLiteral("SELECT count(*) FROM CargasEmpleados WHERE IdCarga = "
                                            "?"),
                             {r.idCarga})
                         .toLongLong(),
                     qint64(1));
            QCOMPARE(a.Valor(QStringLiteral("SELECT j.IdEmpleado FROM CargasEmpleados j JOIN "
                                            "Empleados e ON e.IdEmpleado = j.IdEmpleado WHERE "
                                            "j.IdCarga = ? AND e.Curp = ?"),
                             {r.idCarga, Curp(1)})
                         .toLongLong(),
                     qint64(1));
            QCOMPARE(
                a.Valor(QStringLiteral("SELECT %1 FROM Empleados WHERE Curp = ?").arg(cambiado),
                        {Curp(2)}),
                empleado2);
            const QString campo = delCambiado ? cambiado : otro;
            const QString leer =
                QStringLiteral("SELECT %1 FROM Empleados WHERE Curp = ?").arg(campo);
            const QVariant dejado = a.Valor(leer, {Curp(1)});
            const QVariant nuevo = camino == Camino::Siri
                                       ? (delCambiado ? QVariant("OTRA") : QVariant(3.25))
                                       : (delCambiado ? QVariant(5) : QVariant("2024-05-05"));
            a.Ejecutar(editar.arg(campo), {nuevo, Curp(1)});
            const QString rechazo = Deshacer(a, r.idCarga);
            if (!delCambiado) {
                QCOMPARE(rechazo, QString());
                // Every other field as before the load, the edit kept.
                a.Ejecutar(editar.arg(campo), {dejado, Curp(1)});
                QCOMPARE(Foto(a), antes);
                continue;
            }
            QVERIFY2(rechazo.contains(Curp(1)) && rechazo.contains(campo), qPrintable(rechazo));
            a.Ejecutar(editar.arg(campo), {dejado, Curp(1)});
            QCOMPARE(Deshacer(a, r.idCarga), QString());
            QCOMPARE(Foto(a), antes);
        }
    }

    // A load over more employees than one group, one journal statement and one slice of it
    // hold, some named twice (in one group, with other values the second time, and in two
    // groups): undo gives back every employee as before the load, refused while one of them
    // is changed since.
    void muchosEmpleados_data() { CaminosEmpleados(); }
    void muchosEmpleados()
    {
        QFETCH(Camino, camino);
        constexpr int kEmpleados = 2600;
        AlmacenPrueba a(MotorPrueba());
        Llenar(a, kEmpleados + 1);
        const auto empleados = [&] {
            for (const CopiaAlmacen::Resumen& r : CopiaAlmacen::Resumir(a.Conexion()))
                if (r.tabla == QLatin1String("Empleados")) return QString::fromLatin1(r.suma);
            return QString();
        };
        const QString antes = empleados();
        QList<QVariantList> filas{Titulos(camino)};
        filas << Fila(camino, Curp(3), 3) << Fila(camino, Curp(3), 9003);
        for (int i = kEmpleados; i >= 1; --i)
            filas << Fila(camino, Curp(i), i);
        filas << Fila(camino, Curp(7), 9007);
        const QString ruta = m_dir.filePath(QStringLiteral("muchos.xlsx"));
        CrearLibro(ruta, {{QStringLiteral("Hoja1"), filas}});
        const ResumenCarga r = Cargar(a, camino, ruta);
        QCOMPARE(r.guardadas, qint64(kEmpleados + 3));
        // Each update that changes an employee is journaled: employee 3 is named three times,
        // in two groups (a termination names the same date and reason again: once).
        QCOMPARE(a.Valor(QStringLiteral("SELECT count(*) FROM CargasEmpleados j JOIN Empleados e "
                                        "ON e.IdEmpleado = j.IdEmpleado WHERE j.IdCarga = ? AND "
                                        "e.Curp = ?"),
                         {r.idCarga, Curp(3)})
                     .toLongLong(),
                 qint64(camino == Camino::Siri ? 3 : 1));
        // Each employee is left with its last row's values.
        if (camino == Camino::Siri)
            for (const auto& [i, domicilio] : {std::pair{3, "CALLE 3"}, {7, "CALLE 9007"}})
                QCOMPARE(a.Valor(QStringLiteral("SELECT Domicilio FROM Empleados WHERE Curp = ?"),
                                 {Curp(i)})
                             .toString(),
                         QString::fromLatin1(domicilio));
        const QString campo =
            camino == Camino::Siri ? QStringLiteral("Domicilio") : QStringLiteral("MotivoBaja");
        const QString leer = QStringLiteral("SELECT %1 FROM Empleados WHERE Curp = ?").arg(campo);
        const QString cambiar =
            QStringLiteral("UPDATE Empleados SET %1 = ? WHERE Curp = ?").arg(campo);
        const QVariant dejado = a.Valor(leer, {Curp(2000)});
        a.Ejecutar(cambiar, {camino == Camino::Siri ? QVariant("OTRA") : QVariant(5), Curp(2000)});
        const QString rechazo = Deshacer(a, r.idCarga);
        QVERIFY2(rechazo.contains(Curp(2000)) && rechazo.contains(campo), qPrintable(rechazo));
        a.Ejecutar(cambiar, {dejado, Curp(2000)});
        QCOMPARE(Deshacer(a, r.idCarga), QString());
        QCOMPARE(empleados(), antes);
    }

    // An edit another connection makes while a load runs is not the load's: the journal
    // keeps what the load changed alone, and the edit stands in the way of its undo until it
    // is put back.
    void edicionDuranteCarga_data() { CaminosEmpleados(); }
    void edicionDuranteCarga()
    {
        QFETCH(Camino, camino);
        constexpr int kEmpleados = 3000;
        AlmacenPrueba a(MotorPrueba());
        Llenar(a, kEmpleados);
        const QStringList antes = Foto(a);
        const QString campo =
            camino == Camino::Siri ? QStringLiteral("SueldoRCV") : QStringLiteral("MotivoBaja");
        const QString editar =
            QStringLiteral("UPDATE Empleados SET %1 = ? WHERE Curp = ?").arg(campo);
        // Employee 1 is in the load's first group: edited once that group is committed, while
        // the load writes the next ones.
        QString error;
        std::thread otra([&] {
            try {
                TConexion base(QStringLiteral("otra-conexion"));
                Almacen::Abrir(base, a.Ruta());
                QElapsedTimer reloj;
                reloj.start();
                while (base.Valor(QStringLiteral("SELECT count(*) FROM Cargas WHERE Guardadas > 0"))
                               .toLongLong() == 0 &&
                       reloj.elapsed() < 60000)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                base.Ejecutar(editar, {7, Curp(1)});
            } catch (const ErrorOperacion& e) {
                error = e.Mensaje();
            }
        });
        ResumenCarga r;
        try {
            r = Cargar(a, camino, Libro(camino, 1, kEmpleados));
        } catch (const ErrorOperacion& e) {
            error = e.Mensaje();
        }
        otra.join();
        QCOMPARE(error, QString());
        QCOMPARE(r.guardadas, qint64(kEmpleados));
        QCOMPARE(
            a.Valor(QStringLiteral("SELECT %1 FROM Empleados WHERE Curp = ?").arg(campo), {Curp(1)})
                .toInt(),
            7);
        // One row for each employee, as the load left it.
        QCOMPARE(a.Valor(QStringLiteral("SELECT count(*) FROM CargasEmpleados")).toLongLong(),
                 qint64(kEmpleados));
        QCOMPARE(a.Valor(QStringLiteral("SELECT count(*) FROM CargasEmpleados WHERE IdCarga = ? "
                                        "AND Despues_%1 = ?")
                             .arg(campo),
                         {r.idCarga, camino == Camino::Siri ? QVariant(2000.25) : QVariant(2)})
                     .toLongLong(),
                 qint64(kEmpleados));
        const QString rechazo = Deshacer(a, r.idCarga);
        QVERIFY2(rechazo.contains(Curp(1)) && rechazo.contains(campo), qPrintable(rechazo));
        a.Ejecutar(editar, {camino == Camino::Siri ? QVariant(2000.25) : QVariant(2), Curp(1)});
        QCOMPARE(Deshacer(a, r.idCarga), QString());
        QCOMPARE(Foto(a), antes);
    }

    // With loads recorded (one undone), sqlite3's .dump and Python's iterdump() read the
    // whole file, the search index and the register included.
    void volcado()
    {
        if (MotorPrueba() != QLatin1String(kSqlite)) QSKIP("Sólo el archivo se vuelca");
        AlmacenPrueba a;
        Llenar(a, 4);
        for (Camino c : {Camino::Voluntarias, Camino::Extemporaneas, Camino::Siri, Camino::Bajas})
            Cargar(a, c, Libro(c, 1, 3));
        QCOMPARE(Deshacer(a, 3), QString());
        a.Conexion().Cerrar();
        QProcess python;
        python.start(QStringLiteral("python3"), {QStringLiteral("-c"),
                                                 QStringLiteral("import sqlite3, sys\n"
                                                                "c = sqlite3.connect(sys.argv[1])\n"
                                                                "print('\\n'.join(c.iterdump()))"),
                                                 a.Ruta()});
        QVERIFY(python.waitForFinished(60000));
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
        const QByteArray volcado = python.readAllStandardOutput();
        QVERIFY(volcado.contains("INSERT INTO \"CargasEmpleados\""));
        QVERIFY(volcado.contains("INSERT INTO \"CargasFaltantes\""));
        QVERIFY(volcado.contains("'deshecha'"));
        QVERIFY(volcado.contains("EmpleadosBusqueda"));

        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), {a.Ruta(), QStringLiteral(".dump")});
        if (!sqlite.waitForStarted()) QSKIP("Sin el programa sqlite3");
        QVERIFY(sqlite.waitForFinished(60000));
        QCOMPARE(sqlite.exitCode(), 0);
        const QByteArray salida = sqlite.readAllStandardOutput();
        QVERIFY(salida.contains("INSERT INTO CargasFilas"));
        QVERIFY(salida.trimmed().endsWith("COMMIT;"));
    }

    // Loads and undo need administrador or capturista; a preview anyone may run.
    void rolConsulta()
    {
        AlmacenPrueba a(MotorPrueba());
        Llenar(a, 2);
        const QString libro = Libro(Camino::Voluntarias, 1, 2);
        const ResumenCarga hecha = Cargar(a, Camino::Voluntarias, libro);
        const QStringList antes = Foto(a, true);
        Sesion::FijarRol(Sesion::Rol::Consulta);
        QCOMPARE(Cargar(a, Camino::Voluntarias, libro, true).guardadas, 2);
        QVERIFY_THROWS_EXCEPTION(ErrorOperacion, Cargar(a, Camino::Voluntarias, libro));
        QVERIFY(!Deshacer(a, hecha.idCarga).isEmpty());
        QCOMPARE(Foto(a, true), antes);
        Sesion::FijarRol(Sesion::Rol::Capturista);
        QCOMPARE(Deshacer(a, hecha.idCarga), QString());
    }
};

QTEST_GUILESS_MAIN(TstCargas)
#include "tst_cargas.moc"
