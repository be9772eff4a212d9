#include "controles/Escritorio.h"

#include <QDesktopServices>

namespace
{
bool g_prueba = false;
QList<QUrl> g_abiertas;
QList<bool> g_resultados;
} // namespace

bool Escritorio::AbrirUrl(const QUrl& url)
{
    if (!g_prueba) return QDesktopServices::openUrl(url);
    g_abiertas.append(url);
    return g_resultados.isEmpty() ? true : g_resultados.takeFirst();
}

void Escritorio::ModoPrueba(bool activo)
{
    g_prueba = activo;
    g_abiertas.clear();
    g_resultados.clear();
}

void Escritorio::FijarSiguienteResultado(bool abierto)
{
    g_resultados.append(abierto);
}

QList<QUrl> Escritorio::Abiertas()
{
    return g_abiertas;
}
