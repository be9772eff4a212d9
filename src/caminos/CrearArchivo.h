#pragma once

#include "app/RegistroArchivos.h"
#include "base/Progreso.h"
#include "caminos/ComparacionPeriodos.h"
#include "caminos/TotalesLayout.h"

#include <QString>
#include <QVector>
#include <functional>

struct Hallazgo;
class EscritorAnsi;
class QWidget;

// What a layout-file button asks for.
struct PedidoArchivo {
    QString nombre;          // the name the save dialog proposes
    ArchivoEnviado registro; // kind, period and options, for the register of files
    // Writes the whole file and says what it held.
    std::function<ResumenArchivo(EscritorAnsi&, const AvisoProgreso&)> escribir;
    // The check before writing; fills what the file will hold.
    std::function<QVector<Hallazgo>(TotalesLayout& contenido)> revisar;
    // Of the period files: the period beside the previous one.
    std::function<ComparacionPeriodos()> comparar;
};

// The end of every layout-file button. A file of the same kind and period (anexo and bajas:
// written today) already recorded: the user is asked first, with its date and user. Then the
// check (revisar), whose window shows the findings, what the file will hold and the
// comparison, and lets the user write or stop (a check that fails leaves the error to the
// writing). Then the save dialog ("Archivo de texto|*.txt", "txt"; an existing file is
// replaced) in the folder of the last layout file, the busy pointer with progress, the
// writing and recording (ArchivoLayout::Escribir) and "Conversión terminada". A cancelled
// dialog stops without a message; a failure is shown as an error box.
void CrearArchivoLayout(QWidget* ventana, const PedidoArchivo& pedido);
