#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

// Writes a real .xlsx with an independent writer: each sheet a name and rows of cells;
// a double is a number cell, a QString a text cell, a QDate a date cell, an invalid
// QVariant no cell at all.
struct HojaPrueba {
    QString nombre;
    QList<QVariantList> filas;
};

void CrearLibro(const QString& ruta, const QList<HojaPrueba>& hojas);
