#include "plataforma/Dialogos.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace
{
bool g_prueba = false;
QStringList g_archivos;
int g_pedidos = 0;

// "Hoja de Excel|*.xlsx" becomes Qt's "Hoja de Excel (*.xlsx)".
QString FiltroQt(const QString& filtro)
{
    const QStringList partes = filtro.split(QLatin1Char('|'));
    QStringList salida;
    for (int i = 0; i + 1 < partes.size(); i += 2)
        salida << partes[i] + QStringLiteral(" (") + partes[i + 1] + QLatin1Char(')');
    return salida.join(QStringLiteral(";;"));
}
} // namespace

QString Dialogos::AbrirArchivo(const QString& filtro, const QString& extension, QWidget* padre)
{
    return Ejecutar(false, filtro, extension, padre);
}

QString Dialogos::GuardarArchivo(const QString& filtro, const QString& extension, QWidget* padre)
{
    return Ejecutar(true, filtro, extension, padre);
}

QString Dialogos::Ejecutar(bool guardar, const QString& filtro, const QString& extension,
                           QWidget* padre)
{
    ++g_pedidos;
    QString ruta;
    if (g_prueba) {
        ruta = g_archivos.isEmpty() ? QString() : g_archivos.takeFirst();
    } else {
        QFileDialog dlg(padre);
        dlg.setNameFilter(FiltroQt(filtro));
        dlg.setAcceptMode(guardar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dlg.setFileMode(guardar ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        if (!extension.isEmpty()) dlg.setDefaultSuffix(extension);
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
            ruta = dlg.selectedFiles().first();
    }
    if (!ruta.isEmpty() && !extension.isEmpty() && QFileInfo(ruta).suffix().isEmpty())
        ruta += QLatin1Char('.') + extension;
    return ruta;
}

void Dialogos::ModoPrueba(bool activo)
{
    g_prueba = activo;
    g_archivos.clear();
    g_pedidos = 0;
}

void Dialogos::FijarSiguienteArchivo(const QString& ruta)
{
    g_archivos.append(ruta);
}

int Dialogos::Pedidos()
{
    return g_pedidos;
}
