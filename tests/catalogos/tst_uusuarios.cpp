#include "AlmacenPrueba.h"
#include "Modal.h"

#include "app/Claves.h"
#include "app/Uconexion.h"
#include "app/Udm.h"
#include "catalogos/UPrincipal.h"
#include "catalogos/Ulogin.h"
#include "catalogos/Uusuarios.h"
#include "controles/ControlesDatos.h"
#include "controles/Dialogos.h"
#include "controles/Mensajes.h"
#include "controles/TDBGrid.h"
#include "datos/TTable.h"
#include "programa/Arranque.h"
#include "programa/Ventanas.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <optional>

// The user catalogue, opened through the hub's "Usuarios" button, and the sign-in that
// reads what it stores.
class TstUUsuarios : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AlmacenPrueba> m_base;

    // Users as name and password; no password leaves pass empty.
    void Iniciar(const QList<QPair<QString, std::optional<QString>>>& usuarios)
    {
        Mensajes::ModoPrueba(true);
        Dialogos::ModoPrueba(true);
        Arranque::ModoPrueba(true);
        Arranque::ReiniciarTerminacion();
        m_base = std::make_unique<AlmacenPrueba>(MotorPrueba());
        for (const auto& [nombre, clave] : usuarios)
            m_base->Ejecutar(
                "INSERT INTO Usuarios (Usuario, pass, Rol) VALUES (?, ?, 'administrador')",
                {nombre, clave ? QVariant(Claves::Cifrar(*clave)) : QVariant()});
        FijarCarpetaPrograma(m_base->Carpeta());
        Arranque::CrearVentanas();
    }

    // Opens the window from the hub, runs pasos while it is shown, then "Cerrar".
    bool EnVentana(const std::function<void()>& pasos)
    {
        return EnModal([] { QTest::mouseClick(FPrincipal->BitBtn6, Qt::LeftButton); },
                       [&] {
                           QVERIFY(FUsuarios->isVisible());
                           pasos();
                           QTest::mouseClick(FUsuarios->BitBtn1, Qt::LeftButton);
                       }) &&
               !FUsuarios->isVisible();
    }

    static void Pulsar(QPushButton* b)
    {
        QVERIFY2(b->isEnabled(), qPrintable(b->objectName() + " deshabilitado"));
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // Typed key by key; a text beyond ASCII, which the test's keyboard lacks, is put in as an
    // input method would.
    static void Escribir(QLineEdit* caja, const QString& texto)
    {
        if (texto.toLatin1() == texto.toUtf8())
            QTest::keyClicks(caja, texto);
        else
            caja->insert(texto);
    }

    static void Claves2(const QString& a, const QString& b)
    {
        Escribir(FUsuarios->txtPass1, a);
        Escribir(FUsuarios->txtPass, b);
    }

    static QString Estado()
    {
        QString s;
        for (QPushButton* b : FUsuarios->Navegador.Todos())
            s += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }

    static bool CajasVacias()
    {
        return FUsuarios->txtPass1->text().isEmpty() && FUsuarios->txtPass->text().isEmpty();
    }

    static void ElegirEnRejilla(int fila)
    {
        TDBGrid* g = FUsuarios->DBGrid1;
        const QRect r = g->visualRect(g->model()->index(fila, 1));
        QVERIFY(r.isValid());
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    }

    QString Hash(const QString& usuario)
    {
        return m_base->Valor("SELECT pass FROM Usuarios WHERE Usuario = ?", {usuario}).toString();
    }

    // Signs in through the real sign-in window; true when the hub opens.
    static bool Entrar(const QString& nombre, const QString& clave)
    {
        dm->TUsuario->Refresh();
        Form1->show();
        Form1->DBLookupComboBox1->setCurrentIndex(Form1->DBLookupComboBox1->findText(nombre));
        Form1->Password->setText(clave);
        QTest::mouseClick(Form1->BitBtn1, Qt::LeftButton);
        return FPrincipal->isVisible();
    }

private Q_SLOTS:
    void initTestCase_data() { FilasMotores(); }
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
    }

    void nuevoUsuario_data()
    {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("otra");
        QTest::newRow("clave escrita dos veces") << "s3creta-larga"
                                                 << "";
        QTest::newRow("ocho caracteres en diez bytes") << "ñandú-ok"
                                                       << "ñandú-o";
    }

    void nuevoUsuario()
    {
        QFETCH(QString, clave);
        QFETCH(QString, otra);
        Iniciar({{"admin", "adm"}});
        QVERIFY(EnVentana([&] {
            Pulsar(FUsuarios->Navegador.BtnNuevo);
            QCOMPARE(Estado().mid(4), QString("00011"));
            QTest::keyClicks(FUsuarios->DBEdit1, "pepe");
            Claves2(clave, clave);
            Pulsar(FUsuarios->Navegador.BtnGuardar);
            QCOMPARE(Estado().mid(4), QString("11100"));
            QCOMPARE(FUsuarios->DBGrid1->model()->rowCount(), 2);
            // The saved password does not stay typed.
            QVERIFY(FUsuarios->txtPass1->text().isEmpty());
            QVERIFY(FUsuarios->txtPass->text().isEmpty());
        }));
        QVERIFY(Mensajes::Historial().isEmpty());
        QVERIFY(Hash("pepe").startsWith("$argon2id$"));
        QVERIFY(!Claves::Verificar(Hash("pepe"), otra));
        QVERIFY(Entrar("pepe", clave));
        QVERIFY(Mensajes::Historial().isEmpty());
    }

    void editarUsuarioExistente_data()
    {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("entraCon");
        QTest::newRow("solo el nombre conserva la clave") << ""
                                                          << "antigua";
        QTest::newRow("clave nueva dos veces") << "nueva-clave"
                                               << "nueva-clave";
    }

    void editarUsuarioExistente()
    {
        QFETCH(QString, clave);
        QFETCH(QString, entraCon);
        Iniciar({{"ana", "antigua"}, {"luis", "otra"}});
        const QString antes = Hash("ana");
        QVERIFY(EnVentana([&] {
            // Typing the name starts editing and shows the edit buttons.
            FUsuarios->DBEdit1->selectAll();
            QTest::keyClicks(FUsuarios->DBEdit1, "maria");
            QCOMPARE(FUsuarios->Tusuarios->State(), EstadoDS::Edicion);
            QCOMPARE(Estado().mid(4), QString("00011"));
            Claves2(clave, clave);
            Pulsar(FUsuarios->Navegador.BtnGuardar);
            QCOMPARE(Estado().mid(4), QString("11100"));
        }));
        QVERIFY(Mensajes::Historial().isEmpty());
        QCOMPARE(m_base->Valor("SELECT count(*) FROM Usuarios WHERE Usuario = 'ana'").toInt(), 0);
        QCOMPARE(Hash("maria") == antes, clave.isEmpty());
        QVERIFY(Claves::Verificar(Hash("luis"), "otra"));
        QVERIFY(Entrar("maria", entraCon));
    }

    void clavesDistintas_data()
    {
        QTest::addColumn<bool>("nuevo");
        QTest::addColumn<QString>("primera");
        QTest::addColumn<QString>("segunda");
        QTest::newRow("editar, solo la primera") << false << "abc"
                                                 << "";
        QTest::newRow("editar, solo la segunda") << false << ""
                                                 << "abc";
        QTest::newRow("editar, distintas") << false << "abc"
                                           << "abd";
        QTest::newRow("nuevo, solo la primera") << true << "abc"
                                                << "";
    }

    void clavesDistintas()
    {
        QFETCH(bool, nuevo);
        QFETCH(QString, primera);
        QFETCH(QString, segunda);
        Iniciar({{"ana", "antigua"}});
        const QString antes = Hash("ana");
        QVERIFY(EnVentana([&] {
            Pulsar(nuevo ? FUsuarios->Navegador.BtnNuevo : FUsuarios->Navegador.BtnEditar);
            QTest::keyClick(FUsuarios->DBEdit1, Qt::Key_End); // after the name shown
            QTest::keyClicks(FUsuarios->DBEdit1, "x");
            Claves2(primera, segunda);
            Pulsar(FUsuarios->Navegador.BtnGuardar);
            QCOMPARE(Mensajes::Historial().size(), 1);
            QCOMPARE(Mensajes::Historial().first().icono, Mensajes::Error);
            QCOMPARE(Mensajes::Ultimo(), QString("Las contraseñas no son iguales"));
            QCOMPARE(FUsuarios->Tusuarios->State(),
                     nuevo ? EstadoDS::Insercion : EstadoDS::Edicion);
            QCOMPARE(Estado().mid(4), QString("00011"));
            QCOMPARE(FUsuarios->txtPass1->text(), primera);
            // Mended entries save on the next "Guardar".
            FUsuarios->txtPass1->setText("igual-igual");
            FUsuarios->txtPass->setText("igual-igual");
            Pulsar(FUsuarios->Navegador.BtnGuardar);
            QCOMPARE(Estado().mid(4), QString("11100"));
        }));
        QCOMPARE(Mensajes::Historial().size(), 1);
        QCOMPARE(m_base->Valor("SELECT count(*) FROM Usuarios").toInt(), nuevo ? 2 : 1);
        QVERIFY(Claves::Verificar(Hash(nuevo ? "x" : "anax"), "igual-igual"));
        if (nuevo) QCOMPARE(Hash("ana"), antes);
    }

    // A name may not be empty and a new password has at least 8 characters (not bytes): the
    // save stops with the message, the row stays being edited and nothing is stored.
    void nombreOClaveNoAdmitidos_data()
    {
        QTest::addColumn<bool>("nuevo");
        QTest::addColumn<QString>("nombre"); // typed over the name shown; null leaves it
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("mensaje");
        const QString corta = "La contraseña debe tener al menos 8 caracteres.";
        const QString vacio = "El nombre de usuario está vacío.";
        QTest::newRow("nuevo, cajas vacías") << true << "pepe"
                                             << "" << corta;
        QTest::newRow("nuevo, 7 caracteres") << true << "pepe"
                                             << "clave-7" << corta;
        QTest::newRow("nuevo, 7 caracteres en 9 bytes") << true << "pepe"
                                                        << "ñandúes" << corta;
        QTest::newRow("editar, clave corta") << false << QString() << "corta" << corta;
        QTest::newRow("nuevo, nombre en blanco") << true << "   "
                                                 << "clave segura" << vacio;
        QTest::newRow("editar, nombre borrado") << false << ""
                                                << "" << vacio;
    }

    void nombreOClaveNoAdmitidos()
    {
        QFETCH(bool, nuevo);
        QFETCH(QString, nombre);
        QFETCH(QString, clave);
        QFETCH(QString, mensaje);
        Iniciar({{"ana", "antigua"}});
        const QString antes = Hash("ana");
        QVERIFY(EnVentana([&] {
            Pulsar(nuevo ? FUsuarios->Navegador.BtnNuevo : FUsuarios->Navegador.BtnEditar);
            if (!nombre.isNull()) {
                FUsuarios->DBEdit1->selectAll();
                QTest::keyClick(FUsuarios->DBEdit1, Qt::Key_Backspace);
                QTest::keyClicks(FUsuarios->DBEdit1, nombre);
            }
            Claves2(clave, clave);
            Pulsar(FUsuarios->Navegador.BtnGuardar);
            QCOMPARE(Mensajes::Historial().size(), 1);
            QCOMPARE(Mensajes::Historial().first().icono, Mensajes::Error);
            QCOMPARE(Mensajes::Ultimo(), mensaje);
            QCOMPARE(FUsuarios->Tusuarios->State(),
                     nuevo ? EstadoDS::Insercion : EstadoDS::Edicion);
            QCOMPARE(Estado().mid(4), QString("00011"));
            Pulsar(FUsuarios->Navegador.BtnCancelar);
        }));
        QCOMPARE(m_base->Valor("SELECT count(*) FROM Usuarios").toInt(), 1);
        QCOMPARE(Hash("ana"), antes);
    }

    // Each way of changing the current row empties both boxes; a pending edit is dropped.
    void cambioDeFilaVaciaCajas_data()
    {
        QTest::addColumn<QString>("como");
        QTest::addColumn<int>("recno");
        QTest::newRow("siguiente") << "siguiente" << 2;
        QTest::newRow("ultimo") << "ultimo" << 3;
        QTest::newRow("nuevo") << "nuevo" << 1;
        QTest::newRow("rejilla") << "rejilla" << 3;
    }

    void cambioDeFilaVaciaCajas()
    {
        QFETCH(QString, como);
        QFETCH(int, recno);
        Iniciar({{"ana", "a"}, {"beto", "b"}, {"carla", "c"}});
        QVERIFY(EnVentana([&] {
            Pulsar(FUsuarios->Navegador.BtnEditar);
            Claves2("escrita", "escrita");
            if (como == "siguiente")
                Pulsar(FUsuarios->Navegador.BtnSiguiente);
            else if (como == "ultimo")
                Pulsar(FUsuarios->Navegador.BtnUltimo);
            else if (como == "nuevo") {
                Pulsar(FUsuarios->Navegador.BtnCancelar);
                Claves2("escrita", "escrita");
                Pulsar(FUsuarios->Navegador.BtnNuevo);
            } else {
                Pulsar(FUsuarios->Navegador.BtnCancelar);
                Claves2("escrita", "escrita");
                ElegirEnRejilla(2);
                QCOMPARE(FUsuarios->DBEdit1->text(), QString("carla"));
            }
            QVERIFY(CajasVacias());
            QCOMPARE(FUsuarios->Tusuarios->RecNo(), recno);
        }));
        QVERIFY(Claves::Verificar(Hash("ana"), "a"));
        QVERIFY(Mensajes::Historial().isEmpty());
    }

    void reabrirVaciaCajas()
    {
        Iniciar({});
        QVERIFY(EnVentana([&] { Claves2("olvidada", "olvidada"); }));
        QVERIFY(EnVentana([&] { QVERIFY(CajasVacias()); }));
    }

    // Picking another row in the grid while editing drops the edit: the typed passwords
    // are discarded, whether they agree or not, and nothing is asked.
    void rejillaMientrasSeEdita_data()
    {
        QTest::addColumn<QString>("segunda");
        QTest::newRow("claves distintas") << "otra";
        QTest::newRow("claves iguales") << "nueva";
    }

    void rejillaMientrasSeEdita()
    {
        QFETCH(QString, segunda);
        Iniciar({{"ana", "a"}, {"beto", "b"}});
        QVERIFY(EnVentana([&] {
            Pulsar(FUsuarios->Navegador.BtnEditar);
            Claves2("nueva", segunda);
            ElegirEnRejilla(1);
            QCOMPARE(FUsuarios->Tusuarios->RecNo(), 2);
            QVERIFY(!FUsuarios->Tusuarios->Editando());
            QCOMPARE(Estado().mid(4), QString("11100"));
            QVERIFY(CajasVacias());
            QTRY_COMPARE(FUsuarios->DBGrid1->currentIndex().row(), 1);
        }));
        QVERIFY(Mensajes::Historial().isEmpty());
        QVERIFY(Claves::Verificar(Hash("ana"), "a"));
        QVERIFY(!Claves::Verificar(Hash("ana"), "nueva"));
    }

    // The last user who can sign in is kept: without one nobody could enter again.
    void eliminar_data()
    {
        QTest::addColumn<bool>("conOtro");
        QTest::addColumn<bool>("otroConClave");
        QTest::addColumn<int>("fila");
        QTest::addColumn<bool>("borra");
        QTest::newRow("unico usuario") << false << false << 1 << false;
        QTest::newRow("otro con clave") << true << true << 1 << true;
        QTest::newRow("otro sin clave") << true << false << 1 << false;
        QTest::newRow("el que no tiene clave") << true << false << 2 << true;
    }

    void eliminar()
    {
        QFETCH(bool, conOtro);
        QFETCH(bool, otroConClave);
        QFETCH(int, fila);
        QFETCH(bool, borra);
        QList<QPair<QString, std::optional<QString>>> usuarios{{"ana", "a"}};
        if (conOtro)
            usuarios.append({"beto", otroConClave ? std::optional<QString>("b") : std::nullopt});
        Iniciar(usuarios);
        const int antes = usuarios.size();
        QVERIFY(EnVentana([&] {
            if (fila == 2) Pulsar(FUsuarios->Navegador.BtnSiguiente);
            Mensajes::FijarSiguienteRespuesta(Mensajes::Si);
            Pulsar(FUsuarios->Navegador.BtnEliminar);
        }));
        QCOMPARE(m_base->Valor("SELECT count(*) FROM Usuarios").toInt(), borra ? antes - 1 : antes);
        QCOMPARE(Mensajes::Historial().size(), 1);
        if (borra) {
            QCOMPARE(Mensajes::Ultimo(), QString("Está Seguro de eliminar"));
        } else {
            QCOMPARE(Mensajes::Historial().first().icono, Mensajes::Error);
            QCOMPARE(Mensajes::Ultimo(),
                     QString("No se puede eliminar el último usuario con contraseña: nadie "
                             "podría volver a entrar al sistema."));
        }
    }

    void tablaVacia()
    {
        Iniciar({});
        QVERIFY(EnVentana([&] {
            Pulsar(FUsuarios->Navegador.BtnEliminar);
            QCOMPARE(Mensajes::Ultimo(), QString("La tabla está vacía"));
            QVERIFY(!FUsuarios->Navegador.BtnEliminar->isEnabled());
        }));
    }

    void textos()
    {
        Iniciar({{"ana", "a"}});
        QCOMPARE(FUsuarios->windowTitle(), QString("Catálogo de Usuarios"));
        QCOMPARE(FUsuarios->Label1->text(), QString("Usuario:"));
        QCOMPARE(FUsuarios->Label2->text(), QString("Contraseña:"));
        QCOMPARE(FUsuarios->Label3->text(), QString("Reingrese la Contraseña:"));
        QCOMPARE(FUsuarios->BitBtn1->text(), QString("Cerrar"));
        QCOMPARE(FUsuarios->DBEdit1->DataField(), QString("Usuario"));
        QCOMPARE(FUsuarios->txtPass1->echoMode(), QLineEdit::Password);
        QCOMPARE(FUsuarios->txtPass->echoMode(), QLineEdit::Password);
        const QStringList navegador{"&Primero", "&Atrás",   "Siguiente", "Ú&ltimo", "&Nuevo",
                                    "Editar",   "Eliminar", "Guardar",   "Cancelar"};
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(FUsuarios->Navegador.Todos()[i]->text(), navegador[i]);
            QVERIFY(FUsuarios->Navegador.Todos()[i]->toolTip().isEmpty());
        }
        QCOMPARE(Estado(), QString("001111100"));
        QVERIFY(EnVentana([&] {
            QAbstractItemModel* m = FUsuarios->DBGrid1->model();
            QCOMPARE(m->columnCount(), 3);
            QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QString("Id"));
            QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QString("Usuario"));
            QCOMPARE(m->headerData(2, Qt::Horizontal).toString(), QString("Rol"));
            QCOMPARE(m->data(m->index(0, 1)).toString(), QString("ana"));
        }));
        for (const char* nombre :
             {"DBEdit1", "txtPass1", "txtPass", "DBGrid1", "BitBtn1", "btnPrimero", "BtnCancelar"})
            QVERIFY2(FUsuarios->findChild<QWidget*>(nombre), nombre);
    }
};

QTEST_MAIN(TstUUsuarios)
#include "tst_uusuarios.moc"
