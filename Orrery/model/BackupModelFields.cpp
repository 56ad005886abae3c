#include "Orrery/model/BackupModel.h"

// The hub's own fields' setters (assign, then tell observers, also when nothing changed),
// and how the latest run ended, read from the photos run or else the history.

namespace orrery {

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
