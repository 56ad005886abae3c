#include "Orrery/BackupModel.h"

#include "Orrery/Weakly.h"
#include "OrreryCore/FilesBackup.h"
#include "drive-and-files/FileSources.h"
#include "drive-and-files/FilesStateStore.h"

#include <exception>
#include <iterator>

// The file sources a user ticks beside the photo library, and the files run that copies
// them after a clean photos run, one source after another in the fixed order.

namespace orrery {

std::shared_ptr<FileSource> makeLiveFileSource(const std::string& name) {
    return FileSources::make(name, UserFolders::current());
}

// One files run. The catalog and the ledger belong to the worker of the source in hand,
// one source at a time; the sums belong to the main thread.
struct BackupModel::FilesRun {
    FilesStateStore store;
    std::string backupId;
    std::shared_ptr<DriveWriter> drive;
    std::vector<std::shared_ptr<FileSource>> sources;
    std::shared_ptr<FilesStop> stop;
    std::function<int64_t()> startupFree;
    RunReport photos;
    bool wasChained = false;

    bool loaded = false;
    FilesCatalog catalog;
    PulledLedger ledger;

    size_t next = 0;
    FilesReport total;
    std::set<std::string> refused;

    // Clears the parts an unfinished run left on the drive, reads the state files once,
    // moving a damaged one aside so that the saves of this run cannot replace it, and takes
    // back the files an unfinished run placed without saving its catalog.
    void load() {
        loaded = true;
        FilesBackup::clearLeftoverParts(*drive);
        catalog = store.catalogToSave(backupId);
        ledger = store.ledgerToSave();
        const auto placed = store.placed(backupId);
        if (placed.empty()) return;
        try {
            FilesBackup::adoptPlaced(placed, *drive, catalog);
            if (store.saveCatalog(backupId, catalog)) store.clearPlaced(backupId);
        } catch (const std::exception&) {
            // The notes stay for a run that can read the drive.
        }
    }

    // Backs up one source; after a listed one, saves the catalog and the ledger.
    FilesReport backUp(FileSource& source, std::stop_token token) {
        if (!loaded) load();
        FilesReport report = FilesBackup::run(
            source, *drive, catalog, ledger, startupFree, [stop = stop] { return stop->isStopped(); },
            [this](const PulledLedger& saved) { store.saveLedger(saved); },
            [this](const std::string& drivePath, const FilesCatalog::Entry& entry) {
                store.notePlacing(backupId, drivePath, entry);
            },
            std::move(token));
        if (report.stop == StopReason::failed("list")) return report;
        // The notes go only once the catalog that holds their files is in its file.
        if (store.saveCatalog(backupId, catalog)) store.clearPlaced(backupId);
        store.saveLedger(ledger);
        return report;
    }
};

FilesStateStore BackupModel::filesStore() {
    return FilesStateStore(context_->folders().app, services_.calls, services_.clock.now);
}

BackupModel::Path BackupModel::filesCatalogURL(const std::string& id) const {
    return FilesStateStore(context_->folders().app).catalogFile(id);
}

std::optional<BackupModel::Path> BackupModel::filesCatalogURL() const {
    const auto id = backupId(backupRef);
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
    const auto id = backupId(backupRef);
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
    auto run = std::make_shared<FilesRun>(FilesRun{.store = filesStore(),
                                                   .backupId = *id,
                                                   .drive = std::move(drive),
                                                   .sources = std::move(sources),
                                                   .stop = filesStop,
                                                   .startupFree = services_.startupFree,
                                                   .photos = report,
                                                   .wasChained = wasChained});
    runNextSource(run);
}

void BackupModel::runNextSource(const std::shared_ptr<FilesRun>& run) {
    if (run->next == run->sources.size() || run->stop->isStopped()) {
        filesEnded(run);
        return;
    }
    auto source = run->sources[run->next++];
    const std::string name = source->name();
    filesTask = services_.workers->start(
        [run, source = std::move(source)](std::stop_token token) { return run->backUp(*source, std::move(token)); },
        weakly(this, [run, name](BackupModel& m, FilesReport report) { m.sourceEnded(run, name, std::move(report)); }));
}

void BackupModel::sourceEnded(const std::shared_ptr<FilesRun>& run, const std::string& name, FilesReport report) {
    if (report.stop == StopReason::failed("list")) {
        // Not listable: refused, and nothing of it counts.
        run->refused.insert(name);
    } else {
        run->total.add(report);
        if (report.stop) {
            filesEnded(run);
            return;
        }
    }
    runNextSource(run);
}

void BackupModel::filesEnded(const std::shared_ptr<FilesRun>& run) {
    setFilesReport(run->total);
    auto refused = filesRefused_;
    refused.insert(run->refused.begin(), run->refused.end());
    setFilesRefused(std::move(refused));
    setFilesRunning(false);
    services_.awake->release();
    if (onRunEnd) onRunEnd();
    if (run->total.stop != StopReason::user()) chainOtherDrive(run->photos, run->wasChained);
}

void BackupModel::moveGoneFilesToRemoved() {
    if (activity() != Activity::idle || !destination_) return;
    const auto id = backupId(backupRef);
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
