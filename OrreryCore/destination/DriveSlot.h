#pragma once
// The remembered second backup folder, usually on another drive, beside the destination.
#include "LarkspurKit/Date.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace orrery {

struct DriveSlot {
    std::string path;                         // the remembered backup folder
    std::optional<std::string> backupId;      // the backup kept there, when known
    std::optional<larkspur::Date> lastDate;   // when the last backup to it finished
    std::optional<int64_t> lastAdded;         // how many items that backup added

    // The name the main window shows: the volume's name for a folder on a removable
    // volume (VolumeRoots), else the folder's own name; the path itself when it has no name in it ("", "/").
    std::string name() const;

    friend bool operator==(const DriveSlot&, const DriveSlot&) = default;
};

// {"path":..., "backupId":..., "lastDate":..., "lastAdded":...}: absent members left out,
// and read back as absent when missing or null; "path" is required. "lastDate" is always
// the engine's number of seconds since the reference date, whatever date style the
// calling thread uses, so the stored form never changes.
void to_json(nlohmann::ordered_json& json, const DriveSlot& slot);
void from_json(const nlohmann::ordered_json& json, DriveSlot& slot);

}  // namespace orrery
