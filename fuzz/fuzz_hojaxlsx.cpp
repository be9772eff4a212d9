// libFuzzer target: the XML of one sheet inside a well-formed workbook.
#include "EntradasFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo)
{
    return FuzzHoja(datos, largo);
}
