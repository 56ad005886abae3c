#pragma once
// Readable test output for the engine's failure values: GoogleTest finds these by
// argument-dependent lookup wherever this header is included.
#include "OrreryCore/Drive.h"
#include "OrreryCore/Failures.h"

#include <ostream>

namespace orrery {

inline void PrintTo(const SourceFailure& failure, std::ostream* out) { *out << failure.description(); }
inline void PrintTo(const DriveFailure& failure, std::ostream* out) { *out << failure.description(); }
inline void PrintTo(const Sealed& sealed, std::ostream* out) {
    *out << "Sealed{" << sealed.size << ", " << sealed.sha256 << "}";
}

}  // namespace orrery
