#include "Orrery/BackupModel.h"

#include "Orrery/Weakly.h"
#include "OrreryCore/FilesBackup.h"
#include "OrreryCore/FilesDriver.h"
#include "drive-and-files/FileSources.h"
#include "drive-and-files/FilesStateStore.h"

#include <exception>
#include <iterator>

// The file sources a user ticks beside the photo library, and the files run that copies
// them after a clean photos run, one source after another in the fixed order: the engine's
// files driver on a worker, its end taken back on the main thread.

namespace orrery {

std::shared_ptr<FileSource> makeLiveFileSource(const std::string& name) {
    return FileSources::make(name, UserFolders::current());
}

FilesStateStore BackupModel::filesStore() {
    return FilesStateStore(context_->folders().app, services_.calls, services_.clock.now);
}

BackupModel::Path BackupModel::filesCatalogURL(const std::string& id) const {
    return FilesStateStore(context_->folders().app).catalogFile(id);
}

std::optional<BackupModel::Path> BackupModel::filesCatalogURL() const {
    const auto id = backupId(backupRef_);
    if (!id) return std::nullopt;
    return filesCatalogURL(*id);
}

void BackupModel::setFileSource(const std::string& name, bool on) {
    auto sources = fileSources_;
    auto refused = filesRefused_;
    if (on) {
        sources.insert(name);
    } else {
        sources.erase(name);
        refused.erase(name);
    }
    setFileSources(std::move(sources));
    // A set iterates in ascending order: the stored array is sorted.
    context_->defaults().set("fileSources", std::vector<std::string>(fileSources_.begin(), fileSources_.end()));
    if (on) {
        if (const auto source = makeFileSource(name)) {
            if (source->canRead()) refused.erase(name);
            else refused.insert(name);
        }
    }
    if (refused != filesRefused_) setFilesRefused(std::move(refused));
}

void BackupModel::loadPulledLedger() {
    const FilesStateStore store = filesStore();
    auto read = store.readLedger();
    if (read.found != FilesStateStore::Found::sound || read.value.pulled.empty()) return;
    PulledLedger& ledger = read.value;
    std::vector<std::string> names;
    for (const auto& [name, paths] : ledger.pulled) names.push_back(name);
    for (const std::string& name : names) {
        if (const auto source = makeFileSource(name)) FilesBackup::evictLeftovers(*source, ledger);
    }
    store.saveLedger(ledger);
}

void BackupModel::runFiles(const RunReport& report, bool wasChained) {
    std::vector<std::shared_ptr<FileSource>> sources;
    for (const char* name : fileSourceNames) {
        if (!fileSources_.contains(name)) continue;
        if (auto source = makeFileSource(name)) sources.push_back(std::move(source));
    }
    const auto id = backupId(backupRef_);
    std::shared_ptr<DriveWriter> drive;
    if (!sources.empty() && !report.stop && destination_ && id) {
        try {
            drive = services_.makeDrive(*destination_);
        } catch (const std::exception&) {
            // No drive, no files run.
        }
    }
    if (!drive) {
        chainOtherDrive(report, wasChained);
        return;
    }
    setFilesRunning(true);
    services_.awake->hold();
    filesStop = std::make_shared<FilesStop>();
    const auto driver = services_.makeFilesRun(
        FilesDriver::Ports{.sources = std::move(sources),
                           .drive = drive,
                           .state = std::make_shared<FilesStateStore>(filesStore())},
        FilesDriver::Settings{.backupId = *id, .startupFree = services_.startupFree, .stop = filesStop}, {});
    filesTask = services_.workers->start(
        [driver, drive](std::stop_token token) {
            // The parts a killed run left in "In progress" go first, while no run holds the
            // folder (the crash tests' child does the same before it takes the folder).
            FilesBackup::clearLeftoverParts(*drive);
            return driver->run(std::move(token));
        },
        weakly(this, [report, wasChained](BackupModel& m, FilesDriver::Outcome outcome) {
            m.filesEnded(outcome, report, wasChained);
        }));
}

void BackupModel::filesEnded(const FilesDriver::Outcome& outcome, const RunReport& photos, bool wasChained) {
    setFilesReport(outcome.total);
    auto refused = filesRefused_;
    refused.insert(outcome.refused.begin(), outcome.refused.end());
    setFilesRefused(std::move(refused));
    setFilesRunning(false);
    services_.awake->release();
    if (onRunEnd) onRunEnd();
    if (outcome.total.stop != StopReason::user()) chainOtherDrive(photos, wasChained);
}

void BackupModel::moveGoneFilesToRemoved() {
    if (activity() != Activity::idle || !destination_) return;
    const auto id = backupId(backupRef_);
    if (!id) return;
    std::shared_ptr<DriveWriter> drive;
    try {
        drive = services_.makeDrive(*destination_);
    } catch (const std::exception&) {
        return;
    }
    const FilesStateStore store = filesStore();
    auto read = store.readCatalog(*id);
    if (read.found != FilesStateStore::Found::sound) return;
    for (const char* name : fileSourceNames) {
        try {
            FilesBackup::moveGone(name, *drive, read.value);
        } catch (const std::exception&) {
            // The next source is still moved.
        }
    }
    store.saveCatalog(*id, read.value);
    if (filesReport_) {
        FilesReport report = *filesReport_;
        report.gone = 0;
        setFilesReport(std::move(report));
    }
}

}  // namespace orrery
