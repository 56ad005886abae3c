#pragma once
// Seeds a model's state for tests and benchmarks where no operation of a concern reaches it
// cheaply: the concerns' private setters, which only they and the model call otherwise. Each
// assignment tells the concern's observers and the derived values exactly as their own does.
#include "Orrery/model/BackupModel.h"

#include <utility>

namespace orrery {

class ModelProbe {
public:
    explicit ModelProbe(BackupModel& model) : model_(model) {}

    void setAccess(BackupModel::Access value) { model_.library_->setAccess(value); }
    void setCounts(std::optional<LibraryCounts> value) { model_.library_->setCounts(std::move(value)); }
    // The library's folder lies where its disk is gone and holds `items` photos and videos,
    // where the last backup found `found`.
    void setMissingHolds(std::string folder, int64_t items, std::optional<int64_t> found) {
        model_.library_->setMissing({.folder = std::move(folder), .holdsSomething = true, .found = found});
        model_.library_->missingCounted(items);
    }
    void setDestination(std::optional<BackupModel::Path> value) { model_.drive_->setDestination(std::move(value)); }
    void setDriveName(std::string value) { model_.drive_->setDriveName(std::move(value)); }
    void setDriveUse(std::optional<DriveUse> value) { model_.drive_->setDriveUse(std::move(value)); }
    // The drive as a look leaves it that has not answered yet, or not for long: nothing of it
    // shown but its folder's name.
    void setDriveQuiet(hub::DriveQuiet value) {
        hub::Destination& drive = *model_.drive_;
        drive.showGone(*drive.destination_);
        publish(drive, drive.quiet_, std::optional(value), &hub::Destination::driveQuietChanged, drive.needs_.assigned);
    }
    void setFacts(BackupModel::Facts value) { model_.drive_->setFacts(std::move(value)); }
    void setDriveFree(std::optional<int64_t> value) { model_.drive_->setDriveFree(std::move(value)); }
    void setDriveUnit(int64_t value) { model_.drive_->setDriveUnit(std::move(value)); }
    void setProgress(std::optional<RunProgress> value) { model_.photos_->setProgress(std::move(value)); }
    void setReport(std::optional<RunReport> value) { model_.photos_->setReport(std::move(value)); }
    void setPaused(bool value) { model_.photos_->setPaused(std::move(value)); }
    void setStopping(bool value) { model_.photos_->setStopping(value); }
    void setLastCheck(std::optional<LastCheck> value) { model_.checking_->saveLastCheck(std::move(value)); }
    void setRunRecent(std::vector<std::string> value) { model_.photos_->setRunRecent(std::move(value)); }
    void setSameDisk(bool value) { model_.drive_->setSameDisk(std::move(value)); }
    void setTimeLeft(std::optional<double> value) { model_.photos_->setTimeLeft(std::move(value)); }
    void setCheck(std::optional<BackupModel::Check> value) { model_.checking_->setCheck(std::move(value)); }
    void setShownPercent(int64_t value) { model_.photos_->setShownPercent(std::move(value)); }
    void setChecksDone(int64_t value) { model_.checking_->setChecksDone(value); }
    void setFileSources(std::set<std::string> value) { model_.files_->setSources(std::move(value)); }
    void setFilesReport(std::optional<FilesReport> value) { model_.files_->setReport(std::move(value)); }
    void setFilesRunning(bool value) { model_.files_->setRunning(value); }
    void setFilesRefused(std::set<std::string> value) { model_.files_->setRefused(std::move(value)); }
    void setHistory(std::vector<HistoryEntry> value) { model_.setHistory(std::move(value)); }

    // A run started as a trigger of `origin` starts one, downloads allowed and the removal
    // brake on, without the policy's look at power and the network first.
    void startRun(NotchPlan::Origin origin) {
        model_.photos_->backUp(/*network=*/true, /*removalBrake=*/true, /*missingApproved=*/std::nullopt, origin);
    }

    // The plain fields the rules read, assigned without storing them.
    void setBackupRef(std::optional<BackupModel::BackupRef> value) { model_.drive_->setBackupRef(std::move(value)); }

    // The plain fields a test sets up or looks at as the model's own operations would.
    std::shared_ptr<RunDriver>& driver() { return model_.photos_->driver_; }
    std::shared_ptr<FilesStop>& checkStop() { return model_.checking_->stop_; }
    std::shared_ptr<FilesStop>& filesStop() { return model_.files_->stop_; }
    bool& chained() { return model_.photos_->chained_; }
    bool& ejectPressed() { return model_.photos_->ejectPressed_; }
    const std::string& runId() const { return model_.photos_->runId_; }
    const std::string& checkId() const { return model_.checking_->id_; }
    const std::shared_ptr<RunSettings>& settings() const { return model_.photos_->settings_; }
    const std::function<void()>& onRunEnd() const { return model_.onRunEnd; }
    const std::function<void()>& openHistory() const { return model_.openHistory; }
    void setRenderBackupId(std::optional<std::string> id) {
        model_.renderBackupId = std::move(id);
        model_.touch(BackupModel::Field::backupRef);
    }
    void setFileSourceMaker(std::function<std::shared_ptr<FileSource>(const std::string& name)> make) {
        model_.files_->needs_.makeFileSource = std::move(make);
    }
    void setFileSourceFolder(std::function<std::optional<BackupModel::Path>(const std::string& name)> folder) {
        model_.files_->needs_.sourceFolder = std::move(folder);
    }

private:
    BackupModel& model_;
};

}  // namespace orrery
