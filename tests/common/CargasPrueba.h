#pragma once

#include <QString>
#include <QStringList>

// A chooser's list opens each load with a line naming it (InformeCarga::Encabezado): the
// lines a load reported, without those, and those alone.
QString SinEncabezados(const QString& lista);
QStringList Encabezados(const QString& lista);
