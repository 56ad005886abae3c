/*
 * Stores a StopReason as its case name with a payload, and rebuilds it from that pair. The
 * position of a case in the variant links everything: it picks the name when writing and the
 * switch branch when reading.
 */
#include "OrreryCore/model/StopReason.h"

#include "LarkspurKit/Json.h"

#include <array>

namespace orrery {

namespace json = larkspur::json;

namespace {
// Must list the names in the order of the alternatives in StopReason::Case. NotEnoughRoom has
// index 5, so its name stands sixth; a case inserted midway shifts the names and the switch
// numbers after it.
constexpr std::array<std::string_view, 9> stopCases = {"user",    "driveFull",     "driveLeft", "ejected",
                                                       "offline", "notEnoughRoom", "failed",    "catalogDamaged",
                                                       "otherLibrary"};
}  // namespace

std::string_view StopReason::caseName() const { return stopCases[value.index()]; }

void to_json(larkspur::Json& out, const StopReason& reason) {
    // Starts as an empty object, which is what the cases without data are written with.
    larkspur::Json payload = larkspur::Json::object();
    if (const auto* room = std::get_if<StopReason::NotEnoughRoom>(&reason.value)) {
        json::put(payload, "need", room->need);
        json::put(payload, "free", room->free);
    } else if (const auto* failed = std::get_if<StopReason::Failed>(&reason.value)) {
        json::put(payload, "_0", failed->text);
    }
    out = json::tagged(reason.caseName(), std::move(payload));
}

void from_json(const larkspur::Json& in, StopReason& reason) {
    auto [index, payload] = json::singleCase(in, stopCases);
    // The payload is looked into only for cases 5 and 6, the two that carry data.
    switch (index) {
        case 0: reason = StopReason::user(); break;
        case 1: reason = StopReason::driveFull(); break;
        case 2: reason = StopReason::driveLeft(); break;
        case 3: reason = StopReason::ejected(); break;
        case 4: reason = StopReason::offline(); break;
        case 5:
            reason = StopReason::notEnoughRoom(json::required<int64_t>(*payload, "need"),
                                               json::required<int64_t>(*payload, "free"));
            break;
        case 6: reason = StopReason::failed(json::required<std::string>(*payload, "_0")); break;
        case 7: reason = StopReason::catalogDamaged(); break;
        // Index 8 lands here, and so would a tenth name added without its own branch.
        default: reason = StopReason::otherLibrary(); break;
    }
}

}  // namespace orrery
