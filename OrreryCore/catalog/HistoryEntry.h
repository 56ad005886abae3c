#pragma once
// One photos run as the run history remembers it.
#include "OrreryCore/model/BackupRunTypes.h"
#include "OrreryCore/model/NotchPlan.h"
#include "OrreryCore/model/RunReport.h"
#include "OrreryCore/model/StopReason.h"

#include "LarkspurKit/Date.h"
#include "LarkspurKit/JsonFwd.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orrery {

struct HistoryEntry {
    // A file the run failed to copy.
    struct Skipped {
        std::string name;  // the file's name as the run reported it
        BackupRunTypes::Skip::Reason reason;

        friend bool operator==(const Skipped&, const Skipped&) = default;
    };

    std::string id;  // upper-case UUID
    larkspur::Date date;  // when the run finished
    std::string backupId;
    std::string drive;  // the drive's display name
    NotchPlan::Origin origin = NotchPlan::Origin::manual;
    int64_t copied = 0;
    int64_t planned = 0;
    int64_t moved = 0;
    int64_t setAside = 0;
    int64_t waiting = 0;  // items left waiting for the cloud
    std::optional<StopReason> stop;
    std::vector<Skipped> skipped;  // the first of the run's skips
    int64_t skippedCount = 0;      // all of the run's skips

    // The most skips an entry names.
    static constexpr size_t skippedLimit = 100;
    // The longest text a skip's failure keeps, in UTF-16 code units.
    static constexpr int64_t reasonTextLimit = 300;

    // The entry of a finished run, under a new identifier. The stop's failure text is
    // dropped: it may name paths and says nothing the history window shows. A skip's failure
    // text is kept, cut by whole characters to reasonTextLimit: it is the only record of why
    // that file was not copied. (Entries written before kept it empty.)
    static HistoryEntry make(const RunReport& report, larkspur::Date date, std::string backupId, std::string drive,
                             NotchPlan::Origin origin);

    // The run neither did nor reported anything; what it planned does not count.
    bool isEmpty() const;

    friend bool operator==(const HistoryEntry&, const HistoryEntry&) = default;
};

void to_json(larkspur::Json& json, const HistoryEntry::Skipped& skipped);
void from_json(const larkspur::Json& json, HistoryEntry::Skipped& skipped);
void to_json(larkspur::Json& json, const HistoryEntry& entry);
void from_json(const larkspur::Json& json, HistoryEntry& entry);

}  // namespace orrery
