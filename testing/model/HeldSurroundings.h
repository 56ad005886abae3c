#pragma once
// What a run finds around it, for tests: a network as limited as the test says, every file
// source's folder here but those it names, and runs laid out by year then album in the held
// calendar, in English.
#include "Orrery/model/Surroundings.h"
#include "OrreryCore/model/Calendar.h"
#include "OrreryCore/model/Layout.h"

#include <optional>
#include <set>

namespace orrery {

class HeldSurroundings final : public Surroundings {
public:
    bool limited = false;
    std::set<std::string> away;  // file sources whose folder is not on this computer
    Calendar calendar{.timeZone = "UTC"};
    std::optional<int64_t> floor;  // the room a run leaves on the drive; none: the usual

    bool networkLimited() override { return limited; }
    bool fileSourceHere(const std::string& name) override { return !away.contains(name); }
    RunSettings baseSettings(larkspur::Date runDate) override {
        RunSettings settings(Layout::make(LayoutKind::yearThenAlbum, calendar, "en"), runDate);
        if (floor) settings.floor = *floor;
        return settings;
    }
};

}  // namespace orrery
