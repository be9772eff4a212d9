#pragma once

#include <QString>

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
    static int Pedidos();

private:
    static QString Ejecutar(bool guardar, const QString& filtro, const QString& extension,
                            QWidget* padre);
};
