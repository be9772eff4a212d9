#include "AlmacenPrueba.h"
#include "Modal.h"
#include "TituloPrueba.h"

#include "almacen/TConexion.h"
#include "app/Acceso.h"
#include "app/Almacen.h"
#include "app/Claves.h"
#include "app/FiltroEmpleados.h"
#include "app/Uconexion.h"
#include "app/Udm.h"
#include "catalogos/UAcerca.h"
#include "catalogos/UBuscarEmp.h"
#include "catalogos/UEncabezado.h"
#include "catalogos/UPrincipal.h"
#include "catalogos/Ulogin.h"
#include "catalogos/Uusuarios.h"
#include "controles/ControlesDatos.h"
#include "controles/Dialogos.h"
#include "controles/Mensajes.h"
#include "controles/TDBGrid.h"
#include "datos/TQuery.h"
#include "datos/TTable.h"
#include "programa/Arranque.h"
#include "programa/TAplicacion.h"
#include "programa/Ventanas.h"
#include "voluntarias/UBimestre.h"
#include "voluntarias/UBuscarBim.h"
#include "voluntarias/UElegirHoja.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>

// Sign-in, the employee catalogue with its navigator, the employee search and the About box,
// on the real windows.
class TstUPrincipal : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AlmacenPrueba> m_base;
    qint64 m_ahora = 0; // the sign-in's clock, when a test sets it

    void Iniciar(bool conBase = true)
    {
        Mensajes::ModoPrueba(true);
        Dialogos::ModoPrueba(true);
        Arranque::ModoPrueba(true);
        Arranque::ReiniciarTerminacion();
        m_base = std::make_unique<AlmacenPrueba>(MotorPrueba());
        FijarCarpetaPrograma(conBase ? m_base->Carpeta() : m_base->Carpeta() + "/no-existe");
        Arranque::CrearVentanas();
    }

    void AgregarUsuario(const QString& nombre, const QString& clave)
    {
        m_base->Ejecutar("INSERT INTO Usuarios (Usuario, pass, Rol) VALUES (?, ?, 'administrador')",
                         {nombre, Claves::Cifrar(clave)});
    }

    // The windows are created after the users exist, as at a real start-up.
    void IniciarConUsuarios(const QList<QPair<QString, QString>>& usuarios)
    {
        Mensajes::ModoPrueba(true);
        Dialogos::ModoPrueba(true);
        Arranque::ModoPrueba(true);
        Arranque::ReiniciarTerminacion();
        m_base = std::make_unique<AlmacenPrueba>(MotorPrueba());
        for (const auto& [n, c] : usuarios)
            AgregarUsuario(n, c);
        FijarCarpetaPrograma(m_base->Carpeta());
        Arranque::CrearVentanas();
    }

    void Entrar(const QString& nombre, const QString& clave)
    {
        Form1->DBLookupComboBox1->setCurrentIndex(Form1->DBLookupComboBox1->findText(nombre));
        Form1->Password->setText(clave);
        QTest::mouseClick(Form1->BitBtn1, Qt::LeftButton);
    }

    void Pulsar(QPushButton* b)
    {
        QVERIFY2(b->isEnabled(), qPrintable(b->objectName() + " deshabilitado"));
        QTest::mouseClick(b, Qt::LeftButton);
    }

    QString Estado() const
    {
        QString s;
        for (QPushButton* b : FPrincipal->Navegador.Todos())
            s += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }

