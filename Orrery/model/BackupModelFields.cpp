#include "Orrery/model/BackupModel.h"

// Every published field's setter: assign, then tell observers, also when nothing changed.

namespace orrery {

void BackupModel::setLastPlan(std::optional<RunPreview> value) {
    publish(lastPlan_, std::move(value), photos_, &hub::PhotosRun::lastPlanChanged, Field::lastPlan);
}

void BackupModel::setProgress(std::optional<RunProgress> value) {
    publish(progress_, std::move(value), photos_, &hub::PhotosRun::progressChanged, Field::progress);
}

void BackupModel::setReport(std::optional<RunReport> value) {
    // Clearing a report never held (a destination set at launch) leaves the history's word.
    if (value || report_) reportSet_ = true;
    publish(report_, std::move(value), photos_, &hub::PhotosRun::reportChanged, Field::report);
}

std::optional<StopReason> BackupModel::latestStop() const {
    if (report_) return report_->stop;
    if (reportSet_) return std::nullopt;
    const auto runs = driveHistory();
    return runs.empty() ? std::nullopt : runs.front().stop;
}

int64_t BackupModel::latestSkipped() const {
    if (report_) return static_cast<int64_t>(report_->skipped.size());
    if (reportSet_) return 0;
    const auto runs = driveHistory();
    return runs.empty() ? 0 : runs.front().skippedCount;
}

void BackupModel::setPaused(bool value) {
    publish(paused_, value, photos_, &hub::PhotosRun::pausedChanged, Field::paused);
}

void BackupModel::setRunRecent(std::vector<std::string> value) {
    publish(runRecent_, std::move(value), photos_, &hub::PhotosRun::runRecentChanged, Field::runRecent);
}

void BackupModel::setTimeLeft(std::optional<double> value) {
    publish(timeLeft_, std::move(value), photos_, &hub::PhotosRun::timeLeftChanged, Field::timeLeft);
}

void BackupModel::setOptions(BackupOptions value) {
    publish(options_, std::move(value), this, &BackupModel::optionsChanged, Field::options);
}

void BackupModel::setPreview(std::optional<RunPreview> value) {
    publish(preview_, std::move(value), photos_, &hub::PhotosRun::previewChanged, Field::preview);
}

void BackupModel::setShownPercent(int64_t value) {
    publish(shownPercent_, value, photos_, &hub::PhotosRun::shownPercentChanged, Field::shownPercent);
}

void BackupModel::setWindowShows(int64_t value) {
    publish(windowShows_, value, this, &BackupModel::windowShowsChanged, Field::windowShows);
}

void BackupModel::setHistory(std::vector<HistoryEntry> value) {
    publish(history_, std::move(value), this, &BackupModel::historyChanged, Field::history);
}

void BackupModel::setOrigin(NotchPlan::Origin value) {
    publish(origin_, std::move(value), photos_, &hub::PhotosRun::originChanged, Field::origin);
}

void BackupModel::setExportFailed(bool value) {
    publish(exportFailed_, value, photos_, &hub::PhotosRun::exportFailedChanged, Field::exportFailed);
}

}  // namespace orrery
