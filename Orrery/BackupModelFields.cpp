/*
 * Routes the model's state changes through one helper, publish, which gets the member, the new
 * value and the matching change signal, so code elsewhere in the model calls a setter instead of
 * writing the member. Since an equal value is announced too, a caller that wants silence has to
 * compare first. The report is the one field with extra state: setReport also raises reportSet_,
 * and latestStop reads that flag to choose between the held report and the drive's history.
 */
#include "Orrery/BackupModel.h"

// Every published field's setter: assign, then tell observers, also when nothing changed.

namespace orrery {

void BackupModel::setAccess(Access value) {
    publish(access_, value, &BackupModel::accessChanged);
}

void BackupModel::setCounts(std::optional<LibraryCounts> value) {
    publish(counts_, std::move(value), &BackupModel::countsChanged);
}

// With no destination set, runFiles opens no drive and moveGoneFilesToRemoved returns at once.
void BackupModel::setDestination(std::optional<Path> value) {
    publish(destination_, std::move(value), &BackupModel::destinationChanged);
}

void BackupModel::setDriveName(std::string value) {
    publish(driveName_, std::move(value), &BackupModel::driveNameChanged);
}

void BackupModel::setDriveUse(std::optional<DriveUse> value) {
    publish(driveUse_, std::move(value), &BackupModel::driveUseChanged);
}

// canExport reads the catalog path out of these facts, so replacing them can turn the export on or
// off.
void BackupModel::setFacts(Facts value) {
    publish(facts_, std::move(value), &BackupModel::factsChanged);
}

void BackupModel::setDriveFree(std::optional<int64_t> value) {
    publish(driveFree_, std::move(value), &BackupModel::driveFreeChanged);
}

void BackupModel::setDriveUnit(int64_t value) {
    publish(driveUnit_, value, &BackupModel::driveUnitChanged);
}

void BackupModel::setFolderLine(std::optional<std::string> value) {
    publish(folderLine_, std::move(value), &BackupModel::folderLineChanged);
}

void BackupModel::setLastPlan(std::optional<RunPreview> value) {
    publish(lastPlan_, std::move(value), &BackupModel::lastPlanChanged);
}

void BackupModel::setProgress(std::optional<RunProgress> value) {
    publish(progress_, std::move(value), &BackupModel::progressChanged);
}

// Once raised, reportSet_ is not lowered here: from then on latestStop no longer falls back to the
// history.
void BackupModel::setReport(std::optional<RunReport> value) {
    // Clearing a report never held (a destination set at launch) leaves the history's word.
    if (value || report_) reportSet_ = true;
    // This must follow the flag's test, which needs the old report_. When a held report is
    // cleared, a test made after this line would find both sides empty and leave the flag down.
    publish(report_, std::move(value), &BackupModel::reportChanged);
}

// Three cases in order: a held report answers with its own stop, which may be none; a report held
// earlier and since cleared gives none; otherwise the first entry of driveHistory answers, or none
// when there are no runs.
std::optional<StopReason> BackupModel::latestStop() const {
    if (report_) return report_->stop;
    if (reportSet_) return std::nullopt;
    const auto runs = driveHistory();
    return runs.empty() ? std::nullopt : runs.front().stop;
}

void BackupModel::setPaused(bool value) {
    publish(paused_, value, &BackupModel::pausedChanged);
}

void BackupModel::setBackupBytes(std::optional<int64_t> value) {
    publish(backupBytes_, std::move(value), &BackupModel::backupBytesChanged);
}

void BackupModel::setYears(std::vector<YearBox> value) {
    publish(years_, std::move(value), &BackupModel::yearsChanged);
}

void BackupModel::setRecent(std::vector<std::string> value) {
    publish(recent_, std::move(value), &BackupModel::recentChanged);
}

void BackupModel::setRunRecent(std::vector<std::string> value) {
    publish(runRecent_, std::move(value), &BackupModel::runRecentChanged);
}

void BackupModel::setSameDisk(bool value) {
    publish(sameDisk_, value, &BackupModel::sameDiskChanged);
}

void BackupModel::setSchedule(Schedule value) {
    publish(schedule_, std::move(value), &BackupModel::scheduleChanged);
}

void BackupModel::setWaiting(std::optional<RunPolicy::Wait> value) {
    publish(waiting_, std::move(value), &BackupModel::waitingChanged);
}

void BackupModel::setTimeLeft(std::optional<double> value) {
    publish(timeLeft_, std::move(value), &BackupModel::timeLeftChanged);
}

void BackupModel::setCheck(std::optional<Check> value) {
    publish(check_, std::move(value), &BackupModel::checkChanged);
}

void BackupModel::setOptions(BackupOptions value) {
    publish(options_, std::move(value), &BackupModel::optionsChanged);
}

void BackupModel::setPreview(std::optional<RunPreview> value) {
    publish(preview_, std::move(value), &BackupModel::previewChanged);
}

void BackupModel::setShownPercent(int64_t value) {
    publish(shownPercent_, value, &BackupModel::shownPercentChanged);
}

void BackupModel::setWindowShows(int64_t value) {
    publish(windowShows_, value, &BackupModel::windowShowsChanged);
}

void BackupModel::setChecksDone(int64_t value) {
    publish(checksDone_, value, &BackupModel::checksDoneChanged);
}

// setFileSource reads fileSources_ back right after this call to store the ticked names, so the
// member must already hold the new set on return.
void BackupModel::setFileSources(std::set<std::string> value) {
    publish(fileSources_, std::move(value), &BackupModel::fileSourcesChanged);
}

// To change one number, publish a whole changed copy, as moveGoneFilesToRemoved does when it sets
// gone to 0; editing the member directly would tell no observer.
void BackupModel::setFilesReport(std::optional<FilesReport> value) {
    publish(filesReport_, std::move(value), &BackupModel::filesReportChanged);
}

// runFiles raises this only once it has a drive, and filesEnded lowers it, each beside the
// matching hold or release of awake.
void BackupModel::setFilesRunning(bool value) {
    publish(filesRunning_, value, &BackupModel::filesRunningChanged);
}

// setFileSource calls this only when the set differs, to spare observers an empty notice.
void BackupModel::setFilesRefused(std::set<std::string> value) {
    publish(filesRefused_, std::move(value), &BackupModel::filesRefusedChanged);
}

void BackupModel::setNoticesRefused(bool value) {
    publish(noticesRefused_, value, &BackupModel::noticesRefusedChanged);
}

void BackupModel::setHistory(std::vector<HistoryEntry> value) {
    publish(history_, std::move(value), &BackupModel::historyChanged);
}

void BackupModel::setOrigin(NotchPlan::Origin value) {
    publish(origin_, std::move(value), &BackupModel::originChanged);
}

// exportPhotoDetails lowers this once a place is chosen, so an older failure does not outlast a
// new try; a cancelled panel leaves it as it was.
void BackupModel::setExportFailed(bool value) {
    publish(exportFailed_, value, &BackupModel::exportFailedChanged);
}

}  // namespace orrery
