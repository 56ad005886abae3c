#pragma once
// The main window's summary before a run: what the next run would copy, the year strip,
// the size of the backup and the photos copied last. make() reads the library and plans
// a run exactly as a run would, without copying or writing anything.
#include "OrreryCore/plan/RunPreview.h"
#include "OrreryCore/texts/YearBox.h"

#include <cstdint>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

namespace orrery {

class PhotoSource;
struct Catalog;
struct RunSettings;

struct Glance {
    RunPreview preview;
    std::vector<YearBox> years;  // newest first, the undated box last; not folded
    int64_t backupBytes = 0;     // every file the catalog records
    std::vector<std::string> recent;  // the photos copied last, newest first, at most 12

    // How many recent photos a glance holds.
    static constexpr int64_t recentLimit = 12;

    // Blocking: takes the library's snapshot, reads the resource lists the plan needs
    // (only when some asset needs them), plans the run of `settings` against `catalog`
    // (an empty one when null) without looking at the drive, and sums it up. `queued`
    // holds paths of catalog files to be copied again (their assets are not counted done);
    // `recent` is the catalog's stored list, oldest first.
    //
    // A failure of the source ends it with the source's exception; a stop requested
    // before the resources are read or before planning ends it with Cancelled. Nothing is
    // written.
    static Glance make(PhotoSource& source, const Catalog* catalog, const RunSettings& settings,
                       const std::set<std::string>& queued, const std::vector<std::string>& recent,
                       std::stop_token stop);

    friend bool operator==(const Glance&, const Glance&) = default;
};

}  // namespace orrery
