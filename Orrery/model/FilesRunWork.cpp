#include "Orrery/model/FilesRun.h"

#include "LarkspurKit/Log.h"
#include "Orrery/model/CatalogFailure.h"
#include "Orrery/model/Destination.h"
#include "Orrery/model/FolderVolumes.h"
#include "Orrery/model/RunEndLine.h"
#include "Orrery/runtime/Weakly.h"
#include "OrreryCore/files/FilesBackup.h"
#include "drive-and-files/FilesStateStore.h"

#include <chrono>
#include <exception>
#include <tuple>

// The files run: the engine's files driver on a worker, one source after another in the
// fixed order, its end taken back on the main thread; and the files catalogs and the ledger
// of cloud items it keeps in the state folder.

namespace orrery::hub {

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

FilesStateStore FilesRun::store() const {
    // The run's store logs from its worker: by the bundle's name, not through the model.
    return FilesStateStore(needs_.stateFolder, needs_.services.calls, needs_.services.clock.now,
                           [bundle = needs_.bundleId](const std::string& line) {
                               larkspur::Log(bundle, "model").error(line);
                           });
}

FilesRun::Path FilesRun::filesCatalogURL(const std::string& id) const {
    return FilesStateStore(needs_.stateFolder).catalogFile(id);
}

std::optional<FilesRun::Path> FilesRun::filesCatalogURL() const {
    const auto id = backupId();
    if (!id) return std::nullopt;
    return filesCatalogURL(*id);
}

void FilesRun::loadPulledLedger() {
    const FilesStateStore files = store();
    // A damaged or oversized ledger is set aside unread, with a log line, and forgets its
    // leftovers: the application starts whatever the file became.
    PulledLedger ledger = files.ledgerToSave();
    if (ledger.pulled.empty()) return;
    std::vector<std::shared_ptr<FileSource>> sources;
    for (const auto& [name, paths] : ledger.pulled) {
        if (auto made = source(name)) sources.push_back(std::move(made));
    }
    // Handed back on a worker: a source's folder on a disk that stalls would hold the main
    // thread at launch. The files backup is busy meanwhile, so that no run reads the ledger
    // being rewritten.
    setRunning(true);
    filesTask_ = needs_.services.workers->start(
        [files, ledger = std::move(ledger), sources = std::move(sources)](std::stop_token) mutable {
            for (const auto& made : sources) FilesBackup::evictLeftovers(*made, ledger);
            files.saveLedger(ledger);
            return true;
        },
        weakly(this, [](FilesRun& run, bool) { run.setRunning(false); }));
}

bool FilesRun::run(std::function<void(const std::optional<StopReason>& stop)> ended) {
    // It follows the photos run that settled the folder's backup: with the backup remembered
    // for another folder (the destination moved meanwhile), it starts nothing.
    const auto id = drive_ ? drive_->rememberedId() : std::nullopt;
    const auto destination = destinationFolder();
    const ModelServices& services = needs_.services;
    if (!destination || !id) return false;
    std::vector<std::shared_ptr<FileSource>> sources = tickedSources();
    // Where each source's folder lies as the run starts, remembered at its end for the
    // sources that held something.
    Seen seen;
    auto refused = refused_;
    std::erase_if(sources, [&](const std::shared_ptr<FileSource>& source) {
        const auto folder = needs_.sourceFolder ? needs_.sourceFolder(source->name()) : std::nullopt;
        if (!folder) return false;
        // As the last look found it; a folder not looked at yet is not read this time.
        const auto looked = folders_.find(source->name());
        if (looked == folders_.end()) {
            needs_.log.failed(source->name() + " was not backed up: its folder " + folder->string() +
                              " has not answered yet");
            return true;
        }
        if (looked->second.standing != FolderVolumes::Standing::there) {
            needs_.log.failed(source->name() + " was not backed up: its folder " + folder->string() + " is missing");
            refused.insert(source->name());
            return true;
        }
        if (looked->second.place) seen.emplace_back(source->name(), *folder, *looked->second.place);
        return false;
    });
    if (refused != refused_) setRefused(std::move(refused));
    if (sources.empty()) return false;
    // Running from here: its drive is opened on a worker, and a stop ends it there.
    setRunning(true);
    stop_ = std::make_shared<FilesStop>();
    stoppedBy_.reset();
    services.awake->hold();
    openingEnded_ = std::move(ended);
    drive_->openWriter(*destination, weakly(this, [folder = *destination, id = *id, sources = std::move(sources),
                                                   seen = std::move(seen), stop = stop_](
                                                      FilesRun& files, DriveOpen::Opened opened) {
        // Stopped while the drive was opened, the run ended there.
        if (stop != files.stop_ || !files.openingEnded_) return;
        files.opened(folder, id, sources, seen, std::exchange(files.openingEnded_, nullptr), std::move(opened));
    }));
    return true;
}

void FilesRun::opened(const Path& folder, const std::string& id, std::vector<std::shared_ptr<FileSource>> sources,
                      Seen seen, const Ended& ended, DriveOpen::Opened opened) {
    const ModelServices& services = needs_.services;
    // It writes only to the folder whose backup it follows.
    const auto now = destinationFolder();
    if (opened.writer && (!now || now->string() != folder.string() || drive_->rememberedId() != id))
        opened.failure = "the destination moved from " + folder.string() + " while its drive was opened";
    if (!opened.writer || opened.failure) {
        // A drive that has not answered is told so by the drive's card and journal line.
        if (opened.failure) needs_.log.failed("the files backup could not start: " + *opened.failure);
        return endBeforeWriting(std::nullopt, ended);
    }
    const std::shared_ptr<DriveWriter> drive = std::move(opened.writer);
    // The startup disk's room is read on the run's worker.
    auto startupFree = [disks = services.disks] { return disks->startupFree(); };
    const auto driver = services.makeFilesRun(
        FilesDriver::Ports{.sources = std::move(sources), .drive = drive, .state = std::make_shared<FilesStateStore>(store())},
        FilesDriver::Settings{.backupId = id, .startupFree = std::move(startupFree), .stop = stop_}, {});
    const larkspur::Clock::Instant started = services.steady->now();
    filesTask_ = services.workers->start(
        [driver, drive, seen = std::move(seen), calls = services.calls, disks = services.disks](std::stop_token token) {
            // The parts a killed run left in "In progress" go first, while no run holds the
            // folder (the crash tests' child does the same before it takes the folder).
            FilesBackup::clearLeftoverParts(*drive);
            auto outcome = driver->run(std::move(token));
            // The folders that still hold something where they lay as the run started, read
            // here rather than on the main thread.
            Seen found;
            for (const auto& [name, read, place] : seen) {
                if (outcome.refused.contains(name) || !FolderVolumes::holdsSomething(*calls, read)) continue;
                if (FolderVolumes::placeOf(*disks, read) == place) found.emplace_back(name, read, place);
            }
            return std::pair(std::move(outcome), std::move(found));
        },
        weakly(this, [started, folder, ended](
                         FilesRun& files, std::pair<FilesDriver::Outcome, Seen> done) {
            auto& [outcome, found] = done;
            for (const auto& [name, read, place] : found) files.needs_.volumes.found(read, place);
            // The sources that could not be listed, and the files left out, are logged by the run.
            if (const auto why = stopFailure(outcome.total.stop))
                files.needs_.log.failed("the files backup into " + folder.string() + " stopped: " + *why);
            RunEndLine::write(
                files.needs_.bundleId,
                RunEndLine::Facts{
                    .kind = "files backup",
                    .stop = outcome.total.stop,
                    .stoppedBy = files.stoppedBy_,
                    .added = outcome.total.copied,
                    .skipped = static_cast<int64_t>(outcome.total.skipped.size()),
                    .left = outcome.total.left,
                    .seconds = std::chrono::duration<double>(files.needs_.services.steady->now() - started).count()});
            files.ended(outcome);
            files.needs_.services.awake->release();
            ended(outcome.total.stop);
        }));
}

void FilesRun::endBeforeWriting(const std::optional<StopReason>& stop, const Ended& ended) {
    setRunning(false);
    needs_.services.awake->release();
    ended(stop);
}

void FilesRun::moveGoneFilesToRemoved() {
    const auto destination = destinationFolder();
    if (!idle() || !destination) return;
    const auto id = backupId();
    if (!id) return;
    const ModelServices& services = needs_.services;
    struct Moved {
        std::vector<std::string> failures;
        bool done = false;
    };
    // The files are moved on a worker, as a files run's are: a drive that stalls would hold
    // the main thread in the moving. The files backup is busy meanwhile, so that no run
    // writes the catalog being rewritten.
    setRunning(true);
    filesTask_ = services.workers->start(
        [files = store(), folder = *destination, id = *id, calls = services.calls,
         disks = services.disks](std::stop_token) {
            Moved moved;
            std::shared_ptr<DriveWriter> drive;
            try {
                drive = disks->open(folder);
            } catch (...) {
                moved.failures.push_back("the files gone from their sources could not be moved aside: " +
                                         driveFailure(folder, std::current_exception(), *calls));
                return moved;
            }
            auto read = files.readCatalog(id);
            if (read.found != FilesStateStore::Found::sound) return moved;
            for (const char* name : sourceNames) {
                try {
                    FilesBackup::moveGone(name, *drive, read.value);
                } catch (const std::exception& e) {
                    // The next source is still moved.
                    moved.failures.push_back(std::string("the files gone from ") + name +
                                             " could not be moved aside: " + e.what());
                }
            }
            files.saveCatalog(id, read.value);
            moved.done = true;
            return moved;
        },
        weakly(this, [](FilesRun& files, const Moved& moved) {
            for (const std::string& line : moved.failures) files.needs_.log.failed(line);
            files.setRunning(false);
            if (moved.done) files.goneMovedAside();
        }));
}

}  // namespace orrery::hub
