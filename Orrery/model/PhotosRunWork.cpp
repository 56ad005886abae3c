#include "Orrery/model/PhotosRun.h"

#include "LarkspurKit/Log.h"
#include "LarkspurKit/UserDefaults.h"
#include "LarkspurKit/Uuid.h"
#include "Orrery/model/CatalogFailure.h"
#include "Orrery/model/CatalogMove.h"
#include "Orrery/model/Destination.h"
#include "Orrery/model/FilesRun.h"
#include "Orrery/model/FolderVolumes.h"
#include "Orrery/model/LibraryFacts.h"
#include "Orrery/model/LocalCatalogs.h"
#include "Orrery/model/ModelRules.h"
#include "Orrery/model/RunEndLine.h"
#include "Orrery/model/Status.h"
#include "Orrery/runtime/Weakly.h"
#include "OrreryCore/texts/WordsKey.h"
#include "OrreryCore/texts/WordsProgress.h"
#include "drive-and-files/CatalogStore.h"
#include "drive-and-files/FileDriveWriter.h"
#include "drive-and-files/VolumeFacts.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

// The photos run itself: its settings, its drive writer and catalog, the driver on a worker,
// its progress reports, pausing and stopping, and its end.

namespace orrery::hub {

namespace {

// The drive was released for an unmount while the run went on.
bool released(const std::shared_ptr<DriveWriter>& writer) {
    const auto file = std::dynamic_pointer_cast<FileDriveWriter>(writer);
    return file && file->ejectPressed();
}

}  // namespace

void PhotosRun::logFailure(std::string_view failure) const { larkspur::Log(needs_.bundleId, "model").error(failure); }

void PhotosRun::backUp(bool network, bool removalBrake, std::optional<int64_t> missingApproved,
                       NotchPlan::Origin origin) {
    // A run asked for while its drive is being opened is that one.
    if (opening_) return;
    if (ending_) return startsNone();
    // A run waiting for the drive's catalog to be taken back: one asked for meanwhile is it.
    if (putOff_) return;
    // The run decides on what its disks answer now, never on an older look nor on the
    // main thread: the library, the drive and the file sources are looked at again first.
    // A run asked for meanwhile is this one.
    if (!lookFirst_.ready(needs_.lookAgain, weakly(this, [=](PhotosRun& run) {
            run.backUp(network, removalBrake, missingApproved, origin);
        })))
        return;
    startLooked(network, removalBrake, missingApproved, origin);
}

void PhotosRun::startLooked(bool network, bool removalBrake, std::optional<int64_t> missingApproved,
                            NotchPlan::Origin origin) {
    if (ending_) return startsNone();
    // A run while the drive's catalog is being taken back (the look may have started it)
    // would start a new catalog in its place: it starts once the copy has ended, on the look
    // made for it, not on another that could start another copy.
    if (needs_.catalogs.takingBack()) {
        putOff_ = true;
        return needs_.catalogs.afterTakingBack(weakly(this, [=](PhotosRun& run) {
            run.putOff_ = false;
            run.startLooked(network, removalBrake, missingApproved, origin);
        }));
    }
    if (const auto& missing = needs_.library.missing())
        logFailure("no backup started: the library folder " + *missing + " is missing");
    if (!needs_.rules.canBackUp()) return startsNone();
    Destination& drive = needs_.drive;
    if (!needs_.source || !drive.destination()) return startsNone();
    // A check opening the drive goes first, as a running one does.
    if (drive.opening()) return startsNone();
    const bool wasChained = std::exchange(chained_, false);
    askedBy(origin);
    RunSettings run = runSettings(network);
    run.removalBrake = removalBrake;
    run.missingApproved = missingApproved;
    open(*drive.destination(), std::move(run), wasChained);
}

void PhotosRun::open(const Path& folder, RunSettings settings, bool wasChained) {
    Destination& drive = needs_.drive;
    // The drive may have gone since its facts were read, its mount point left behind.
    if (!drive.stillOwnDrive(folder)) {
        logFailure("the backup could not start: " + folder.string() + " is not the drive its backup is on");
        drive.refresh();
        return startsNone();
    }
    // The drive is opened on a worker; the run waits for it as a run put off does, and goes
    // on, or not, on the main thread.
    opening_ = true;
    drive.openWriter(folder, weakly(this, [folder, settings = std::move(settings), wasChained, id = ++openId_](
                                              PhotosRun& run, DriveOpen::Opened opened) {
                         run.opened(id, folder, settings, wasChained, std::move(opened));
                     }));
}

void PhotosRun::opened(uint64_t id, const Path& folder, RunSettings settings, bool wasChained,
                       DriveOpen::Opened opened) {
    // Stopped, or the application ends, before the drive answered: the run ended there.
    if (!opening_ || id != openId_) return;
    Destination& drive = needs_.drive;
    // A look asked for meanwhile (the drive came or went) is waited for: the run goes on
    // with what it finds, or is refused when the drive does not answer it.
    if (opened.writer && drive.looking() && drive.driveQuiet() != DriveQuiet::notAnswering) {
        return drive.whenLooked(weakly(this, [id, folder, settings, wasChained, opened](PhotosRun& run) {
            run.opened(id, folder, settings, wasChained, opened);
        }));
    }
    opening_ = false;
    if (!opened.writer) {
        // A drive that has not answered is told so by its card and its journal line, not
        // taken for one that is gone.
        if (opened.failure) {
            logFailure("the backup could not start: " + *opened.failure);
            drive.refresh();
        }
        return startsNone();
    }
    // Another folder became the destination meanwhile: this drive is not written to.
    if (!drive.destination() || drive.destination()->string() != folder.string()) {
        logFailure("the backup could not start: the destination moved from " + folder.string() +
                   " while its drive was opened");
        return startsNone();
    }
    auto store = openCatalog(folder, settings);
    if (!store) {
        drive.refresh();
        return startsNone();
    }
    startRun(opened.writer, std::move(store), std::move(settings), wasChained);
}

void PhotosRun::startRun(std::shared_ptr<DriveWriter> writer, std::shared_ptr<CatalogStoring> store,
                         RunSettings settings, bool wasChained) {
    const ModelServices& services = needs_.services;
    const larkspur::Clock::Instant started = services.steady->now();
    runId_ = larkspur::Uuid::make();
    driver_ = services.makeRun(BackupDriver::Ports{needs_.source, writer, std::move(store), services.network},
                               settings, progressCallback(runId_));
    starting();
    const bool queued = needs_.starting();
    services.awake->hold();
    services.windows->announce(Words::key::axStarted());
    ejectPressed_ = false;
    startRunTask(RunContext{.driver = driver_,
                            .writer = std::move(writer),
                            .settings = std::move(settings),
                            .wasChained = wasChained,
                            .queued = queued,
                            .started = started,
                            .libraryPlace = services.library ? needs_.library.place() : std::nullopt});
}

std::shared_ptr<CatalogStoring> PhotosRun::openCatalog(const Path& folder, RunSettings& settings) {
    settings.info = prepareCatalog(folder);
    if (!settings.info) {
        logFailure("the backup could not start: the drive at " + folder.string() + " does not answer");
        return nullptr;
    }
    const std::string& id = settings.info->id;
    const Path catalogFile = needs_.catalogs.forBackup(id);
    try {
        auto store = std::make_shared<CatalogStore>(catalogFile, false);
        const auto taken = needs_.defaults.texts("takenBack").value_or(std::vector<std::string>{});
        settings.catalogTakenBack = std::ranges::find(taken, id) != taken.end();
        if (const auto recorded = store->layout()) {
            settings.layout = Layout::make(*recorded, settings.layout.calendar, settings.layout.monthLanguage);
            settings.info->layout = *recorded;
        }
        return store;
    } catch (...) {
        logFailure("the backup could not start: " + catalogFailure(catalogFile, std::current_exception()));
        return nullptr;
    }
}

RunSettings PhotosRun::runSettings(bool network) const {
    RunSettings run = *settings_;
    run.layout = Layout::make(needs_.rules.layoutKind(), settings_->layout.calendar, monthLanguage());
    run.includeHidden = needs_.options.includeHidden;
    run.removedFolder = needs_.options.removedFolder;
    run.network = network;
    run.library = needs_.services.libraryTraits;
    run.fileSources = needs_.files.offeredSources();
    return run;
}

std::optional<std::string> PhotosRun::monthLanguage() const {
    const auto& info = needs_.drive.facts().info;
    if (info && info->months) return info->months;
    return Layout::defaultMonthLanguage();
}

std::optional<BackupInfo> PhotosRun::prepareCatalog(const Path& destination) {
    SystemCalls& calls = *needs_.services.calls;
    // The record's identifier, else the one remembered for the folder, else a new one;
    // remembered for the folder from now on. The record is the one the look made for this
    // run read (stillOwnDrive); a drive that does not answer tells none.
    if (!needs_.drive.stillOwnDrive(destination)) return std::nullopt;
    const auto& record = needs_.drive.facts().info;
    const std::string id = BackupInfo::backupId(record, needs_.drive.rememberedId());
    needs_.drive.rememberBackup(BackupRef{.path = destination.string(), .id = id});
    const Path byId = needs_.catalogs.forBackup(id);
    const Path byFolder = needs_.catalogs.forFolder(destination);
    if (!exists(calls, byId) && exists(calls, byFolder)) {
        // Folded first, the log's transactions travel inside the main file; when a preview
        // still reads it the fold answers busy, and the log moves beside it. A failed move
        // leaves both names whole, and the run starts a catalog under the identifier's name.
        CatalogStore::foldLog(byFolder);
        if (const std::error_code failed = CatalogMove::move(calls, byFolder, byId))
            logFailure("the catalog " + byFolder.string() + " could not be moved to " + byId.string() + ": " +
                       failed.message());
    }
    return BackupInfo{.id = id, .layout = needs_.rules.layoutKind(), .version = 2, .months = monthLanguage()};
}

void PhotosRun::startRunTask(RunContext context) {
    auto held = std::make_shared<RunContext>(std::move(context));
    // A previous task's handle is let go, not cancelled: its end still comes back.
    runTask_ = needs_.services.workers->start(
        [driver = held->driver](std::stop_token) { return driver->run(); },
        weakly(this, [held](PhotosRun& run, RunReport report) { run.runFinished(std::move(report), *held); }));
}

BackupDriver::ProgressCallback PhotosRun::progressCallback(const std::string& id) {
    // Made here on the main thread; the driver's threads only share it and post it back.
    using Arrive = std::function<void(const RunProgress&, const std::string&)>;
    auto arrive = std::make_shared<Arrive>(weakly(
        this, [](PhotosRun& run, const RunProgress& p, const std::string& from) { run.applyProgress(p, from); }));
    return [main = needs_.services.scheduler, arrive, id](const RunProgress& progress) {
        main->post([arrive, id, progress] { (*arrive)(progress, id); });
    };
}

void PhotosRun::applyProgress(const RunProgress& p, const std::string& id) {
    if (id != runId_ || !driver_) return;
    arrived(p);
}

void PhotosRun::togglePause() {
    if (!driver_) return;
    setPaused(!paused_);
    // The estimate starts again from the next report after a resume.
    estimate_.reset();
    setTimeLeft(std::nullopt);
    if (paused_) {
        driver_->pause();
    } else {
        driver_->resume();
    }
    needs_.services.windows->announce(paused_ ? Words::key::axPaused() : Words::key::axResumed());
}

void PhotosRun::endOpening() {
    if (!std::exchange(opening_, false)) return;
    // Whatever the open brings is let go: nothing is written to the drive.
    ++openId_;
    startsNone();
}

void PhotosRun::stop() {
    endOpening();
    if (!driver_) return;
    if (!stopAskedBy_) stopAskedBy_ = "user";
    // Said at once: the run itself ends only at its next safe point.
    if (progress_) setStopping(true);
    driver_->stop(StopReason::user());
}

void PhotosRun::endWork(const std::optional<std::string>& by) {
    ending_ = true;
    putOff_ = false;
    endOpening();
    // A request only: the run ends by itself at its next safe point and saves its state.
    if (driver_) {
        if (!stopAskedBy_) stopAskedBy_ = by.value_or("user");
        driver_->stop(StopReason::user());
    }
}

void PhotosRun::driveLeaving() {
    if (progress_) ejectPressed_ = true;
    if (driver_) driver_->stop(StopReason::driveLeft());
}

void PhotosRun::runFinished(RunReport report, const RunContext& context) {
    // The run's last report, posted before its end, may have come in this same turn: every
    // surface shows its counts before it shows the end.
    needs_.status.announceNow();
    if (report.stop == StopReason::driveLeft() && (ejectPressed_ || released(context.writer))) {
        report.stop = StopReason::ejected();
    }
    // This run's own copies, the stopped runs' it carried on apart: two lines never count a
    // file twice.
    const std::optional<std::string> askedBy = std::exchange(stopAskedBy_, std::nullopt);
    RunEndLine::write(
        needs_.bundleId,
        RunEndLine::Facts{
            .kind = "backup",
            .stop = report.stop,
            .stoppedBy = askedBy == "user" ? std::nullopt : askedBy,
            .added = report.copied,
            .carried = report.carried.files,
            .updated = report.updated,
            .skipped = static_cast<int64_t>(report.skipped.size()),
            .left = std::max<int64_t>(0, report.plannedWithCarry() - report.copiedWithCarry()),
            .seconds = std::chrono::duration<double>(needs_.services.steady->now() - context.started).count()});
    driver_.reset();
    // The model's handling of the end may start the next run, which has a start of its own.
    const bool began = began_;
    // Both read the run's progress, so they come before it is cleared.
    needs_.library.showYears(needs_.rules.shownYears());
    needs_.library.showRecent(needs_.rules.recentIds());
    ended(report);
    needs_.services.awake->release();
    logSkips(report);
    if (context.settings.info) forgetTakenBack(report, context.settings.info->id);
    needs_.ended(report, context);
    // Refused before it wrote a photo: the report shown, and the drive's facts the end
    // refreshed, say why.
    if (!began) emit startSettled(false);
}

void PhotosRun::logSkips(const RunReport& report) const {
    if (report.skipped.empty()) return;
    const larkspur::Log log(needs_.bundleId, "model");
    for (const auto& skip : report.skipped) {
        const auto* failed = std::get_if<BackupRunTypes::Skip::Reason::Failed>(&skip.reason.value);
        const std::string why = failed && !failed->text.empty() ? failed->text : Words::skipReason(skip.reason);
        const std::string named = skip.name == skip.asset ? skip.name : skip.name + " (" + skip.asset + ")";
        log.write(larkspur::Log::Level::notice, named + " was not copied: " + why);
    }
}

void PhotosRun::forgetTakenBack(const RunReport& report, const std::string& id) {
    if (report.copied < 1 && report.stop && !report.startedFresh) return;
    auto& defaults = needs_.defaults;
    auto taken = defaults.texts("takenBack").value_or(std::vector<std::string>{});
    std::erase(taken, id);
    defaults.set("takenBack", taken);
}

}  // namespace orrery::hub
