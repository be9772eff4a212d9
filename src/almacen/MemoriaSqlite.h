#pragma once

#include <QtGlobal>

// How much of a store file's pages a connection keeps in the process's memory, chosen from
// the file's size when it is opened.
//
// A store that fits the mapped window is read straight from the map: a search that scans
// every employee does not copy each page again at every keystroke. Pages read through the
// map count in the process's resident memory as long as the connection is open, so a larger
// store is read through the file (pread): its pages stay in the system's file cache, outside
// the process, and only SQLite's own page cache is held.
struct MemoriaSqlite {
    static constexpr qint64 kVentana = 256ll << 20; // PRAGMA mmap_size of a store that fits it
    static constexpr qint64 kCacheKib = 32768;      // PRAGMA cache_size = -kCacheKib

    qint64 mmap = 0;     // bytes
    qint64 cacheKib = 0; // the page cache, in KiB

    // For a store file of this many bytes.
    static MemoriaSqlite ParaTamano(qint64 bytes);
};
