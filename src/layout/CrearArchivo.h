#pragma once

#include "plataforma/Progreso.h"

#include <functional>

class EscritorAnsi;
class QWidget;

// The end of every layout-file button: the save dialog ("Archivo de texto|*.txt", "txt";
// an existing file is replaced), the busy pointer with progress, the writing and
// "Conversión terminada". A cancelled dialog stops without a message; a failure is shown
// as an error box. escribir writes the whole file.
void CrearArchivoLayout(QWidget* ventana,
                        const std::function<void(EscritorAnsi&, const AvisoProgreso&)>& escribir);
