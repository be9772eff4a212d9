#pragma once

#include <QtGlobal>

// Caps on what reading one workbook may inflate. Real workbooks stay far below them; a zip
// bomb or a hostile file meets them early and is refused. Also the size from which a sheet or
// the shared strings inflate on a second thread while they are parsed.
struct LimitesLibro {
    qint64 parteChica = 64ll << 20; // workbook, relationships, styles
    qint64 cadenas = 512ll << 20;   // shared strings
    qint64 hoja = 2048ll << 20;     // one sheet
    qint64 total = 3072ll << 20;    // everything read to serve one sheet
    qint64 proporcion = 500;        // inflated bytes per compressed byte...
    qint64 piso = 32ll << 20;       // ...checked once a part passes this size
    qint64 adelanto = 2ll << 20;    // a streamed part this large inflates on a second thread
};

// The bounds of a sheet, A1:XFD1048576, as Excel sets them.
constexpr int kMaxColumnasHoja = 16384;
constexpr int kMaxFilasHoja = 1048576;
