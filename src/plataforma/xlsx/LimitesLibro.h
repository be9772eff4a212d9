#pragma once

#include <QtGlobal>

// Caps on what reading one workbook may inflate. Real workbooks stay far below them; a zip
// bomb or a hostile file meets them early and is refused.
struct LimitesLibro {
    qint64 parteChica = 64ll << 20; // workbook, relationships, styles
    qint64 cadenas = 512ll << 20;   // shared strings
    qint64 hoja = 2048ll << 20;     // one sheet
    qint64 total = 3072ll << 20;    // everything read to serve one sheet
    qint64 proporcion = 500;        // inflated bytes per compressed byte...
    qint64 piso = 32ll << 20;       // ...checked once a part passes this size
};
