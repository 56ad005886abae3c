#include "Orrery/model/ModelRules.h"

#include "Orrery/model/BackupModel.h"

#include "OrreryCore/catalog/History.h"

// What runs, what the main window shows, what may start, and the current backup's history.

namespace orrery {

hub::ModelRules::ModelRules(const BackupModel& hub)
    : library_(*hub.library()),
      drive_(*hub.drive()),
      photos_(*hub.photos()),
      files_(*hub.files()),
      checking_(*hub.checking()),
      scheduling_(*hub.scheduling()),
      hub_(hub) {}

Activity hub::ModelRules::activity() const {
    if (photos_.progress() || files_.filesRunning()) return Activity::backup;
    if (!checking_.isRunning()) return Activity::idle;
    return Activity::check;
}

Screen hub::ModelRules::screen() const {
    if (photos_.progress()) return {Screen::Ready{}};
    if (!hasPhotosAccess()) return {Screen::NoAccess{library_.access()}};
    if (!drive_.destination()) return {Screen::NoDrive{}};
    if (!drive_.driveUse()) return {Screen::Ready{}};
    if (auto* unusable = std::get_if<DriveUse::Unusable>(&drive_.driveUse()->value)) {
        return {Screen::Unusable{drive_.driveName(), unusable->reason}};
    }
    return {Screen::Ready{}};
}

bool hub::ModelRules::canBackUp() const {
    return screen() == Screen{Screen::Ready{}} && activity() == Activity::idle && !library_.missing() && drive_.driveUse() &&
           std::holds_alternative<DriveUse::Usable>(drive_.driveUse()->value) && hub_.source() && drive_.destination();
}

std::vector<HistoryEntry> hub::ModelRules::driveHistory() const {
    auto id = drive_.rememberedId();
    if (!id) id = hub_.renderBackupId;
    if (!id) return {};
    return History::entries(hub_.history(), id);
}

bool hub::ModelRules::hasPhotosAccess() const {
    return library_.hasAccess();
}

bool hub::ModelRules::canCheck() const {
    if (activity() != Activity::idle) return false;
    if (!drive_.facts().info || !drive_.facts().catalog) return false;
    if (!drive_.driveUse()) return false;
    if (std::holds_alternative<DriveUse::Usable>(drive_.driveUse()->value)) return true;
    const auto* unusable = std::get_if<DriveUse::Unusable>(&drive_.driveUse()->value);
    return unusable && unusable->reason == DriveUse::Reason::readOnly();
}

bool hub::ModelRules::canExport() const { return drive_.facts().catalog.has_value(); }

LayoutKind hub::ModelRules::layoutKind() const {
    const Facts& facts = drive_.facts();
    if (facts.info) return facts.info->layout;
    if (facts.layout) return *facts.layout;
    return hub_.options().layout;
}

bool hub::ModelRules::hasBackupRecord() const { return drive_.facts().info || drive_.facts().catalog; }

bool hub::ModelRules::otherDriveHere() const { return drive_.otherDriveHere(); }

bool hub::ModelRules::runHadProblems() const { return checking_.offersCopyAgain(); }

std::optional<StopReason> hub::ModelRules::latestStop() const {
    if (const auto& report = photos_.report()) return report->stop;
    if (photos_.reportSet()) return std::nullopt;
    const auto runs = driveHistory();
    return runs.empty() ? std::nullopt : runs.front().stop;
}

int64_t hub::ModelRules::latestSkipped() const {
    if (const auto& report = photos_.report()) return static_cast<int64_t>(report->skipped.size());
    if (photos_.reportSet()) return 0;
    const auto runs = driveHistory();
    return runs.empty() ? 0 : runs.front().skippedCount;
}

}  // namespace orrery
