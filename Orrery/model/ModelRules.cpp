/*
 * Works out what is running, which screen applies, what may start and how the latest run ended.
 * The rules build on one another: canBackUp() asks screen() and activity(), canCheck() asks
 * activity(), and latestStop() and latestSkipped() turn to driveHistory() when this model has no
 * run of its own to tell about.
 */
#include "Orrery/model/ModelRules.h"

#include "OrreryCore/catalog/History.h"

// What runs, what the main window shows, what may start, and the current backup's history.

namespace orrery {

Activity hub::ModelRules::activity() const {
    // A backup wins over a check: while either run is on, a running check is not even looked at.
    if (*facts_.progress || *facts_.filesRunning) return Activity::backup;
    if (!(*facts_.check && (*facts_.check)->isRunning())) return Activity::idle;
    return Activity::check;
}

Screen hub::ModelRules::screen() const {
    // Tested first, so a photos run keeps the window on Ready even if access or the destination
    // goes meanwhile. A files run alone does not have this effect.
    if (*facts_.progress) return {Screen::Ready{}};
    if (!hasPhotosAccess()) return {Screen::NoAccess{*facts_.access}};
    if (!*facts_.destination) return {Screen::NoDrive{}};
    // With no facts about the drive yet the answer is Ready too, so canBackUp() has to test
    // `driveUse` itself.
    if (!*facts_.driveUse) return {Screen::Ready{}};
    if (auto* unusable = std::get_if<DriveUse::Unusable>(&(*facts_.driveUse)->value)) {
        return {Screen::Unusable{*facts_.driveName, unusable->reason}};
    }
    return {Screen::Ready{}};
}

bool hub::ModelRules::canBackUp() const {
    return screen() == Screen{Screen::Ready{}} && activity() == Activity::idle && !*facts_.missing &&
           !*facts_.librarySilent && *facts_.driveUse &&
           std::holds_alternative<DriveUse::Usable>((*facts_.driveUse)->value) && *facts_.source && *facts_.destination;
}

std::vector<HistoryEntry> hub::ModelRules::driveHistory() const {
    auto id = backupOf(*facts_.backupRef, *facts_.destination, *facts_.facts);
    if (!id) id = *facts_.renderBackupId;
    if (!id) return {};
    return History::entries(*facts_.history, id);
}

bool hub::ModelRules::hasPhotosAccess() const {
    return *facts_.access == Access::allowed || *facts_.access == Access::limited;
}

bool hub::ModelRules::canCheck() const {
    if (activity() != Activity::idle) return false;
    if (!facts_.facts->info || !facts_.facts->catalog) return false;
    // A backup of no file has nothing to read back: a check would only say that all of none match.
    if (facts_.facts->catalogEmpty) return false;
    if (!*facts_.driveUse) return false;
    if (std::holds_alternative<DriveUse::Usable>((*facts_.driveUse)->value)) return true;
    const auto* unusable = std::get_if<DriveUse::Unusable>(&(*facts_.driveUse)->value);
    // Read-only is the one unusable reason that still allows a check; canBackUp() refuses it.
    return unusable && unusable->reason == DriveUse::Reason::readOnly();
}

bool hub::ModelRules::canExport() const { return facts_.facts->catalog.has_value(); }

LayoutKind hub::ModelRules::layoutKind() const {
    const Facts& facts = *facts_.facts;
    if (facts.info) return facts.info->layout;
    if (facts.layout) return *facts.layout;
    return facts_.options->layout;
}

std::optional<larkspur::Date> hub::ModelRules::nextSlot() const {
    const auto& last = *facts_.lastBackup;
    return facts_.schedule->nextRun(slotAnchor(*facts_.nightlySince, last ? std::optional(last->date) : std::nullopt),
                                    facts_.clock->now(), *facts_.calendar);
}

bool hub::ModelRules::hasBackupRecord() const { return facts_.facts->info || facts_.facts->catalog; }

bool hub::ModelRules::otherDriveHere() const { return facts_.otherDriveHere(); }

bool hub::ModelRules::runHadProblems() const { return offersCopyAgain(*facts_.check); }

std::optional<StopReason> hub::ModelRules::latestStop() const {
    // A report without a stop answers none here; an older stop in the history must not show
    // through.
    if (const auto& report = *facts_.report) return report->stop;
    // The report was set, if only to nothing, so the history no longer speaks for the latest run.
    if (*facts_.reportSet) return std::nullopt;
    const auto runs = driveHistory();
    return runs.empty() ? std::nullopt : runs.front().stop;
}

int64_t hub::ModelRules::latestSkipped() const {
    if (const auto& report = *facts_.report) return static_cast<int64_t>(report->skipped.size());
    if (*facts_.reportSet) return 0;
    const auto runs = driveHistory();
    return runs.empty() ? 0 : runs.front().skippedCount;
}

}  // namespace orrery
