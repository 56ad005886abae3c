/*
 * Finds the name to show for a remembered backup folder, and stores the folder's record as JSON.
 */
#include "OrreryCore/destination/DriveSlot.h"

#include "LarkspurKit/Json.h"
#include "OrreryCore/model/PathPieces.h"
#include "OrreryCore/destination/VolumeRoots.h"

#include <string_view>
#include <vector>

namespace orrery {

namespace json = larkspur::json;

std::string DriveSlot::name() const {
    if (auto volume = VolumeRoots::of(path)) return volume->name;
    const std::vector<std::string_view> parts = pathPieces(path);
    if (parts.empty()) return path;
    return std::string(parts.back());
}

void to_json(larkspur::Json& out, const DriveSlot& slot) {
    json::put(out, "path", slot.path);
    json::put(out, "backupId", slot.backupId);
    // The number is reached through the optional, so an absent date must be tested for here; the
    // other optionals are handed over whole.
    if (slot.lastDate) json::put(out, "lastDate", slot.lastDate->sinceReference);
    json::put(out, "lastAdded", slot.lastAdded);
}

void from_json(const larkspur::Json& in, DriveSlot& slot) {
    slot.path = json::required<std::string>(in, "path");
    slot.backupId = json::optional<std::string>(in, "backupId");
    // Read as a bare number to match the writer, and made a date only when present: a missing one
    // must not turn into the reference date, which is 0.
    const std::optional<double> lastDate = json::optional<double>(in, "lastDate");
    slot.lastDate = lastDate ? std::optional(larkspur::Date{*lastDate}) : std::nullopt;
    slot.lastAdded = json::optional<int64_t>(in, "lastAdded");
}

}  // namespace orrery
