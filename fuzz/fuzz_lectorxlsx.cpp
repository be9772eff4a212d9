// libFuzzer target: whole workbooks, or workbooks put together from their parts.
#include "EntradasFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo)
{
    return FuzzLibro(datos, largo);
}
