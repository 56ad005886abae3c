#pragma once
// Readable test output for the engine's failure values: GoogleTest finds these by
// argument-dependent lookup wherever this header is included.
#include "OrreryCore/model/Drive.h"
#include "OrreryCore/destination/DriveUse.h"
#include "OrreryCore/model/Failures.h"

#include <ostream>

namespace orrery {

inline void PrintTo(const SourceFailure& failure, std::ostream* out) { *out << failure.description(); }
inline void PrintTo(const DriveFailure& failure, std::ostream* out) { *out << failure.description(); }
inline void PrintTo(const Sealed& sealed, std::ostream* out) {
    *out << "Sealed{" << sealed.size << ", " << sealed.sha256 << "}";
}
inline void PrintTo(const DriveUse& use, std::ostream* out) {
    *out << use.caseName();
    if (const auto reason = use.reason()) {
        *out << "(" << reason->caseName();
        if (const auto* format = std::get_if<DriveUse::Reason::Format>(&reason->value)) *out << " \"" << format->name << "\"";
        *out << ")";
    }
}

}  // namespace orrery
