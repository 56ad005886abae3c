/*
 * Puts a File header in front of each file the inner layer opens, so that the calls SQLite makes
 * on it pass through the functions here. Installation copies the default layer, swaps in xOpen and
 * registers the result; xOpen then marks which files count and hands out the shared method table.
 * Apart from xRead, xFetch and xUnfetch, the methods only forward to the inner file. The armed
 * position and the read count are shared by all open files.
 */
#include "reliability/SqliteReadFaults.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace orrery::reliability {
namespace {

sqlite3_vfs* inner = nullptr;
// Static, because SQLite keeps the pointer it is given at registration and does not copy the
// struct; the same holds for the method table.
sqlite3_vfs wrapper;
sqlite3_io_methods methods;
std::atomic<int64_t> failFrom{0};  // 0: not armed
// Grows only while armed and only for counted files, whichever connection reads.
std::atomic<int64_t> reads{0};

// The wrapping file: its own header, then the inner layer's file.
struct File {
    // Must stay the first member: SQLite's sqlite3_file pointer is cast straight to File.
    sqlite3_file base;
    bool counted;
};

// The inner file starts right behind the header, in the same block of memory that SQLite
// allocated.
sqlite3_file* real(sqlite3_file* file) { return reinterpret_cast<sqlite3_file*>(reinterpret_cast<File*>(file) + 1); }

int xClose(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
// With 3 armed, counted reads 1 and 2 go through, and the third and later ones return the error
// without touching the buffer. The order of the conditions keeps unarmed reads and other files,
// such as rollback journals, out of the count.
int xRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    const int64_t from = failFrom.load();
    if (from > 0 && reinterpret_cast<File*>(f)->counted && ++reads >= from) return SQLITE_IOERR_READ;
    return real(f)->pMethods->xRead(real(f), buffer, amount, offset);
}
int xWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    return real(f)->pMethods->xWrite(real(f), buffer, amount, offset);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
int xSync(sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int xLock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int xUnlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), offset, n, flags); }
void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); }
// Memory-mapped reads would bypass xRead: never offer a mapping.
int xFetch(sqlite3_file*, sqlite3_int64, int, void** out) {
    *out = nullptr;
    // A null pointer with SQLITE_OK makes SQLite fall back on xRead.
    return SQLITE_OK;
}
int xUnfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* own = reinterpret_cast<File*>(file);
    // SQLite calls xClose whenever pMethods is set, even after a failed open, so it stays null
    // until an inner file stands behind it.
    own->base.pMethods = nullptr;
    own->counted = (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL)) != 0;
    const int result = inner->xOpen(inner, name, real(file), flags, outFlags);
    if (result == SQLITE_OK && real(file)->pMethods) own->base.pMethods = &methods;
    return result;
}

}  // namespace

// A second call would find the wrapper as the default, and xOpen would then call itself without
// end.
void installSqliteReadFaults() {
    inner = sqlite3_vfs_find(nullptr);
    wrapper = *inner;
    wrapper.zName = "orrery-read-faults";
    // SQLite allocates this many bytes per file: a 16-byte header before an inner file of 120
    // bytes makes 136.
    wrapper.szOsFile = static_cast<int>(sizeof(File)) + inner->szOsFile;
    wrapper.xOpen = xOpen;
    wrapper.pNext = nullptr;
    // Version 3 announces the shared-memory methods, which write-ahead logging needs, and the
    // fetch pair.
    methods = sqlite3_io_methods{.iVersion = 3,
                                 .xClose = xClose,
                                 .xRead = xRead,
                                 .xWrite = xWrite,
                                 .xTruncate = xTruncate,
                                 .xSync = xSync,
                                 .xFileSize = xFileSize,
                                 .xLock = xLock,
                                 .xUnlock = xUnlock,
                                 .xCheckReservedLock = xCheckReservedLock,
                                 .xFileControl = xFileControl,
                                 .xSectorSize = xSectorSize,
                                 .xDeviceCharacteristics = xDeviceCharacteristics,
                                 .xShmMap = xShmMap,
                                 .xShmLock = xShmLock,
                                 .xShmBarrier = xShmBarrier,
                                 .xShmUnmap = xShmUnmap,
                                 .xFetch = xFetch,
                                 .xUnfetch = xUnfetch};
    sqlite3_vfs_register(&wrapper, 1);
}

// The count restarts before the new position is set, so earlier reads don't use it up; 0 disarms.
void armSqliteReadFault(int64_t nth) {
    reads = 0;
    failFrom = nth;
}

}  // namespace orrery::reliability
