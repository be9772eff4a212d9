#pragma once

#include <QString>
#include <functional>

class QFileDialog;
class QWidget;

// File dialogs behind one seam. A filter is given as "Descripción|*.ext"; an empty
// result means the user cancelled.
class Dialogos
{
public:
    static QString AbrirArchivo(const QString& filtro, const QString& extension = {},
                                QWidget* padre = nullptr);
    static QString GuardarArchivo(const QString& filtro, const QString& extension = {},
                                  QWidget* padre = nullptr);

    // Test hooks: once enabled no real dialog is shown; each call takes the next queued
    // name (an empty one, or none queued, is a cancel).
    static void ModoPrueba(bool activo);
    static void FijarSiguienteArchivo(const QString& ruta);
    // The next dialog is the real one even in test mode; revision gets it just before it is
    // shown and must arrange for it to be closed (accepted or rejected).
    static void MostrarSiguienteReal(std::function<void(QFileDialog&)> revision);
    static int Pedidos();

private:
    static QString Ejecutar(bool guardar, const QString& filtro, const QString& extension,
                            QWidget* padre);
};
