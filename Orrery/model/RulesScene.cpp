#include "Orrery/model/ModelRules.h"

#include "OrreryCore/Saturating.h"

#include <algorithm>
#include <set>

// The hero band's scene and the lists the year and recent strips show, computed from the
// published fields at every call.

namespace orrery {

namespace {

// The recent strip never shows more than this many of a run's copies and the stored ones.
constexpr size_t recentLimit = 12;

SteadScene::Drive sceneDrive(const hub::ModelFacts& facts) {
    if (!*facts.destination) return SteadScene::Drive::none();
    if (!*facts.driveUse) return SteadScene::Drive::away(*facts.driveName);
    if (!(*facts.driveUse)->isUsable()) return SteadScene::Drive::refused();
    return SteadScene::Drive::here(*facts.driveName);
}

int64_t sum(const std::vector<YearBox>& boxes, int64_t YearBox::*count) {
    int64_t total = 0;
    for (const YearBox& box : boxes) total = Saturating::add(total, box.*count);
    return total;
}

}  // namespace

SteadScene hub::ModelRules::scene() const {
    using Phase = RunProgress::Phase;
    const std::vector<YearBox> years = shownYears();
    const auto look = checkLookCount();
    const SteadScene::Facts facts{
        .access = *facts_.access == Access::notAsked ? std::nullopt : std::optional(hasPhotosAccess()),
        .restricted = *facts_.access == Access::restricted,
        .drive = sceneDrive(facts_),
        .counts = *facts_.counts,
        .items = sum(years, &YearBox::items),
        .onDrive = sum(years, &YearBox::done),
        .running = facts_.progress->has_value(),
        .paused = *facts_.paused,
        .waitingForNetwork = *facts_.progress && (*facts_.progress)->waitingForNetwork,
        .backedUpOnce = facts_.lastBackup->has_value() || facts_.facts->info.has_value(),
        .copying = *facts_.progress && (*facts_.progress)->phase == Phase::copying,
        .filesDone = *facts_.progress ? (*facts_.progress)->filesDone : 0,
        .filesTotal = *facts_.progress ? (*facts_.progress)->filesTotal : 0,
        .stopped = !*facts_.progress && *facts_.report && (*facts_.report)->stop,
        .look = look ? look->value_or(0) : 0,
    };
    // A drive being read, or one that does not answer, is there: never one to plug in. The
    // hero names it, unlit, and the foot and the drive card say what it does.
    if (*facts_.destination && *facts_.driveQuiet && !facts_.progress->has_value() &&
        std::holds_alternative<SteadScene::Drive::Away>(facts.drive.value))
        return SteadScene{.step = {SteadScene::Step::BacksUpTo{*facts_.driveName}}, .lamp = SteadScene::Lamp::off};
    return SteadScene::make(facts);
}

std::vector<YearBox> hub::ModelRules::shownYears() const {
    if (!*facts_.progress || (*facts_.progress)->landedByYear.empty()) return *facts_.years;
    const auto& landedByYear = (*facts_.progress)->landedByYear;
    std::vector<YearBox> shown = *facts_.years;
    for (YearBox& box : shown) {
        // The undated box counts its landings under year 0.
        const auto entry = landedByYear.find(box.year.value_or(0));
        const int64_t landed = entry == landedByYear.end() ? 0 : entry->second;
        const int64_t moved = std::max<int64_t>(0, std::min(box.copying, landed));
        box.done = std::min(Saturating::add(box.done, moved), box.items);
        box.copying -= moved;
    }
    return shown;
}

std::vector<std::string> hub::ModelRules::recentIds() const {
    if (facts_.runRecent->empty()) return *facts_.recent;
    std::vector<std::string> ids = *facts_.runRecent;
    const std::set<std::string> copied(facts_.runRecent->begin(), facts_.runRecent->end());
    for (const std::string& id : *facts_.recent) {
        if (ids.size() >= recentLimit) break;
        if (!copied.contains(id)) ids.push_back(id);
    }
    if (ids.size() > recentLimit) ids.resize(recentLimit);
    return ids;
}

}  // namespace orrery
