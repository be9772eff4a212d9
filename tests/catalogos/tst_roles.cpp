#include "Modal.h"
#include "VentanasPrueba.h"

#include "almacen/TConexion.h"
#include "anexo/UImportarSiri.h"
#include "app/Claves.h"
#include "app/Roles.h"
#include "app/Sesion.h"
#include "bajas/UBajas.h"
#include "caminos/URevision.h"
#include "catalogos/UBitacora.h"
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
#include "programa/Ventanas.h"
#include "voluntarias/UBimestre.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

// Each role signed in to the real windows: the buttons it may not use disabled with why,
// the ones it may use clicked, and the log window that shows what they did.
class TstRoles : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<VentanasPrueba> m_base;

    static void Datos(AlmacenPrueba& base)
    {
        base.LlenarEncabezado();
        base.AgregarEmpleado("0000000012", "AAAA800101HDFXXX01", {}, "JUAN", "PEREZ", "LOPEZ");
        base.AgregarEmpleado("0000000002", "BBBB800101HDFXXX02", {}, "ANA", "SOTO", "RUIZ");
        base.Ejecutar("INSERT INTO Bimestres (Anio, Bimestre) VALUES (2026, 3)");
        base.Ejecutar("INSERT INTO EmpleadosBim (IdBimestre, NumEmp, Ahorro_ST) VALUES "
                      "(1, '0000000002', 3.5)");
        for (const char* rol : {"administrador", "capturista", "consulta"})
            base.Ejecutar("INSERT INTO Usuarios (Usuario, pass, Rol) VALUES (?, ?, ?)",
                          {QString::fromLatin1(rol), Claves::Cifrar("clave-de-prueba"),
                           QString::fromLatin1(rol)});
    }

    // Signs in with the sign-in window as the user named as the role.
    static void Entrar(const QString& rol)
    {
        Form1->show();
        Form1->DBLookupComboBox1->setCurrentIndex(Form1->DBLookupComboBox1->findText(rol));
        Form1->Password->setText("clave-de-prueba");
        QTest::mouseClick(Form1->BitBtn1, Qt::LeftButton);
        QVERIFY(FPrincipal->isVisible());
        QCOMPARE(Sesion::Quien(), rol);
    }

    static QString Negado(const QString& rol, const QString& que)
    {
        return QStringLiteral("Su rol (%1) no permite %2.").arg(rol, que);
    }

    static void Clic(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

    QStringList Entradas()
    {
        QStringList e;
        QSqlQuery q = m_base->Conexion().Preparar(
            "SELECT Quien, Tabla, Fila, Campo, Antes, Despues FROM Bitacora ORDER BY IdBitacora");
        TConexion::Ejecutar(q);
        while (q.next())
            e << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                             q.value(3).toString(), q.value(4).toString(), q.value(5).toString()}
                     .join('|');
        return e;
    }

