#include "Orrery/model/ModelRules.h"

#include "Orrery/model/BackupModel.h"

#include "OrreryCore/Saturating.h"

#include <algorithm>
#include <set>

// The hero band's scene and the lists the year and recent strips show, computed from the
// published fields at every call.

namespace orrery {

namespace {

// The recent strip never shows more than this many of a run's copies and the stored ones.
constexpr size_t recentLimit = 12;

SteadScene::Drive sceneDrive(const hub::Destination& drive) {
    if (!drive.destination()) return SteadScene::Drive::none();
    if (!drive.driveUse()) return SteadScene::Drive::away(drive.driveName());
    if (!drive.driveUse()->isUsable()) return SteadScene::Drive::refused();
    return SteadScene::Drive::here(drive.driveName());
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
        .access = library_.access() == Access::notAsked ? std::nullopt : std::optional(hasPhotosAccess()),
        .restricted = library_.access() == Access::restricted,
        .drive = sceneDrive(drive_),
        .counts = library_.counts(),
        .items = sum(years, &YearBox::items),
        .onDrive = sum(years, &YearBox::done),
        .running = photos_.progress().has_value(),
        .paused = photos_.paused(),
        .waitingForNetwork = photos_.progress() && photos_.progress()->waitingForNetwork,
        .backedUpOnce = drive_.lastBackup().has_value() || drive_.facts().info.has_value(),
        .copying = photos_.progress() && photos_.progress()->phase == Phase::copying,
        .filesDone = photos_.progress() ? photos_.progress()->filesDone : 0,
        .filesTotal = photos_.progress() ? photos_.progress()->filesTotal : 0,
        .stopped = !photos_.progress() && photos_.report() && photos_.report()->stop,
        .look = look ? look->value_or(0) : 0,
    };
    return SteadScene::make(facts);
}

std::vector<YearBox> hub::ModelRules::shownYears() const {
    if (!photos_.progress() || photos_.progress()->landedByYear.empty()) return library_.years();
    const auto& landedByYear = photos_.progress()->landedByYear;
    std::vector<YearBox> shown = library_.years();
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
    if (photos_.runRecent().empty()) return library_.recent();
    std::vector<std::string> ids = photos_.runRecent();
    const std::set<std::string> copied(photos_.runRecent().begin(), photos_.runRecent().end());
    for (const std::string& id : library_.recent()) {
        if (ids.size() >= recentLimit) break;
        if (!copied.contains(id)) ids.push_back(id);
    }
    if (ids.size() > recentLimit) ids.resize(recentLimit);
    return ids;
}

}  // namespace orrery
