/*
 * Names and describes the failure values, and builds the exceptions that carry them with their
 * text ready made.
 */
#include "OrreryCore/model/Failures.h"

#include <array>

namespace orrery {

namespace {
// Indexed by the variant's index(), so the order must follow SourceFailure::Case: Offline is
// alternative 3 and gives "offline".
constexpr std::array<std::string_view, 5> sourceCases = {"network", "other", "notLocal", "offline", "gone"};
constexpr std::array<std::string_view, 6> driveCases = {"other", "full", "gone", "exists", "missing", "readBack"};
}  // namespace

std::string_view SourceFailure::caseName() const { return sourceCases[value.index()]; }

std::string SourceFailure::description() const {
    // Code 7 gives "network (7)".
    if (const auto* n = std::get_if<Network>(&value)) return "network (" + std::to_string(n->code) + ")";
    if (const auto* o = std::get_if<Other>(&value)) return o->text;
    return std::string(caseName());
}

std::string_view DriveFailure::caseName() const { return driveCases[value.index()]; }

std::string DriveFailure::description() const {
    if (const auto* o = std::get_if<Other>(&value)) return o->text;
    return std::string(caseName());
}

// failure_ is declared before text_, so it is already filled when description() reads it.
SourceError::SourceError(SourceFailure failure) : failure_(std::move(failure)), text_(failure_.description()) {}

DriveError::DriveError(DriveFailure failure) : failure_(std::move(failure)), text_(failure_.description()) {}

}  // namespace orrery
