#include "Orrery/model/BackupModel.h"
#include "Orrery/model/Published.h"

// The hub's own fields' setters (assign, then tell observers, also when nothing changed),
// and how the latest run ended, read from the photos run or else the history.

namespace orrery {

void BackupModel::setOptions(BackupOptions value) {
    hub::publish(*this, options_, std::move(value), &BackupModel::optionsChanged, told(Field::options));
}

void BackupModel::setWindowShows(int64_t value) {
    hub::publish(*this, windowShows_, value, &BackupModel::windowShowsChanged, told(Field::windowShows));
}

void BackupModel::setHistory(std::vector<HistoryEntry> value) {
    hub::publish(*this, history_, std::move(value), &BackupModel::historyChanged, told(Field::history));
}

hub::ModelFacts BackupModel::modelFacts() const {
    hub::ModelFacts facts{.options = &options_,
                          .history = &history_,
                          .renderBackupId = &renderBackupId,
                          .source = &source_,
                          .clock = &services_.clock,
                          .calendar = &services_.calendar};
    library_->fill(facts);
    drive_->fill(facts);
    photos_->fill(facts);
    files_->fill(facts);
    checking_->fill(facts);
    scheduling_->fill(facts);
    return facts;
}

}  // namespace orrery
