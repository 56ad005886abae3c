/*
 * Converts a run's origin to its case name and to and from tagged JSON, with one table of names
 * serving both directions.
 */
#include "OrreryCore/model/NotchPlan.h"

#include "LarkspurKit/Json.h"

#include <array>

namespace orrery::NotchPlan {

namespace json = larkspur::json;

namespace {
// Indexed by the enumerator's value, so the order must match Origin.
constexpr std::array<std::string_view, 3> originCases = {"manual", "nightly", "connected"};
}  // namespace

std::string_view caseName(Origin origin) { return originCases[static_cast<size_t>(origin)]; }

void to_json(larkspur::Json& out, Origin origin) { out = json::tagged(caseName(origin)); }

void from_json(const larkspur::Json& in, Origin& origin) {
    origin = static_cast<Origin>(json::singleCase(in, originCases).first);
}

}  // namespace orrery::NotchPlan
