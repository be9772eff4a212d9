#pragma once

#include <cstddef>
#include <cstdint>

// A whole workbook, as it comes from disk (starting "PK"), or a first byte that picks the form
// of the rest: odd, an archive as it comes; even, the parts of a workbook (sheet, shared
// strings, styles, workbook, relationships) split by "~~~~" and zipped here, so mutations
// reach the XML readers instead of dying on the archive's checksums.
int FuzzLibro(const uint8_t* datos, size_t largo);
// The XML of one sheet, placed in a well-formed package with shared strings and styles, and
// read to its end: large sheets get explored.
int FuzzHoja(const uint8_t* datos, size_t largo);
