#pragma once
// The outcome of the last Check My Backup, as the drive card shows it and the settings keep it.
#include "LarkspurKit/Date.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

namespace orrery {

struct LastCheck {
    larkspur::Date date;   // when the check finished
    int64_t ok = 0;        // files found sound
    int64_t look = 0;      // files that need the user's look
    std::string backupId;  // the backup that was checked

    friend bool operator==(const LastCheck&, const LastCheck&) = default;
};

// Every member is written and required; other members are ignored.
void to_json(nlohmann::ordered_json& json, const LastCheck& check);
void from_json(const nlohmann::ordered_json& json, LastCheck& check);

}  // namespace orrery
