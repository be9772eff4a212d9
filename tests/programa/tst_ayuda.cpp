#include "Modal.h"
#include "VentanasPrueba.h"

#include "caminos/URevision.h"
#include "catalogos/UAcerca.h"
#include "controles/Ayuda.h"
#include "controles/Dialogos.h"
#include "controles/Escritorio.h"
#include "controles/Mensajes.h"
#include "programa/TAplicacion.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

// F1 in each window opens the built guide (bin/../guia) at that window's section, through
// the desktop seam; the About box links the guide; a guide or browser that is not there is
// told.
class TstAyuda : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<VentanasPrueba> m_base;
    QSet<QString> m_anclas; // the ids of the built guide

    static QString Indice()
    {
        return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                               QStringLiteral("/../guia/index.html"));
    }

    static QWidget* Ventana(const QString& nombre)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == nombre) return w;
        return nullptr;
    }

    // F1 pressed where the user types: in the window's first edit box, else on the window.
    static void PulsarF1(QWidget* ventana)
    {
        auto* campo = ventana->findChild<QLineEdit*>();
        QWidget* destino = campo && campo->isVisible() ? campo : ventana;
        QTest::keyClick(destino, Qt::Key_F1);
    }

    // The one address opened since the last call.
    static QUrl Abierta()
    {
        const QList<QUrl> abiertas = Escritorio::Abiertas();
        Escritorio::ModoPrueba(true);
        return abiertas.size() == 1 ? abiertas.first() : QUrl();
    }

    static QUrl Esperada(const QString& ancla)
    {
        QUrl url = QUrl::fromLocalFile(Indice());
        url.setFragment(ancla);
        return url;
    }