private Q_SLOTS:
    void initTestCase_data() { FilasMotores(); }
    void initTestCase() { TAplicacion::Preparar(); }
    void init()
    {
        QFETCH_GLOBAL(QString, motor);
        SALTAR_SIN_SERVIDOR(motor);
    }

    void cleanup()
    {
        Arranque::DestruirVentanas();
        m_base.reset();
        FijarCarpetaPrograma(QString());
        Acceso::FijarReloj({});
    }

    void ingreso_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<bool>("entra");
        QTest::newRow("correcta") << "ana"
                                  << "s3creta" << true;
        QTest::newRow("incorrecta") << "ana"
                                    << "otra" << false;
        QTest::newRow("sin nombre") << ""
                                    << "s3creta" << false;
        QTest::newRow("homonimo con su clave") << "luis"
                                               << "segunda" << true;
        QTest::newRow("homonimo primera clave") << "luis"
                                                << "primera" << true;
        QTest::newRow("vacia con hash vacio") << "vacio"
                                              << "" << true;
        QTest::newRow("vacia sin hash vacio") << "ana"
                                              << "" << false;
    }

    void ingreso()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, clave);
        QFETCH(bool, entra);
        IniciarConUsuarios(
            {{"ana", "s3creta"}, {"luis", "primera"}, {"luis", "segunda"}, {"vacio", ""}});
        Form1->show();
        Entrar(nombre, clave);
        QCOMPARE(FPrincipal->isVisible(), entra);
        QCOMPARE(Form1->isVisible(), !entra);
        if (entra) {
            QVERIFY(Mensajes::Historial().isEmpty());
            QCOMPARE(TituloMostrado(FPrincipal),
                     QString("Bienvenido al sistema de administración de datos de Valtiner"));
        } else {
            QCOMPARE(Mensajes::Historial().size(), 1);
            QCOMPARE(Mensajes::Historial().first().icono, Mensajes::Error);
            QCOMPARE(Mensajes::Ultimo(), QString("Acceso Denegado"));
            // Left in place for another try.
            QCOMPARE(Form1->Password->text(), clave);
        }
    }

    // After a failure the chosen name waits, without freezing the window: "Aceptar" is off
    // and the window counts down, while another name may try at once. The wait survives a
    // new start of the program and ends on time.
    void esperaTrasUnFallo()
    {
        m_ahora = 1'700'000'000'000;
        Acceso::FijarReloj([this] { return m_ahora; });
        IniciarConUsuarios({{"ana", "clave de ana"}, {"luis", "clave de luis"}});
        Form1->show();
        const auto espera = [](const char* texto) {
            QVERIFY(!Form1->BitBtn1->isEnabled());
            QVERIFY(Form1->LabelEspera->isVisible());
            QCOMPARE(Form1->LabelEspera->text(), QString(texto));
            QVERIFY(Form1->TimerEspera->isActive());
        };
        const auto libre = [] {
            QVERIFY(Form1->BitBtn1->isEnabled());
            QVERIFY(!Form1->LabelEspera->isVisible());
            QVERIFY(!Form1->TimerEspera->isActive());
        };
        const auto elegir = [](const QString& nombre) {
            Form1->DBLookupComboBox1->setCurrentIndex(Form1->DBLookupComboBox1->findText(nombre));
        };
        Entrar("ana", "mala");
        QCOMPARE(Mensajes::Ultimo(), QString("Acceso Denegado"));
        espera("Espere 1 segundo antes de volver a intentar.");
        elegir("luis");
        libre();
        elegir("ana");
        espera("Espere 1 segundo antes de volver a intentar.");
        m_ahora += 1000;
        Form1->ActualizarEspera(); // what each tick of the timer does
        libre();
        Entrar("ana", "otra mala");
        espera("Espere 2 segundos antes de volver a intentar.");

        Arranque::DestruirVentanas();
        Arranque::CrearVentanas();
        Form1->show();
        elegir("ana");
        espera("Espere 2 segundos antes de volver a intentar.");
        m_ahora += 1500;
        Form1->ActualizarEspera();
        espera("Espere 1 segundo antes de volver a intentar.");
        m_ahora += 500;
        Form1->ActualizarEspera();
        libre();
        Entrar("ana", "clave de ana");
        QVERIFY(FPrincipal->isVisible());
        QCOMPARE(Mensajes::Historial().size(), 2);
    }

    // A store file that other users may read: the sign-in window says so and how to tighten
    // it, and leaves its rights as they are.
    void avisoDePermisos_data()
    {
        QTest::addColumn<int>("permisos");
        QTest::addColumn<bool>("aviso");
        QTest::newRow("0644") << 0644 << true;
        QTest::newRow("0600") << 0600 << false;
    }

    void avisoDePermisos()
    {
        QFETCH(int, permisos);
        QFETCH(bool, aviso);
        if (MotorPrueba() == QLatin1String(kPostgres))
            QSKIP("Sólo el archivo: el servidor guarda sus archivos con sus propios permisos");
        Mensajes::ModoPrueba(true);
        Dialogos::ModoPrueba(true);
        Arranque::ModoPrueba(true);
        Arranque::ReiniciarTerminacion();
        m_base = std::make_unique<AlmacenPrueba>(MotorPrueba());
        QFile::setPermissions(m_base->Ruta(), permisos == 0644
                                                  ? QFile::ReadOwner | QFile::WriteOwner |
                                                        QFile::ReadGroup | QFile::ReadOther
                                                  : QFile::ReadOwner | QFile::WriteOwner);
        FijarCarpetaPrograma(m_base->Carpeta());
        Arranque::CrearVentanas();
        Form1->show();
        QCOMPARE(Form1->LabelAviso->isVisible(), aviso);
        if (aviso)
            QCOMPARE(Form1->LabelAviso->text(),
                     "Otros usuarios del equipo pueden leer la base de datos " + m_base->Ruta() +
                         " (permisos 0644); para impedirlo: chmod 600 " + m_base->Ruta());
        QVERIFY(Mensajes::Historial().isEmpty());
        QCOMPARE(QFileInfo(m_base->Ruta()).permissions() & QFile::ReadOther,
                 aviso ? QFile::ReadOther : QFile::Permissions());
    }

    void sinBaseDeDatos()
    {
        Iniciar(false);
        QCOMPARE(Mensajes::Historial().first().texto, QString("Error de conexión con la BD"));
        QCOMPARE(Form1->DBLookupComboBox1->count(), 0);
        Form1->Password->setText("x");
        QTest::mouseClick(Form1->BitBtn1, Qt::LeftButton);
        QCOMPARE(Mensajes::Ultimo(), QString("Acceso Denegado"));
    }

    void cancelarYCerrar()
    {
        IniciarConUsuarios({{"ana", "x"}});
        Form1->show();
        // The close box asks first; No keeps the window.
        Mensajes::FijarSiguienteRespuesta(Mensajes::No);
        Form1->close();
        QCOMPARE(Mensajes::Ultimo(), QString("¿Desea Abandonar la aplicación?"));
        QVERIFY(Form1->isVisible());
        QVERIFY(!Arranque::Terminando());
        Mensajes::FijarSiguienteRespuesta(Mensajes::Si);
        Form1->close();
        QVERIFY(Arranque::Terminando());

        Arranque::ModoPrueba(true);
        Arranque::ReiniciarTerminacion();
        Mensajes::LimpiarHistorial();
        QTest::mouseClick(Form1->BitBtn2, Qt::LeftButton);
        QVERIFY(Arranque::Terminando());
        QVERIFY(Mensajes::Historial().isEmpty());
    }

    void cerrarHubSinPregunta()
    {
        IniciarConUsuarios({{"ana", "x"}});
        m_base->AgregarEmpleado("0000000001", "CURP1");
        Form1->show();
        Entrar("ana", "x");
        QTest::keyClicks(FPrincipal->DBEdit1, "cambio");
        QTest::mouseClick(FPrincipal->BitBtn1, Qt::LeftButton);
        QVERIFY(Arranque::Terminando());
        QVERIFY(Mensajes::Historial().isEmpty());
        QVERIFY(m_base->Valor("SELECT Nombres FROM Empleados").isNull());
    }

    // Each case starts from a fresh window on a table of 'filas' rows, presses the buttons
    // of the actions (or, sinBoton, runs them through the handler even when their button is
    // disabled) and checks the buttons and the record number.
    void navegador_data()
    {
        using enum AccionNavegador;
        QTest::addColumn<int>("filas");
        QTest::addColumn<QList<AccionNavegador>>("acciones");
        QTest::addColumn<bool>("sinBoton");
        QTest::addColumn<QString>("botones");
        QTest::addColumn<int>("recno");
        using Acciones = QList<AccionNavegador>;
        QTest::newRow("al abrir") << 3 << Acciones{} << false << "001111100" << 1;
        QTest::newRow("un registro, siguiente")
            << 1 << Acciones{Siguiente} << false << "110011100" << 1;
        QTest::newRow("siguiente en medio")
            << 3 << Acciones{Siguiente} << false << "111111100" << 2;
        QTest::newRow("ultimo") << 3 << Acciones{Ultimo} << false << "110011100" << 3;
        QTest::newRow("atras al primero sigue habilitado")
            << 3 << Acciones{Siguiente, Atras} << false << "111111100" << 1;
        QTest::newRow("atras en el primero")
            << 3 << Acciones{Siguiente, Atras, Atras} << false << "001111100" << 1;
        QTest::newRow("primero") << 3 << Acciones{Ultimo, Primero} << false << "001111100" << 1;
        QTest::newRow("nuevo") << 3 << Acciones{Nuevo} << false << "001100011" << 1;
        QTest::newRow("nuevo y siguiente descarta")
            << 3 << Acciones{Nuevo, Siguiente} << false << "111111100" << 2;
        QTest::newRow("editar y cancelar")
            << 3 << Acciones{Editar, Cancelar} << false << "001111100" << 1;
        QTest::newRow("guardar sin editar") << 3 << Acciones{Guardar} << true << "001111100" << 1;
    }

    void navegador()
    {
        QFETCH(int, filas);
        QFETCH(QList<AccionNavegador>, acciones);
        QFETCH(bool, sinBoton);
        QFETCH(QString, botones);
        QFETCH(int, recno);
        Iniciar();
        for (int i = 0; i < filas; ++i)
            m_base->AgregarEmpleado(QString("%1").arg(i + 1, 10, 10, QChar('0')),
                                    "C" + QString::number(i));
        FPrincipal->TEmpleados->Refresh();
        for (AccionNavegador a : acciones) {
            if (sinBoton)
                FPrincipal->NavegadorClick(a);
            else
                Pulsar(FPrincipal->Navegador.Boton(a));
        }
        QCOMPARE(Estado(), botones);
        QCOMPARE(FPrincipal->TEmpleados->RecNo(), recno);
        QCOMPARE(m_base->Valor("SELECT count(*) FROM Empleados").toInt(), filas);
    }

    // Another workstation deletes the employee being edited here: saving says so, and what
    // was typed stays, to be saved again as a new employee.
    void otraEstacionBorraLoQueSeEdita()
    {
        Iniciar();
        m_base->AgregarEmpleado("0000000001", "CURP1", {}, "ANA");
        m_base->AgregarEmpleado("0000000002", "CURP2", {}, "BETO");
        FPrincipal->TEmpleados->Refresh();
        QTest::keyClicks(FPrincipal->DBEdit1, "X");
        TConexion estacion("otra-estacion");
        Almacen::Abrir(estacion, m_base->Ruta());
        estacion.Ejecutar("DELETE FROM Empleados WHERE NumEmp = '0000000001'");
        Mensajes::LimpiarHistorial();
        Pulsar(FPrincipal->Navegador.BtnGuardar);
        QVERIFY2(Mensajes::Ultimo().startsWith("Otra estación borró este registro"),
                 qPrintable(Mensajes::Ultimo()));
        QCOMPARE(FPrincipal->DBEdit1->text(), QString("XANA"));
        QCOMPARE(FPrincipal->DBEdit4->text(), QString("0000000001"));
        Pulsar(FPrincipal->Navegador.BtnGuardar);
        QCOMPARE(Mensajes::Historial().size(), 1);
        QCOMPARE(m_base->Valor("SELECT count(*) FROM Empleados").toInt(), 2);
        QCOMPARE(
            m_base->Valor("SELECT Nombres FROM Empleados WHERE NumEmp = '0000000001'").toString(),
            QString("XANA"));
    }

    void nuevoGuardaYEscribirEdita()
    {
        Iniciar();
        m_base->AgregarEmpleado("0000000001", "CURP1", {}, "ANA");
        FPrincipal->TEmpleados->Refresh();
        Pulsar(FPrincipal->Navegador.BtnNuevo);
        QTest::keyClicks(FPrincipal->DBEdit1, "NUEVO");
        QTest::keyClicks(FPrincipal->DBEdit4, "0000000002");
        Pulsar(FPrincipal->Navegador.BtnGuardar);
        QCOMPARE(Estado().mid(4), QString("11100"));
        QCOMPARE(
            m_base->Valor("SELECT Nombres FROM Empleados WHERE NumEmp='0000000002'").toString(),
            QString("NUEVO"));
        // Typing while browsing starts editing and shows the edit buttons.
        FPrincipal->TEmpleados->First();
        QTest::keyClicks(FPrincipal->DBEdit2, "X");
        QCOMPARE(FPrincipal->TEmpleados->State(), EstadoDS::Edicion);
        QCOMPARE(Estado().mid(4), QString("00011"));
        Pulsar(FPrincipal->Navegador.BtnCancelar);
        QVERIFY(m_base->Valor("SELECT Apaterno FROM Empleados WHERE NumEmp='0000000001'").isNull());
    }

    // A key that fails its check is marked beside its box with the reason; an empty or
    // valid one is not; a wrong one is saved all the same.
    void avisoDeClaves_data()
    {
        QTest::addColumn<QString>("rfc");
        QTest::addColumn<QString>("curp");
        QTest::addColumn<QString>("nss");
        QTest::addColumn<QString>("marcas"); // RFC, CURP, NSS: 1 marked
        QTest::newRow("validas") << "GODE561231GR8"
                                 << "BOXW310820HNERXN09"
                                 << "12345678903"
                                 << "000";
        QTest::newRow("vacias") << ""
                                << ""
                                << ""
                                << "000";
        QTest::newRow("rfc") << "GODE561231GR9"
                             << "BOXW310820HNERXN09"
                             << "12345678903"
                             << "100";
        QTest::newRow("curp") << "GODE561231GR8"
                              << "BOXW310820HNERXN08"
                              << "12345678903"
                              << "010";
        QTest::newRow("nss") << "GODE561231GR8"
                             << "BOXW310820HNERXN09"
                             << "1234567890"
                             << "001";
    }
    void avisoDeClaves()
    {
        QFETCH(QString, rfc);
        QFETCH(QString, curp);
        QFETCH(QString, nss);
        QFETCH(QString, marcas);
        Iniciar();
        m_base->AgregarEmpleado("0000000001", "BOXW310820HNERXN09");
        m_base->Ejecutar("UPDATE Empleados SET Rfc = 'GODE561231GR8', NSS = '12345678903'");
        FPrincipal->TEmpleados->Refresh();
        FPrincipal->show();
        QLabel* const avisos[] = {FPrincipal->AvisoRfc, FPrincipal->AvisoCurp,
                                  FPrincipal->AvisoNss};
        for (QLabel* a : avisos)
            QVERIFY(a->isHidden());
        // Typed as a user types, so the record is being edited.
        const QPair<QLineEdit*, QString> cajas[] = {
            {FPrincipal->DBEdit8, rfc}, {FPrincipal->DBEdit6, curp}, {FPrincipal->DBEdit5, nss}};
        for (const auto& [caja, valor] : cajas) {
            caja->selectAll();
            if (valor.isEmpty())
                QTest::keyClick(caja, Qt::Key_Backspace);
            else
                QTest::keyClicks(caja, valor);
        }
        QString obtenidas;
        for (QLabel* a : avisos) {
            obtenidas += a->isHidden() ? '0' : '1';
            QCOMPARE(a->toolTip().isEmpty(), a->isHidden());
        }
        QCOMPARE(obtenidas, marcas);
        if (marcas == "010")
            QCOMPARE(FPrincipal->AvisoCurp->toolTip(),
                     QString("El dígito verificador de la CURP debería ser 9."));
        // Nothing is refused: the store keeps what was typed.
        Pulsar(FPrincipal->Navegador.BtnGuardar);
        QCOMPARE(m_base->Valor("SELECT ifnull(Curp, '') FROM Empleados").toString(), curp);
        FPrincipal->hide();
    }

    void eliminar()
    {
        Iniciar();
        // Empty table: message and the button disabled until the next save or cancel.
        Pulsar(FPrincipal->Navegador.BtnEliminar);
        QCOMPARE(Mensajes::Ultimo(), QString("La tabla está vacía"));
        QCOMPARE(Mensajes::Historial().last().icono, Mensajes::Error);
        QVERIFY(!FPrincipal->Navegador.BtnEliminar->isEnabled());
        Pulsar(FPrincipal->Navegador.BtnNuevo);
        Pulsar(FPrincipal->Navegador.BtnCancelar);
        QVERIFY(FPrincipal->Navegador.BtnEliminar->isEnabled());

        m_base->AgregarEmpleado("0000000001", "CURP1");
        m_base->AgregarEmpleado("0000000002", "CURP2");
        FPrincipal->TEmpleados->Refresh();
        Mensajes::FijarSiguienteRespuesta(Mensajes::No);
        Pulsar(FPrincipal->Navegador.BtnEliminar);
        QCOMPARE(Mensajes::Ultimo(), QString("Está Seguro de eliminar"));
        QCOMPARE(m_base->Valor("SELECT count(*) FROM Empleados").toInt(), 2);
        Mensajes::FijarSiguienteRespuesta(Mensajes::Si);
        Pulsar(FPrincipal->Navegador.BtnEliminar);
        QCOMPARE(m_base->Valor("SELECT count(*) FROM Empleados").toInt(), 1);
        QCOMPARE(m_base->Valor("SELECT NumEmp FROM Empleados").toString(), QString("0000000002"));
        QCOMPARE(FPrincipal->DBEdit4->text(), QString("0000000002"));
    }

    void listasDeValores()
    {
        Iniciar();
        const qlonglong id = m_base->AgregarEmpleado("0000000001", "CURP1");
        m_base->Ejecutar("UPDATE Empleados SET Entidad_Nac = 19, Sexo = 'M', EdoCivil = 0");
        FPrincipal->TEmpleados->Refresh();
        QCOMPARE(FPrincipal->JvDBComboBox1->currentText(), QString("NUEVO LEÓN"));
        QCOMPARE(FPrincipal->JvDBComboBox3->currentText(), QString("Masculino"));
        QCOMPARE(FPrincipal->JvDBComboBox2->currentText(), QString("Soltero"));
        auto elegir = [](QComboBox* c, const QString& texto) {
            const int i = c->findText(texto);
            QVERIFY(i >= 0);
            c->setCurrentIndex(i);
            Q_EMIT c->activated(i);
        };
        elegir(FPrincipal->JvDBComboBox1, "DISTRITO FEDERAL");
        elegir(FPrincipal->JvDBComboBox2, "Casado");
        elegir(FPrincipal->JvDBComboBox3, "Femenino");
        Pulsar(FPrincipal->Navegador.BtnGuardar);
        QCOMPARE(
            m_base->Valor("SELECT Entidad_Nac FROM Empleados WHERE IdEmpleado=?", {id}).toInt(), 9);
        QCOMPARE(m_base->Valor("SELECT EdoCivil FROM Empleados WHERE IdEmpleado=?", {id}).toInt(),
                 1);
        QCOMPARE(m_base->Valor("SELECT Sexo FROM Empleados WHERE IdEmpleado=?", {id}).toString(),
                 QString("F"));
        QCOMPARE(FPrincipal->JvDBComboBox1->count(), 32);
    }

    void busqueda_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("numeros");
        QTest::newRow("vacio lista todos")
            << ""
            << QStringList{"0000000101", "0000000102", "0000000103", "0000000104", "0000000105"};
        QTest::newRow("apellido en medio") << "PÉREZ" << QStringList{"0000000101"};
        QTest::newRow("minusculas") << "soto r" << QStringList{"0000000102"};
        QTest::newRow("nombre completo") << "ANA PÉREZ" << QStringList{"0000000101"};
        QTest::newRow("digitos en numero y nombre")
            << "102" << QStringList{"0000000102", "0000000103"};
        QTest::newRow("comilla") << "O'Neil" << QStringList{"0000000104"};
        // Case is folded for every letter, not only ASCII; accents and the eñe do not count.
        QTest::newRow("acento en minusculas") << "pérez" << QStringList{"0000000101"};
        QTest::newRow("eñe en minusculas") << "peña" << QStringList{"0000000105"};
        QTest::newRow("nombre completo en minusculas") << "ana pérez" << QStringList{"0000000101"};
        QTest::newRow("sin acento halla con acento") << "perez" << QStringList{"0000000101"};
        QTest::newRow("ene halla eñe") << "PENA" << QStringList{"0000000105"};
        QTest::newRow("porcentaje literal") << "%" << QStringList{};
        QTest::newRow("sin coincidencia") << "zzz" << QStringList{};
    }

    void busqueda()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, numeros);
        Iniciar();
        m_base->AgregarEmpleado("0000000101", "C1", {}, "  ANA ", "PÉREZ", "LUNA");
        m_base->AgregarEmpleado("0000000102", "C2", {}, "LUIS", "SOTO", "RUIZ");
        m_base->AgregarEmpleado("0000000103", "C3", {}, "PLAZA 102", "MORA", "DIAZ");
        m_base->AgregarEmpleado("0000000104", "C4", {}, "SEAN", "O'Neil", "");
        m_base->AgregarEmpleado("0000000105", "C5", {}, "ÍÑIGO", "PEÑA", "ÁVILA");
        FBuscarEmp->Limpiar();
        for (QChar c : texto)
            FBuscarEmp->txtBus->insert(c);
        QStringList hallados;
        TQuery* q = FBuscarEmp->QBuscar;
        for (int i = 0; i < q->RecordCount(); ++i)
            hallados << q->ValorEn(i, q->IndiceCampo("NumEmp")).toString();
        QCOMPARE(hallados, numeros);
        QCOMPARE(FBuscarEmp->JvDBGrid1->model()->rowCount(), numeros.size());
        QVERIFY(Mensajes::Historial().isEmpty());
    }

    // The window shows the first screen at once and reads the rest as the grid scrolls:
    // every employee the text finds is reached, in order.
    void busquedaPrimeraPantalla()
    {
        Iniciar();
        m_base->Ejecutar("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                         "i < 600) INSERT INTO Empleados (NumEmp, Nombres, Apaterno) SELECT "
                         "'E' || (1000 + i), CASE WHEN i % 2 = 0 THEN 'JOSÉ' ELSE 'LUIS' END, "
                         "'PÉREZ' FROM n");
        FBuscarEmp->show();
        FBuscarEmp->Limpiar();
        QTest::keyClicks(FBuscarEmp->txtBus, "jose");
        TQuery* q = FBuscarEmp->QBuscar;
        // A page on the server; the file reads a block of its whole answer.
        const int primera = m_base->Conexion().EsArchivo() ? 256 : FiltroEmpleados::kFilasPagina;
        QCOMPARE(q->FilasConocidas(), primera);
        QCOMPARE(FBuscarEmp->JvDBGrid1->model()->rowCount(), primera);
        for (int vuelta = 0; vuelta < 10; ++vuelta) {
            FBuscarEmp->JvDBGrid1->scrollToBottom();
            QApplication::processEvents();
        }
        QCOMPARE(FBuscarEmp->JvDBGrid1->model()->rowCount(), 300);
        QCOMPARE(q->RecordCount(), 300);
        for (int i = 0; i < 300; ++i)
            QCOMPARE(q->ValorEn(i, q->IndiceCampo("NumEmp")).toString(),
                     QStringLiteral("E%1").arg(1002 + 2 * i));
        FBuscarEmp->hide();
        QVERIFY(Mensajes::Historial().isEmpty());
    }

    void buscarMueveOCerrarDeja()
    {
        Iniciar();
        m_base->AgregarEmpleado("0000000001", "C1", {}, "ANA", "UNO", "X");
        m_base->AgregarEmpleado("0000000002", "C2", {}, "BETO", "DOS", "X");
        m_base->AgregarEmpleado("0000000003", "C3", {}, "CARLA", "TRES", "X");
        FPrincipal->TEmpleados->Refresh();
        const auto buscar = [] { QTest::mouseClick(FPrincipal->BitBtn3, Qt::LeftButton); };
        QVERIFY(EnModal(buscar, [] {
            QTest::keyClicks(FBuscarEmp->txtBus, "carla");
            QTest::mouseClick(FBuscarEmp->BitBtn2, Qt::LeftButton);
        }));
        QCOMPARE(FPrincipal->TEmpleados->RecNo(), 1);
        QVERIFY(FBuscarEmp->txtBus->text().isEmpty() == false);

        QVERIFY(EnModal(buscar, [] {
            // The search box was emptied: every employee is listed again.
            QCOMPARE(FBuscarEmp->txtBus->text(), QString());
            QCOMPARE(FBuscarEmp->QBuscar->RecordCount(), 3);
            QTest::keyClicks(FBuscarEmp->txtBus, "tres");
            QTest::mouseClick(FBuscarEmp->BitBtn1, Qt::LeftButton);
        }));
        QCOMPARE(FPrincipal->TEmpleados->RecNo(), 3);
        QCOMPARE(FPrincipal->DBEdit1->text(), QString("CARLA"));
    }

    // A value longer than its box shows its start whenever the box is not being edited.
    void valorLargoMuestraSuInicio()
    {
        Iniciar();
        m_base->Ejecutar(
            "INSERT INTO Empleados (NumEmp, Domicilio, Colonia) VALUES (?, ?, ?)",
            {"0000000001", "AVENIDA DE LOS INSURGENTES SUR NUMERO 1234 INTERIOR 5", "COLONIA"});
        FPrincipal->TEmpleados->Close();
        FPrincipal->TEmpleados->Open();
        FPrincipal->show();
        FPrincipal->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(FPrincipal));
        TDBEdit* domicilio = FPrincipal->DBEdit11;
        QCOMPARE(domicilio->cursorPosition(), 0);
        domicilio->setFocus();
        QTest::keyClick(domicilio, Qt::Key_End);
        QVERIFY(domicilio->cursorPosition() > 0);
        FPrincipal->DBEdit12->setFocus();
        QCOMPARE(domicilio->cursorPosition(), 0);
        FPrincipal->hide();
    }

    // Every window shows exactly its own caption, with room for it.
    void titulos_data()
    {
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("ingreso") << "Form1"
                                 << "Bienvenido, identifíquese";
        QTest::newRow("catalogo") << "FPrincipal"
                                  << "Identífiquese";
        QTest::newRow("buscar empleado") << "FBuscarEmp"
                                         << "Buscar Empleado";
        QTest::newRow("acerca de") << "FAcerca"
                                   << "Acerca de...";
        QTest::newRow("usuarios") << "FUsuarios"
                                  << "Catálogo de Usuarios";
        QTest::newRow("encabezado") << "FEncabezado"
                                    << "Editar Valores del Encabezado";
        QTest::newRow("voluntarias") << "FBimestre"
                                     << "Aportaciones Voluntarias";
        QTest::newRow("buscar bimestres") << "FBuscarBim"
                                          << "Buscar Bimestres";
        QTest::newRow("elegir hoja") << "FElegirHoja"
                                     << "Elegir hoja de Excel";
    }

    void titulos()
    {
        QFETCH(QString, ventana);
        QFETCH(QString, titulo);
        Iniciar();
        const QHash<QString, QWidget*> ventanas{
            {"Form1", Form1},         {"FPrincipal", FPrincipal}, {"FBuscarEmp", FBuscarEmp},
            {"FAcerca", FAcerca},     {"FUsuarios", FUsuarios},   {"FEncabezado", FEncabezado},
            {"FBimestre", FBimestre}, {"FBuscarBim", FBuscarBim}, {"FElegirHoja", FElegirHoja}};
        QWidget* w = ventanas.value(ventana);
        QVERIFY(w);
        w->show();
        QCOMPARE(TituloMostrado(w), titulo);
        QVERIFY2(w->width() >= w->fontMetrics().horizontalAdvance(titulo) + 100,
                 qPrintable(QString::number(w->width())));
        w->hide();
    }

    void textos()
    {
        Iniciar();
        QCOMPARE(Form1->windowTitle(), QString("Bienvenido, identifíquese"));
        QCOMPARE(Form1->Label1->text(), QString("Usuario:"));
        QCOMPARE(Form1->Label2->text(), QString("Contraseña:"));
        QCOMPARE(Form1->BitBtn1->text(), QString("Aceptar"));
        QVERIFY(Form1->BitBtn1->isDefault());
        QCOMPARE(Form1->BitBtn2->text(), QString("Cancelar"));
        // No taskbar button of its own: a tool window, kept above the others.
        QCOMPARE(Form1->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(Form1->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(Form1->Password->echoMode(), QLineEdit::Password);
        QCOMPARE(FPrincipal->windowTitle(), QString("Identífiquese"));
        // The edit boxes hold no more than their columns.
        const QList<QPair<TDBEdit*, int>> largos{
            {FPrincipal->DBEdit1, 40}, {FPrincipal->DBEdit2, 40},  {FPrincipal->DBEdit3, 40},
            {FPrincipal->DBEdit8, 13}, {FPrincipal->DBEdit6, 18},  {FPrincipal->DBEdit5, 11},
            {FPrincipal->DBEdit7, 20}, {FPrincipal->DBEdit11, 60}, {FPrincipal->DBEdit12, 30},
            {FPrincipal->DBEdit13, 30}};
        for (const auto& [e, largo] : largos)
            QCOMPARE(e->maxLength(), largo);
        const QStringList navegador{"&Primero", "&Atrás",   "Siguiente", "Ú&ltimo", "&Nuevo",
                                    "Editar",   "Eliminar", "Guardar",   "Cancelar"};
        const QStringList ayudas{"Primer Registro (Alt + P)",
                                 "Resgitro Anterior (Alt + a)",
                                 "Siguiente Registro (Alt+ S)",
                                 "Último registro (Alt + l)",
                                 "",
                                 "",
                                 "",
                                 "",
                                 ""};
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(FPrincipal->Navegador.Todos()[i]->text(), navegador[i]);
            QCOMPARE(FPrincipal->Navegador.Todos()[i]->toolTip(), ayudas[i]);
        }
        const QList<QPair<const char*, QString>> botones{{"BitBtn3", "&Buscar..."},
                                                         {"BitBtn2", "Ap. Voluntarias"},
                                                         {"BitBtn7", "Pagos Extemporaneos"},
                                                         {"BitBtn5", "Encabezado"},
                                                         {"BitBtn6", "Usuarios"},
                                                         {"BitBtn9", "Bajas"},
                                                         {"BitBtn8", "Importar..."},
                                                         {"BitBtn4", "Acerca de..."},
                                                         {"BitBtn1", "Salir"}};
        for (const auto& [nombre, texto] : botones) {
            auto* b = FPrincipal->findChild<QPushButton*>(nombre);
            QVERIFY2(b, nombre);
            QCOMPARE(b->text(), texto);
        }
        QStringList etiquetas;
        for (QLabel* l : FPrincipal->findChildren<QLabel*>())
            etiquetas << l->text();
        for (const char* e :
             {"Nombre (s)", "Apellido Paterno", "Apellido Materno", "Número de Empleado", "NSS",
              "CURP", "RFC", "Clave de Ramo", "Clave de Pagaduría", "CURP (Error)",
              "Fecha de Nacimiento", "Entidad de Nacimiento", "Sexo", "Estado Civil", "Domicilio",
              "Colonia", "Población"})
            QVERIFY2(etiquetas.contains(QString::fromUtf8(e)), e);
        QCOMPARE(FBuscarEmp->windowTitle(), QString("Buscar Empleado"));
        QCOMPARE(FBuscarEmp->Label1->text(), QString("Buscar:"));
        QCOMPARE(FBuscarEmp->BitBtn1->text(), QString("Aceptar"));
        QCOMPARE(FBuscarEmp->BitBtn2->text(), QString("Cerrar"));
        FBuscarEmp->Limpiar();
        QStringList titulos;
        for (int i = 0; i < 4; ++i)
            titulos << FBuscarEmp->JvDBGrid1->model()->headerData(i, Qt::Horizontal).toString();
        QCOMPARE(titulos, (QStringList{"# Empleado", "Nombre", "Curp", "IdEmpleado"}));
        QCOMPARE(FAcerca->windowTitle(), QString("Acerca de..."));
        QCOMPARE(FAcerca->BitBtn1->text(), QString("Aceptar"));
    }
};

QTEST_MAIN(TstUPrincipal)
#include "tst_uprincipal.moc"
