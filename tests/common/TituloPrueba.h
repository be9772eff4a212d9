#pragma once

#include <QGuiApplication>
#include <QWidget>

// The caption the window system shows: Qt adds the application's display name to every
// window title when one is set apart from the application's name.
inline QString TituloMostrado(const QWidget* ventana)
{
    const QString titulo = ventana->windowTitle();
    const QString nombre = QGuiApplication::applicationDisplayName();
    if (nombre == QCoreApplication::applicationName() || titulo.endsWith(nombre)) return titulo;
    return titulo + QString::fromUtf8(" \u2014 ") + nombre;
}