private Q_SLOTS:
    void initTestCase_data() { FilasMotores(); }
    void init()
    {
        QFETCH_GLOBAL(QString, motor);
        SALTAR_SIN_SERVIDOR(motor);
        m_base = std::make_unique<VentanasPrueba>(&TstRoles::Datos, motor);
    }
    void cleanup()
    {
        m_base.reset();
        Sesion::FijarRol(Sesion::Rol::Administrador);
        Sesion::FijarQuien({});
    }

    void hub_data()
    {
        QTest::addColumn<QString>("rol");
        QTest::addColumn<bool>("escribe");
        QTest::newRow("administrador") << "administrador" << true;
        QTest::newRow("capturista") << "capturista" << true;
        QTest::newRow("consulta") << "consulta" << false;
    }
    void hub()
    {
        QFETCH(QString, rol);
        QFETCH(bool, escribe);
        Entrar(rol);
        const BotonesNavegador& n = FPrincipal->Navegador;
        for (QPushButton* b : {n.BtnNuevo, n.BtnEditar, n.BtnEliminar}) {
            QCOMPARE(b->isEnabled(), escribe);
            QCOMPARE(b->toolTip(), escribe ? QString() : Negado(rol, Roles::kEmpleados));
        }
        QCOMPARE(FPrincipal->DBEdit1->isReadOnly(), !escribe);
        QCOMPARE(FPrincipal->JvDBComboBox3->isEnabled(), escribe);
        // Every window may be opened to read.
        for (QPushButton* b : {FPrincipal->BitBtn2, FPrincipal->BitBtn5, FPrincipal->BitBtn6,
                               FPrincipal->BitBtn8, FPrincipal->BitBtn9})
            QVERIFY(b->isEnabled());
        QVERIFY(FPrincipal->BtnRegistros->isEnabled());
        Clic(n.BtnEditar);
        FPrincipal->DBEdit1->end(false);
        QTest::keyClicks(FPrincipal->DBEdit1, "X");
        Clic(n.BtnGuardar);
        const QString nombre =
            m_base->Valor("SELECT Nombres FROM Empleados WHERE IdEmpleado = 1").toString();
        QCOMPARE(nombre, escribe ? QString("JUANX") : QString("JUAN"));
        QCOMPARE(Entradas(),
                 escribe ? QStringList{rol + "|Empleados|1|Nombres|JUAN|JUANX"} : QStringList());
    }

    // The buttons of each window that write, for each role.
    void botones_data()
    {
        QTest::addColumn<QString>("rol");
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("que"); // empty when every role may use it
        QTest::addColumn<bool>("soloAdministrador");
        const struct {
            const char* boton;
            QString que;
            bool soloAdministrador;
        } botones[] = {
            // The chooser a "Cargar Excel" opens offers its preview to every role; its own
            // "Cargar" is the one a role may not use.
            {"encabezado Editar", Roles::kEncabezado, true},
            {"usuarios Nuevo", Roles::kUsuarios, true},
            {"usuarios Rol", {}, true},
            {"siri Todos", Roles::kSeleccionar, false},
            {"siri Ninguno", Roles::kSeleccionar, false},
            {"siri Cargar curps", Roles::kSeleccionar, false},
            {"siri Cargar excel", {}, false},
            {"siri verificar bajas", {}, false},
            {"voluntarias Nuevo", Roles::kPeriodos, false},
            {"voluntarias Cargar Excel", {}, false},
            {"voluntarias Eliminar Aportaciones", Roles::kBorrarFilas, false},
            {"voluntarias Crear", {}, false},
            {"bajas Cargar Excel", {}, false},
        };
        for (const auto& b : botones)
            for (const char* rol : {"administrador", "capturista", "consulta"})
                QTest::addRow("%s %s", rol, b.boton)
                    << rol << b.boton << b.que << b.soloAdministrador;
    }
    void botones()
    {
        QFETCH(QString, rol);
        QFETCH(QString, boton);
        QFETCH(QString, que);
        QFETCH(bool, soloAdministrador);
        Entrar(rol);
        const QString ventana = boton.section(' ', 0, 0);
        const QString nombre = boton.section(' ', 1);
        QPushButton* abrir = ventana == "encabezado" ? FPrincipal->BitBtn5
                             : ventana == "usuarios" ? FPrincipal->BitBtn6
                             : ventana == "siri"     ? FPrincipal->BitBtn8
                             : ventana == "bajas"    ? FPrincipal->BitBtn9
                                                     : FPrincipal->BitBtn2;
        const bool permitido = rol == "administrador" ||
                               (!soloAdministrador && (rol == "capturista" || que.isEmpty()));
        QVERIFY(EnModal([&] { Clic(abrir); },
                        [&] {
                            QWidget* w = nullptr;
                            if (ventana == "encabezado") w = FEncabezado->BtnEditar;
                            if (nombre == "Nuevo" && ventana == "usuarios")
                                w = FUsuarios->Navegador.BtnNuevo;
                            if (nombre == "Rol") w = FUsuarios->DBRol;
                            if (ventana == "siri") {
                                for (QPushButton* b : FImportarSIRI->findChildren<QPushButton*>())
                                    if (b->text() == nombre) w = b;
                            }
                            if (ventana == "voluntarias") {
                                for (QPushButton* b : FBimestre->findChildren<QPushButton*>())
                                    if (b->text().remove('&').startsWith(nombre)) w = b;
                            }
                            if (ventana == "bajas") w = FBajas->BitBtn1;
                            QVERIFY2(w, qPrintable(boton));
                            QCOMPARE(w->isEnabled(), permitido);
                            if (!permitido && !que.isEmpty())
                                QCOMPARE(w->toolTip(), Negado(rol, que));
                            QWidget* cerrar = ventana == "encabezado" ? FEncabezado->BitBtn1
                                              : ventana == "usuarios" ? FUsuarios->BitBtn1
                                              : ventana == "siri"     ? FImportarSIRI->BitBtn9
                                              : ventana == "bajas" ? static_cast<QWidget*>(nullptr)
                                                                   : FBimestre->BtnCerrar;
                            if (cerrar)
                                QTest::mouseClick(cerrar, Qt::LeftButton);
                            else
                                FBajas->close();
                        }));
    }

    // A clerk's clicks do what they say and are recorded under its name; a reader's
    // disabled button changes nothing.
    void clics()
    {
        Entrar("consulta");
        QVERIFY(EnModal([] { Clic(FPrincipal->BitBtn8); },
                        [] {
                            Clic(FImportarSIRI->BitBtn6);
                            Clic(FImportarSIRI->BitBtn9);
                        }));
        QCOMPARE(m_base->Elegidos(), QString("00"));
        Form1->hide();
        FPrincipal->hide();
        Entrar("capturista");
        QVERIFY(EnModal([] { Clic(FPrincipal->BitBtn8); },
                        [] {
                            Clic(FImportarSIRI->BitBtn6);
                            Clic(FImportarSIRI->BitBtn9);
                        }));
        QCOMPARE(m_base->Elegidos(), QString("11"));
        QCOMPARE(Entradas(), QStringList{"capturista|Empleados||Elegido (Todos)||2"});
    }

    // The administrator gives a role in the users window; the log says who and what.
    void rolEnVentana()
    {
        Entrar("administrador");
        QVERIFY(EnModal([] { Clic(FPrincipal->BitBtn6); },
                        [] {
                            QVERIFY(FUsuarios->Tusuarios->Locate("Usuario", "consulta"));
                            QComboBox* rol = FUsuarios->DBRol;
                            QVERIFY(rol->isEnabled());
                            rol->setCurrentIndex(rol->findText("capturista"));
                            Q_EMIT rol->activated(rol->currentIndex());
                            Clic(FUsuarios->Navegador.BtnGuardar);
                            // A new user, its role left as it comes.
                            Clic(FUsuarios->Navegador.BtnNuevo);
                            QTest::keyClicks(FUsuarios->DBEdit1, "nuevo");
                            FUsuarios->txtPass1->setText("clave-del-nuevo");
                            FUsuarios->txtPass->setText("clave-del-nuevo");
                            Clic(FUsuarios->Navegador.BtnGuardar);
                            Clic(FUsuarios->BitBtn1);
                        }));
        QCOMPARE(m_base->Valor("SELECT Rol FROM Usuarios WHERE Usuario = 'consulta'").toString(),
                 QString("capturista"));
        QCOMPARE(m_base->Valor("SELECT Rol FROM Usuarios WHERE Usuario = 'nuevo'").toString(),
                 QString("consulta"));
        QCOMPARE(Entradas(), (QStringList{"administrador|Usuarios|3|Rol|consulta|capturista",
                                          "administrador|Usuarios|4|Usuario||nuevo",
                                          "administrador|Usuarios|4|pass|(oculta)|(oculta)",
                                          "administrador|Usuarios|4|Rol||consulta"}));
        const QString hash =
            m_base->Valor("SELECT pass FROM Usuarios WHERE Usuario = 'nuevo'").toString();
        const QString todo = Entradas().join('\n');
        QVERIFY(!todo.contains(hash));
        QVERIFY(!todo.contains("clave-del-nuevo"));
    }

    // A reader runs the check before a file but writes none.
    void consultaRevisa()
    {
        Entrar("consulta");
        QTemporaryDir dir;
        const QString ruta = dir.filePath("voluntarias.txt");
        Dialogos::FijarSiguienteArchivo(ruta);
        const int mostrados = TFRevision::Mostrados();
        QVERIFY(EnModal([] { Clic(FPrincipal->BitBtn2); },
                        [] {
                            QVERIFY(FBimestre->BitBtn4->isEnabled());
                            Clic(FBimestre->BitBtn4);
                            Clic(FBimestre->BtnCerrar);
                        }));
        QVERIFY(!QFile::exists(ruta));
        // The check ran: its findings were listed.
        QCOMPARE(TFRevision::Mostrados(), mostrados + 1);
        // The findings window lets it keep the list, not write the file.
        Hallazgo h;
        h.linea = 2;
        h.clave = "VACIO";
        h.mensaje = "El RFC está vacío.";
        TFRevision revision({h}, nullptr, "voluntarias-2026-3.txt");
        revision.show();
        QVERIFY(!revision.BEscribir->isEnabled());
        QCOMPARE(revision.BEscribir->toolTip(), Negado("consulta", Roles::kEscribirArchivo));
        QVERIFY(revision.BGuardar->isEnabled());
    }

    // The log window, from the hub's Registros menu, filtered by day, user and employee.
    void ventanaBitacora()
    {
        Entrar("administrador");
        TConexion& c = m_base->Conexion();
        Sesion::FijarQuien("capturista");
        TTable t(&c, "Empleados");
        t.Open();
        t.Edit();
        t.FieldByName("Nombres").SetValue("JUANA");
        t.Post();
        t.Next();
        Sesion::FijarQuien("administrador");
        t.Edit();
        t.FieldByName("Nombres").SetValue("ANITA");
        t.Post();
        QAction* accion = FPrincipal->MenuRegistros->findChild<QAction*>("AccionBitacora");
        QVERIFY(accion);
        QCOMPARE(accion->text(), QString("Bitácora de cambios..."));
        QVERIFY(EnModal([accion] { accion->trigger(); },
                        [] {
                            QAbstractItemModel* m = FBitacora->DBGrid1->model();
                            QCOMPARE(m->rowCount(), 2);
                            // Newest first; nothing in it may be edited.
                            QCOMPARE(m->index(0, 6).data().toString(), QString("ANITA"));
                            QVERIFY(!(m->flags(m->index(0, 6)) & Qt::ItemIsEditable));
                            FBitacora->CBQuien->setCurrentIndex(
                                FBitacora->CBQuien->findText("capturista"));
                            QCOMPARE(m->rowCount(), 1);
                            QCOMPARE(m->index(0, 5).data().toString(), QString("JUAN"));
                            FBitacora->CBQuien->setCurrentIndex(0);
                            QTest::keyClicks(FBitacora->txtEmpleado, "soto");
                            QCOMPARE(m->rowCount(), 1);
                            QCOMPARE(m->index(0, 4).data().toString(), QString("Nombres"));
                            QCOMPARE(m->index(0, 6).data().toString(), QString("ANITA"));
                            FBitacora->txtEmpleado->clear();
                            QCOMPARE(m->rowCount(), 2);
                            FBitacora->FechaDesde->setDate(QDate::currentDate().addDays(1));
                            FBitacora->CBDesde->setChecked(true);
                            QCOMPARE(m->rowCount(), 0);
                            FBitacora->CBDesde->setChecked(false);
                            FBitacora->FechaHasta->setDate(QDate::currentDate());
                            FBitacora->CBHasta->setChecked(true);
                            QCOMPARE(m->rowCount(), 2);
                            Clic(FBitacora->BitBtn1);
                        }));
    }
};

QTEST_MAIN(TstRoles)
#include "tst_roles.moc"