private Q_SLOTS:
    void initTestCase()
    {
        TAplicacion::Preparar();
        QFile guia(Indice());
        QVERIFY2(guia.open(QIODevice::ReadOnly), qPrintable(Indice()));
        const QString texto = QString::fromUtf8(guia.readAll());
        for (const auto& m :
             QRegularExpression(QStringLiteral("id=\"([^\"]+)\"")).globalMatch(texto))
            m_anclas.insert(m.captured(1));
        QVERIFY(m_anclas.size() > 20);
        m_base = std::make_unique<VentanasPrueba>();
    }

    void cleanupTestCase() { m_base.reset(); }

    void init()
    {
        Escritorio::ModoPrueba(true);
        Mensajes::LimpiarHistorial();
        Ayuda::FijarCarpetaPrograma(QString());
    }

    // Each window of the program, with the section of the guide that tells of it.
    void f1_data()
    {
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<QString>("ancla");
        const char* filas[][2] = {
            {"Form1", "acceso"},
            {"FPrincipal", "empleados"},
            {"FBuscarEmp", "buscar-empleado"},
            {"FUsuarios", "usuarios"},
            {"FEncabezado", "encabezado"},
            {"FAcerca", "acerca"},
            {"FBimestre", "voluntarias"},
            {"FBuscarBim", "buscar-bimestre"},
            {"FElegirHoja", "elegir-hoja"},
            {"FExtemporaneos", "extemporaneos"},
            {"FBuscarBimestreExt", "buscar-bimestre"},
            {"FElegirHojaExt", "elegir-hoja"},
            {"FImportarSIRI", "anexo-a"},
            {"FElegirArch", "elegir-hoja"},
            {"FCargarCurp", "cargar-curps"},
            {"FBajas", "bajas"},
            {"FElegirBaja", "elegir-hoja"},
            {"FVistaPrevia", "vista-previa"},
            {"FCargas", "registro-cargas"},
            {"FArchivos", "registro-archivos"},
            {"FBitacora", "bitacora"},
            {"FRespaldos", "respaldos"},
        };
        for (const auto& f : filas)
            QTest::newRow(f[0]) << QString::fromLatin1(f[0]) << QString::fromLatin1(f[1]);
    }

    void f1()
    {
        QFETCH(QString, ventana);
        QFETCH(QString, ancla);
        QWidget* w = Ventana(ventana);
        QVERIFY2(w, qPrintable(ventana));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        PulsarF1(w);
        w->hide();
        QCOMPARE(Abierta(), Esperada(ancla));
        QVERIFY2(m_anclas.contains(ancla), qPrintable(ancla));
        QVERIFY(Mensajes::Historial().isEmpty());
    }

    // The check of a file before it is written, shown over the window that writes it.
    void f1Revision()
    {
        Hallazgo h;
        h.linea = 2;
        h.clave = QStringLiteral("VACIO");
        h.columna = QStringLiteral("Rfc");
        h.mensaje = QStringLiteral("El RFC está vacío.");
        TFRevision revision({h}, Ventana(QStringLiteral("FBimestre")));
        revision.show();
        QVERIFY(QTest::qWaitForWindowExposed(&revision));
        PulsarF1(&revision);
        QCOMPARE(Abierta(), Esperada(QStringLiteral("revision")));
    }

    // The server's password, asked for at sign-in: the real dialog.
    void f1ClaveServidor()
    {
        Dialogos::ModoPrueba(false);
        const bool pedida =
            EnModal([] { Dialogos::PedirClave(QStringLiteral("postgresql://nomina@bd/valtiner")); },
                    [] {
                        auto* dialogo =
                            qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
                        QVERIFY(dialogo);
                        PulsarF1(dialogo);
                    });
        Dialogos::ModoPrueba(true);
        QVERIFY(pedida);
        QCOMPARE(Abierta(), Esperada(QStringLiteral("varias-estaciones")));
    }

    // A box without a section of its own (a question, a file dialog) opens its window's.
    void f1EnUnaCajaSobreLaVentana()
    {
        QWidget* bajas = Ventana(QStringLiteral("FBajas"));
        QDialog caja(bajas);
        caja.show();
        QVERIFY(QTest::qWaitForWindowExposed(&caja));
        QTest::keyClick(&caja, Qt::Key_F1);
        QCOMPARE(Abierta(), Esperada(QStringLiteral("bajas")));
        // Shift+F1 is not the guide.
        QTest::keyClick(&caja, Qt::Key_F1, Qt::ShiftModifier);
        QVERIFY(Escritorio::Abiertas().isEmpty());
    }

    // Every window the program creates has its section: a new window must be added to the
    // table of Ayuda.cpp and to the guide.
    void todaVentanaTieneSeccion()
    {
        QStringList sinSeccion;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!qobject_cast<QDialog*>(w) && w != Ventana(QStringLiteral("FPrincipal"))) continue;
            const QString ancla = Ayuda::Seccion(w->objectName());
            if (ancla.isEmpty() || !m_anclas.contains(ancla)) sinSeccion << w->objectName();
        }
        QVERIFY2(sinSeccion.isEmpty(), qPrintable(sinSeccion.join(QStringLiteral(", "))));
        for (const QString& ventana : Ayuda::Ventanas())
            QVERIFY2(m_anclas.contains(Ayuda::Seccion(ventana)), qPrintable(ventana));
    }

    // The About box's link opens the guide at its start.
    void acercaEnlazaLaGuia()
    {
        auto* acerca = qobject_cast<TFAcerca*>(Ventana(QStringLiteral("FAcerca")));
        QVERIFY(acerca);
        acerca->show();
        QVERIFY(QTest::qWaitForWindowExposed(acerca));
        QLabel* enlace = acerca->Guia;
        // The link is the first words of the centred line.
        const QFontMetrics medidas(enlace->font());
        const int todo = medidas.horizontalAdvance(
            QStringLiteral("Guía del usuario (también con F1 en cada ventana)"));
        const int liga = medidas.horizontalAdvance(QStringLiteral("Guía del usuario"));
        const QPoint punto((enlace->width() - todo) / 2 + liga / 2, enlace->height() / 2);
        QTest::mouseClick(enlace, Qt::LeftButton, {}, punto);
        acerca->hide();
        QCOMPARE(Abierta(), QUrl::fromLocalFile(Indice()));
    }

    // Installed (bin/ beside share/, as /usr or a package unpacked anywhere), the guide is
    // looked for in share/doc/valtiner/guia first.
    void guiaInstalada()
    {
        QTemporaryDir arbol;
        const QString guia = arbol.filePath(QStringLiteral("usr/share/doc/valtiner/guia"));
        QVERIFY(QDir().mkpath(guia));
        QVERIFY(QDir().mkpath(arbol.filePath(QStringLiteral("usr/bin"))));
        QFile indice(guia + QStringLiteral("/index.html"));
        QVERIFY(indice.open(QIODevice::WriteOnly));
        indice.close();
        QCOMPARE(Ayuda::Carpetas(QStringLiteral("/usr/bin")).value(0),
                 QStringLiteral("/usr/share/doc/valtiner/guia"));
        Ayuda::FijarCarpetaPrograma(arbol.filePath(QStringLiteral("usr/bin")));
        QVERIFY(Ayuda::AbrirPara(Ventana(QStringLiteral("FPrincipal"))));
        QUrl esperada = QUrl::fromLocalFile(guia + QStringLiteral("/index.html"));
        esperada.setFragment(QStringLiteral("empleados"));
        QCOMPARE(Abierta(), esperada);
    }

    // No guide where it is looked for, or no browser: a message, nothing opened.
    void sinGuiaONavegador()
    {
        QTemporaryDir vacia;
        Ayuda::FijarCarpetaPrograma(vacia.path());
        QVERIFY(!Ayuda::Abrir(QStringLiteral("bajas")));
        QVERIFY(Escritorio::Abiertas().isEmpty());
        QVERIFY2(Mensajes::Ultimo().startsWith(
                     QStringLiteral("No se encontró la guía del usuario: no está en ")),
                 qPrintable(Mensajes::Ultimo()));
        QVERIFY(Mensajes::Ultimo().contains(QDir::toNativeSeparators(
            QDir::cleanPath(vacia.path() + QStringLiteral("/../guia/index.html")))));

        Ayuda::FijarCarpetaPrograma(QString());
        Mensajes::LimpiarHistorial();
        Escritorio::FijarSiguienteResultado(false);
        QVERIFY(!Ayuda::Abrir(QStringLiteral("bajas")));
        QCOMPARE(Mensajes::Ultimo(),
                 QStringLiteral("No se pudo abrir la guía del usuario en el navegador del "
                                "sistema. Ábrala a mano: ") +
                     QDir::toNativeSeparators(Indice()));
    }
};

QTEST_MAIN(TstAyuda)
#include "tst_ayuda.moc"
