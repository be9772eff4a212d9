#include "controles/Ayuda.h"

#include "controles/Escritorio.h"
#include "controles/Mensajes.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace
{
struct Entrada {
    const char* ventana; // the window's object name
    const char* ancla;   // its section of the guide
};

// Each window's section of the guide. scripts/revisar_guia.py reads this table to check
// that the guide has every section: one entry a line, as it stands.
const Entrada kSecciones[] = {
    {"Form1", "acceso"},
    {"PedirClave", "varias-estaciones"},
    {"FPrincipal", "empleados"},
    {"FBuscarEmp", "buscar-empleado"},
    {"FUsuarios", "usuarios"},
    {"FEncabezado", "encabezado"},
    {"FAcerca", "acerca"},
    {"FBimestre", "voluntarias"},
    {"FBuscarBim", "buscar-bimestre"},
    {"FElegirHoja", "elegir-hoja"},
    {"FVistaPrevia", "vista-previa"},
    {"FExtemporaneos", "extemporaneos"},
    {"FBuscarBimestreExt", "buscar-bimestre"},
    {"FElegirHojaExt", "elegir-hoja"},
    {"FImportarSIRI", "anexo-a"},
    {"FElegirArch", "elegir-hoja"},
    {"FCargarCurp", "cargar-curps"},
    {"FBajas", "bajas"},
    {"FElegirBaja", "elegir-hoja"},
    {"TFRevision", "revision"},
    {"FCargas", "registro-cargas"},
    {"FArchivos", "registro-archivos"},
    {"FBitacora", "bitacora"},
    {"FRespaldos", "respaldos"},
};

QString g_carpeta;

const QString kArchivo = QStringLiteral("index.html");

// Catches F1 on its way to any widget, before a control can take it.
class FiltroF1 : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() != QEvent::KeyPress || !objeto->isWidgetType()) return false;
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        if (tecla->key() != Qt::Key_F1 || tecla->modifiers() != Qt::NoModifier) return false;
        Ayuda::AbrirPara(static_cast<QWidget*>(objeto));
        return true;
    }
};
} // namespace

QString Ayuda::Seccion(const QString& ventana)
{
    for (const Entrada& e : kSecciones)
        if (ventana == QLatin1String(e.ventana)) return QLatin1String(e.ancla);
    return {};
}

QStringList Ayuda::Ventanas()
{
    QStringList nombres;
    for (const Entrada& e : kSecciones)
        nombres << QLatin1String(e.ventana);
    return nombres;
}

QStringList Ayuda::Carpetas(const QString& carpetaPrograma)
{
    const QDir bin(carpetaPrograma);
    return {QDir::cleanPath(bin.filePath(QStringLiteral("../share/doc/valtiner/guia"))),
            QDir::cleanPath(bin.filePath(QStringLiteral("../guia")))};
}

QString Ayuda::Indice()
{
    const QString programa =
        g_carpeta.isEmpty() ? QCoreApplication::applicationDirPath() : g_carpeta;
    for (const QString& carpeta : Carpetas(programa)) {
        const QString ruta = QDir(carpeta).filePath(kArchivo);
        if (QFileInfo(ruta).isFile()) return ruta;
    }
    return {};
}

QUrl Ayuda::Direccion(const QString& ancla)
{
    const QString indice = Indice();
    if (indice.isEmpty()) return {};
    QUrl url = QUrl::fromLocalFile(indice);
    if (!ancla.isEmpty()) url.setFragment(ancla);
    return url;
}

bool Ayuda::Abrir(const QString& ancla, QWidget* padre)
{
    const QUrl url = Direccion(ancla);
    if (url.isEmpty()) {
        const QString programa =
            g_carpeta.isEmpty() ? QCoreApplication::applicationDirPath() : g_carpeta;
        QStringList rutas;
        for (const QString& carpeta : Carpetas(programa))
            rutas << QDir::toNativeSeparators(QDir(carpeta).filePath(kArchivo));
        Mensajes::MostrarError(
            QStringLiteral("No se encontró la guía del usuario: no está en %1 ni en %2. La "
                           "instala el paquete valtiner.")
                .arg(rutas.value(0), rutas.value(1)),
            padre);
        return false;
    }
    if (Escritorio::AbrirUrl(url)) return true;
    Mensajes::MostrarError(
        QStringLiteral("No se pudo abrir la guía del usuario en el navegador del sistema. "
                       "Ábrala a mano: %1")
            .arg(QDir::toNativeSeparators(url.toLocalFile())),
        padre);
    return false;
}

bool Ayuda::AbrirPara(QWidget* ventana)
{
    QWidget* padre = ventana ? ventana->window() : nullptr;
    for (QWidget* w = padre; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        const QString ancla = Seccion(w->objectName());
        if (!ancla.isEmpty()) return Abrir(ancla, w);
    }
    return Abrir(QString(), padre);
}

void Ayuda::Instalar()
{
    static QPointer<FiltroF1> filtro;
    if (filtro || !qApp) return;
    filtro = new FiltroF1(qApp);
    qApp->installEventFilter(filtro);
}

void Ayuda::FijarCarpetaPrograma(const QString& carpeta)
{
    g_carpeta = carpeta;
}
