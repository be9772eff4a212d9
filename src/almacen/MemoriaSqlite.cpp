#include "almacen/MemoriaSqlite.h"

MemoriaSqlite MemoriaSqlite::ParaTamano(qint64 bytes)
{
    MemoriaSqlite m;
    m.mmap = bytes <= kVentana ? kVentana : 0;
    // A bulk load changes thousands of pages per group; with the default cache of about
    // 2 MB they spill to the log before the group ends and are written twice.
    m.cacheKib = kCacheKib;
    return m;
}
