/*
 * Writes and reads spots as JSON, names plan actions and hashes spots. The JSON and the hash cover
 * the same three members that equality compares, so a new member of Spot has to be considered in
 * each place.
 */
#include "OrreryCore/model/Plan.h"

#include "LarkspurKit/Json.h"

#include <array>

namespace orrery {

namespace json = larkspur::json;

namespace {

// Indexed by the variant's active alternative, so the order must follow Action::Case.
constexpr std::array<std::string_view, 4> actionCases = {"copy", "move", "markGone", "moveToRemoved"};

}  // namespace

void to_json(Json& out, const Spot& spot) {
    json::put(out, "path", spot.path);
    json::put(out, "role", spot.role);
    json::put(out, "replacing", spot.replacing);
}

void from_json(const Json& in, Spot& spot) {
    spot = Spot{
        .path = json::required<std::string>(in, "path"),
        .role = json::required<Role>(in, "role"),
        .replacing = json::required<bool>(in, "replacing"),
    };
}

std::string_view Action::caseName() const { return actionCases[value.index()]; }

}  // namespace orrery

size_t std::hash<orrery::Spot>::operator()(const orrery::Spot& spot) const noexcept {
    size_t h = std::hash<std::string>{}(spot.path);
    // Multiplication binds before the exclusive or, so the order of the members affects the hash.
    h = h * 1000003u ^ std::hash<orrery::Role>{}(spot.role);
    h = h * 1000003u ^ static_cast<size_t>(spot.replacing);
    return h;
}
