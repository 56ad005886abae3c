#pragma once
// An SQLite file layer for the crash and fault tests: it wraps the process's default one
// and, once armed, fails every read of a database or its write-ahead log from the n-th on
// with an I/O error, the way a failing disk would in the middle of loading a catalog.
#include <cstdint>

namespace orrery::reliability {

// Makes the wrapping layer SQLite's default. Call before any database is opened; once.
void installSqliteReadFaults();
// From now on, the n-th read (counted from 1) and every later one fail.
void armSqliteReadFault(int64_t nth);

}  // namespace orrery::reliability
