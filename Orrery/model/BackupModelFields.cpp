#include "Orrery/model/BackupModel.h"

// The hub's own fields' setters (assign, then tell observers, also when nothing changed),
// and how the latest run ended, read from the photos run or else the history.

namespace orrery {

std::optional<StopReason> BackupModel::latestStop() const {
    if (const auto& report = photos_->report()) return report->stop;
    if (photos_->reportSet()) return std::nullopt;
    const auto runs = driveHistory();
    return runs.empty() ? std::nullopt : runs.front().stop;
}

int64_t BackupModel::latestSkipped() const {
    if (const auto& report = photos_->report()) return static_cast<int64_t>(report->skipped.size());
    if (photos_->reportSet()) return 0;
    const auto runs = driveHistory();
    return runs.empty() ? 0 : runs.front().skippedCount;
}

void BackupModel::setOptions(BackupOptions value) {
    publish(options_, std::move(value), this, &BackupModel::optionsChanged, Field::options);
}

void BackupModel::setWindowShows(int64_t value) {
    publish(windowShows_, value, this, &BackupModel::windowShowsChanged, Field::windowShows);
}

void BackupModel::setHistory(std::vector<HistoryEntry> value) {
    publish(history_, std::move(value), this, &BackupModel::historyChanged, Field::history);
}

}  // namespace orrery
