#include "Orrery/model/BackupModel.h"

#include "LarkspurKit/Log.h"
#include "Orrery/model/CatalogFailure.h"
#include "Orrery/model/RunEndLine.h"
#include "Orrery/runtime/Weakly.h"
#include "OrreryCore/files/FilesBackup.h"
#include "OrreryCore/files/FilesDriver.h"
#include "drive-and-files/FileSources.h"
#include "drive-and-files/FilesStateStore.h"
#include "drive-and-files/VolumeFacts.h"
#include "OrreryCore/texts/WordsHistory.h"
#include "OrreryCore/texts/WordsKey.h"

#include <chrono>
#include <exception>
#include <iterator>

// The file sources a user ticks beside the photo library, and the files run that copies
// them after a clean photos run, one source after another in the fixed order: the engine's
// files driver on a worker, its end taken back on the main thread.

namespace orrery {

namespace {

// Why a files run ended early, for the log: the stop's case, with a failure's own text; none
// for a stop of the user's (asked for, or an eject).
std::optional<std::string> stopFailure(const std::optional<StopReason>& stop) {
    if (!stop || stop->is<StopReason::User>() || stop->is<StopReason::Ejected>()) return std::nullopt;
    std::string text(stop->caseName());
    if (const auto* failed = std::get_if<StopReason::Failed>(&stop->value)) text += ": " + failed->text;
    return text;
}

}  // namespace

std::shared_ptr<FileSource> makeLiveFileSource(const std::string& name) {
    return FileSources::make(name, UserFolders::current());
}

std::optional<std::filesystem::path> liveFileSourceFolder(const std::string& name) {
    auto folder = FileSources::folder(name, UserFolders::current());
    if (!folder) return std::nullopt;
    return std::filesystem::path(*folder);
}

FilesStateStore BackupModel::filesStore() {
    // The run's store logs from its worker: by the bundle's name, not through the model.
    return FilesStateStore(context_->folders().app, services_.calls, services_.clock.now,
                           [bundle = context_->bundleId()](const std::string& line) {
                               larkspur::Log(bundle, "model").error(line);
                           });
}

BackupModel::Path BackupModel::filesCatalogURL(const std::string& id) const {
    return FilesStateStore(context_->folders().app).catalogFile(id);
}

std::optional<BackupModel::Path> BackupModel::filesCatalogURL() const {
    const auto id = backupId(backupRef_);
    if (!id) return std::nullopt;
    return filesCatalogURL(*id);
}

void BackupModel::loadPulledLedger() {
    const FilesStateStore store = filesStore();
    // A damaged or oversized ledger is set aside unread, with a log line, and forgets its
    // leftovers: the application starts whatever the file became.
    PulledLedger ledger = store.ledgerToSave();
    if (ledger.pulled.empty()) return;
    std::vector<std::string> names;
    for (const auto& [name, paths] : ledger.pulled) names.push_back(name);
    for (const std::string& name : names) {
        if (const auto source = files_->source(name)) FilesBackup::evictLeftovers(*source, ledger);
    }
    store.saveLedger(ledger);
}

void BackupModel::runFiles(const RunReport& report, bool wasChained) {
    std::vector<std::shared_ptr<FileSource>> sources = files_->tickedSources();
    const auto id = backupId(backupRef_);
    std::shared_ptr<DriveWriter> drive;
    if (!sources.empty() && !report.stop && !ending && drive_->destination() && id) {
        try {
            drive = services_.makeDrive(*drive_->destination());
        } catch (...) {
            // No drive, no files run.
            logFailure("the files backup could not start: " +
                       driveFailure(*drive_->destination(), std::current_exception(), *services_.calls));
        }
    }
    if (!drive) {
        chainOtherDrive(report, wasChained);
        return;
    }
    const std::shared_ptr<FilesStop> stop = files_->starting();
    services_.awake->hold();
    const auto driver = services_.makeFilesRun(
        FilesDriver::Ports{.sources = std::move(sources),
                           .drive = drive,
                           .state = std::make_shared<FilesStateStore>(filesStore())},
        FilesDriver::Settings{.backupId = *id, .startupFree = services_.startupFree, .stop = stop}, {});
    const larkspur::Clock::Instant started = services_.steady->now();
    filesTask = services_.workers->start(
        [driver, drive](std::stop_token token) {
            // The parts a killed run left in "In progress" go first, while no run holds the
            // folder (the crash tests' child does the same before it takes the folder).
            FilesBackup::clearLeftoverParts(*drive);
            return driver->run(std::move(token));
        },
        weakly(this, [report, wasChained, started, folder = *drive_->destination()](BackupModel& m, FilesDriver::Outcome outcome) {
            // The sources that could not be listed, and the files left out, are logged by the run.
            if (const auto why = stopFailure(outcome.total.stop))
                m.logFailure("the files backup into " + folder.string() + " stopped: " + *why);
            RunEndLine::write(
                m.context_->bundleId(),
                RunEndLine::Facts{
                    .kind = "files backup",
                    .stop = outcome.total.stop,
                    .added = outcome.total.copied,
                    .skipped = static_cast<int64_t>(outcome.total.skipped.size()),
                    .left = outcome.total.waiting,
                    .seconds = std::chrono::duration<double>(m.services_.steady->now() - started).count()});
            m.filesEnded(outcome, report, wasChained);
        }));
}

void BackupModel::filesEnded(const FilesDriver::Outcome& outcome, const RunReport& photos, bool wasChained) {
    files_->ended(outcome);
    services_.awake->release();
    // The chained run is posted first, so that the end of the work counts it as going on.
    if (outcome.total.stop != StopReason::user()) chainOtherDrive(photos, wasChained);
    if (onRunEnd) onRunEnd();
}

void BackupModel::moveGoneFilesToRemoved() {
    if (rules_.activity() != Activity::idle || !drive_->destination()) return;
    const auto id = backupId(backupRef_);
    if (!id) return;
    std::shared_ptr<DriveWriter> drive;
    try {
        drive = services_.makeDrive(*drive_->destination());
    } catch (...) {
        logFailure("the files gone from their sources could not be moved aside: " +
                   driveFailure(*drive_->destination(), std::current_exception(), *services_.calls));
        return;
    }
    const FilesStateStore store = filesStore();
    auto read = store.readCatalog(*id);
    if (read.found != FilesStateStore::Found::sound) return;
    for (const char* name : hub::FilesRun::sourceNames) {
        try {
            FilesBackup::moveGone(name, *drive, read.value);
        } catch (const std::exception& e) {
            // The next source is still moved.
            logFailure(std::string("the files gone from ") + name + " could not be moved aside: " + e.what());
        }
    }
    store.saveCatalog(*id, read.value);
    files_->goneMovedAside();
}

}  // namespace orrery
