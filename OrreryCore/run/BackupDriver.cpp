// The driver's lifecycle: its shared state, run()'s outer steps, stop, pause and resume,
// and the progress accounting.
#include "OrreryCore/run/BackupDriver.h"

#include "LarkspurKit/BestEffort.h"
#include "LarkspurKit/HeapPages.h"
#include "OrreryCore/run/BackupDriverState.h"
#include "OrreryCore/model/DriveStop.h"
#include "OrreryCore/Saturating.h"
#include "OrreryCore/plan/BackupPlanner.h"
#include "OrreryCore/run/MoveStep.h"
#include "OrreryCore/run/RecordWriter.h"
#include "OrreryCore/model/ResourceDigest.h"
#include "OrreryCore/run/RoomCheck.h"
#include "OrreryCore/run/RunClosing.h"
#include "OrreryCore/run/RunPreparation.h"
#include "OrreryCore/model/PathRules.h"
#include "OrreryCore/run/Recent.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace orrery {

using namespace std::chrono_literals;

namespace {
std::shared_ptr<larkspur::Clock> systemClock() {
    // The process-wide clock lives for the whole process: share it without owning it.
    return std::shared_ptr<larkspur::Clock>(&larkspur::Clock::system(), [](larkspur::Clock*) {});
}
}  // namespace

CrossThreadState::CrossThreadState(BackupDriver::Ports ports, RunSettings settings,
                                   BackupDriver::ProgressCallback onProgress, std::shared_ptr<larkspur::Clock> clock)
    : ports(std::move(ports)),
      settings(std::move(settings)),
      onProgress(std::move(onProgress)),
      clock(clock ? std::move(clock) : systemClock()),
      lastSent(larkspur::later(this->clock->now(), -1s)),
      lastSentTicks(lastSent.time_since_epoch().count()) {}

BackupDriver::BackupDriver(Ports ports, RunSettings settings, ProgressCallback onProgress,
                           std::shared_ptr<larkspur::Clock> clock)
    : shared_(std::make_shared<CrossThreadState>(std::move(ports), std::move(settings), std::move(onProgress),
                                                 std::move(clock))) {}

// Closing the stream makes every task that is still alive post into nothing; the tasks
// keep the shared state alive themselves.
BackupDriver::~BackupDriver() { shared_->stream->close(); }

// The stop and the pause hold the lanes at once; each is posted under the lock the lanes
// read the hold with (CrossThreadState::Hold).
void BackupDriver::stop(StopReason reason) {
    std::scoped_lock lock(shared_->lock);
    if (!shared_->stopAsked) shared_->stopAsked = reason;
    shared_->post(BackupRun::Event::stop(std::move(reason)));
}

void BackupDriver::pause() {
    std::scoped_lock lock(shared_->lock);
    shared_->hold.pausesUnheard += 1;
    shared_->post(BackupRun::Event::pause());
}
void BackupDriver::resume() { shared_->post(BackupRun::Event::resume()); }

std::optional<StopReason> BackupDriver::stopAsked() const {
    std::scoped_lock lock(shared_->lock);
    return shared_->stopAsked;
}

RunProgress BackupDriver::progress() const {
    std::scoped_lock lock(shared_->lock);
    return shared_->gathered();
}

// ---- Progress ----

RunProgress& CrossThreadState::gathered() {
    progress.bytesDone =
        Saturating::add(progress.bytesDone, bytesCounted.exchange(0, std::memory_order_relaxed));
    progress.filesDone += filesCounted.exchange(0, std::memory_order_relaxed);
    progress.downloaded += downloadsCounted.exchange(0, std::memory_order_relaxed);
    return progress;
}

void CrossThreadState::update(bool force, const std::function<void(RunProgress&)>& change) {
    std::optional<RunProgress> copy;
    {
        std::scoped_lock hold(lock);
        change(gathered());
        if (onProgress && !sendingClosed) {
            const bool due = force || clock->now() - lastSent >= 250ms;
            if (due) {
                lastSent = clock->now();
                lastSentTicks.store(lastSent.time_since_epoch().count(), std::memory_order_relaxed);
                ++progress.sequence;
                copy = progress;
            }
            unsent.store(!due, std::memory_order_relaxed);
        }
    }
    if (copy) onProgress(*copy);
}

void CrossThreadState::sendIfDue() {
    if (!onProgress) return;
    const larkspur::Clock::Instant last{larkspur::Clock::Instant::duration(lastSentTicks.load(std::memory_order_relaxed))};
    if (clock->now() - last < 250ms) {
        unsent.store(true, std::memory_order_relaxed);
        return;
    }
    update(false, [](RunProgress&) {});
}

void CrossThreadState::sendUnsent() {
    if (unsent.load(std::memory_order_relaxed)) update(true, [](RunProgress&) {});
}

void CrossThreadState::noteStarted(const Job& job, bool startupDiskLow) {
    update(startupDiskLow, [&](RunProgress& p) {
        p.current = job.resource.filename;
        if (startupDiskLow) p.startupDiskLow = true;
    });
}

void CrossThreadState::countBytes(int64_t bytes) {
    bytesCounted.fetch_add(bytes, std::memory_order_relaxed);
    sendIfDue();
}

void CrossThreadState::countFiles(int64_t files, int64_t downloaded, bool force) {
    filesCounted.fetch_add(files, std::memory_order_relaxed);
    if (downloaded != 0) downloadsCounted.fetch_add(downloaded, std::memory_order_relaxed);
    if (force) update(true, [](RunProgress&) {});
    else sendIfDue();
}

void CrossThreadState::setWaitingForNetwork(bool waiting, bool force) {
    update(force, [&](RunProgress& p) { p.waitingForNetwork = waiting; });
}

void CrossThreadState::noteLanded(RunProgress& progress, int64_t year, const AssetRow& asset) {
    progress.landedByYear[year] += 1;
    if (!asset.hidden) progress.recent = Recent::merge(progress.recent, {asset.id});
}


// ---- The run ----

namespace {
// The report's counts of each stage, added as the stage gives them back.
void addMoves(RunReport& report, const MoveStep::Counts& moves) {
    report.moved += moves.moved;
    report.setAside += moves.setAside;
    report.removed += moves.removed;
    report.missing += moves.missing;
    report.alreadyThere += moves.alreadyThere;
}

void notePreparation(RunReport& report, const RunPreparation::Outcome& prepared) {
    report.stop = prepared.stop;
    report.carried = prepared.carried;
    report.startedFresh = prepared.startedFresh;
    report.leftoverParts = prepared.leftoverParts;
    report.conflicts.insert(report.conflicts.end(), prepared.conflicts.begin(), prepared.conflicts.end());
    report.adopted = prepared.adopted;
    report.missingHeld = prepared.missingHeld;
    report.foundOnDrive = prepared.foundOnDrive;
    report.heldBack = prepared.heldBack;
    report.planned = prepared.planned;
    addMoves(report, prepared.moves);
    // The assets the stopped runs completed are on the drive now, counted with their files
    // in `carried`: found there already only by this run, not by the backup.
    report.alreadyThere = std::max<int64_t>(0, report.alreadyThere - prepared.carried.assets);
}

void noteCopying(RunReport& report, const RunLoop& loop) {
    const RunLoop::Counts& counts = loop.counts();
    report.copied = counts.copied;
    report.updated = counts.updated;
    report.putBack = counts.putBack;
    report.downloaded = counts.downloaded;
    if (const std::optional<BackupRun::Outcome>& outcome = loop.outcome()) {
        report.stop = outcome->stop;
        report.waitingForICloud = outcome->waitingForICloud;
        report.skipped = outcome->skipped;
    }
}

void noteClosing(RunReport& report, const RunClosing::Outcome& closed, const std::vector<std::string>& conflicts) {
    report.skipped.insert(report.skipped.end(), closed.skipped.begin(), closed.skipped.end());
    report.stop = closed.stop;
    addMoves(report, closed.moves);
    report.keptDetails = closed.keptDetails;
    report.keptFolders = closed.keptFolders;
    report.conflicts.insert(report.conflicts.end(), conflicts.begin(), conflicts.end());
    // A record the drive did not take leaves the backup's record behind its photos: the run
    // did not end as it should, whatever else went well.
    if (!closed.error && !report.stop && closed.recordFailure) report.stop = closed.recordFailure;
}
}  // namespace

RunReport BackupDriver::run() {
    RunReport report;
    shared_->update(true, [](RunProgress& p) { p.phase = RunProgress::Phase::looking; });

    std::unique_ptr<RunLoop> loop;
    // The folder is the run's alone from the preparation's first change until the run is
    // over: a second run into it ends there, having changed nothing.
    FolderHold folder(*shared_->ports.drive, *shared_->ports.store);
    StoreEnd end;
    try {
        loop = prepare(report, folder);
        if (loop) {
            std::exception_ptr copyFailed;
            try {
                loop->run();
            } catch (...) {
                copyFailed = std::current_exception();
            }
            noteCopying(report, *loop);
            if (copyFailed) std::rethrow_exception(copyFailed);
            closeRun(*loop, report, end);
        }
    } catch (...) {
        report.stop = stopOfError(std::current_exception());
    }
    finishStore(report, end);

    shared_->stream->close();
    report.startupDiskLow = progress().startupDiskLow;
    shared_->update(true, [](RunProgress& p) {
        p.phase = RunProgress::Phase::finishing;
        p.waitingForNetwork = false;
        p.current.reset();
        p.downloading = 0;
    });
    {
        // Tasks that are still alive (a hung read) must not report into a run that is over.
        std::scoped_lock lock(shared_->lock);
        shared_->sendingClosed = true;
    }
    // Timer tasks end with the loop (the drain cancelled them). Job tasks that stored their
    // result are joined; one still hanging in a platform call is let go.
    if (loop) loop->releaseJobTasks();
    loop.reset();  // the largest tables are freed on threads of their own, unwaited for
    return report;
}

// The preparing stage: the library, the catalog brought up to date, the plan, the room
// check and the moves and marks (RunPreparation); then the jobs and the state machine.
// None when the run ended early.
std::unique_ptr<RunLoop> BackupDriver::prepare(RunReport& report, FolderHold& folder) {
    const Ports& ports = shared_->ports;
    CatalogStoring& store = *ports.store;
    const RunSettings& settings = shared_->settings;

    const RunPreparation::Ports prep{
        .source = *ports.source,
        .drive = *ports.drive,
        .store = store,
        .plan = planner_ ? planner_ : Planner(BackupPlanner::plan),
        .digest =
            [source = ports.source, network = settings.network](const ResourceRow& resource,
                                                                const std::string& assetId) {
                return resourceDigest(*source, resource, assetId, network, std::stop_token{});
            },
        .stopAsked = [this] { return stopAsked(); },
        .takeFolder = [&folder] { folder.take(); },
    };
    RunPreparation::Outcome prepared = RunPreparation::run(prep, settings);
    notePreparation(report, prepared);
    if (prepared.error) std::rethrow_exception(prepared.error);
    if (!prepared.prepared) return nullptr;

    auto loop = std::make_unique<RunLoop>(shared_, std::move(*prepared.prepared), prepared.carried);
    // The preparation's threads freed their working tables (the library's text, the
    // snapshot's readers, the planning's parts): the copying, on other threads, would not
    // reuse that memory, and a first backup holds what it builds until its end. A run with
    // nothing to copy ends soon and leaves it to be reused: giving it back walks every
    // thread's heap, which takes longer than such a run's whole closing.
    if (loop->plannedCopies() >= 1) larkspur::releaseFreeHeap();
    const JobCarry& carried = prepared.carried;
    const JobCarry newCarry = loop->newCarry();
    const bool sizesKnown = loop->sizesKnown();
    if (loop->plannedCopies() >= 1) larkspur::bestEffort([&] { store.setCarry(newCarry); });
    shared_->update(true, [&](RunProgress& p) {
        p.phase = RunProgress::Phase::copying;
        p.filesDone = carried.files;
        p.carried = carried.files;
        p.filesTotal = newCarry.total;
        p.bytesDone = carried.bytes;
        p.bytesTotal = newCarry.totalBytes;
        p.downloaded = carried.downloaded;
        p.sizesKnown = sizesKnown;
    });
    shared_->post(BackupRun::Event::start());
    return loop;
}

// The closing stage (RunClosing): relayout, tidying, the record files and the catalog copy.
bool BackupDriver::carryStays(const RunReport& report) const {
    return !report.waitingForICloud.empty() && shared_->settings.network && report.copied != 0;
}

void BackupDriver::settleStore(const std::optional<StopReason>& stop, const RunReport& report, StoreEnd& end) {
    CatalogStoring& store = *shared_->ports.store;
    if (!stop && !carryStays(report))
        larkspur::bestEffort([&] {
            std::optional<JobCarry> held = store.carry();
            if (!held) return;
            store.setCarry(std::nullopt);
            end.clearedCarry = std::move(held);
        });
    storeRecent();
    end.recentStored = true;
}

void BackupDriver::storeRecent() {
    const std::vector<std::string> runRecent = progress().recent;
    if (runRecent.empty()) return;
    CatalogStoring& store = *shared_->ports.store;
    std::vector<std::string> stored;
    larkspur::bestEffort([&] { stored = store.recent(); });
    larkspur::bestEffort([&] { store.setRecent(Recent::merge(stored, runRecent)); });
}

void BackupDriver::finishStore(const RunReport& report, StoreEnd& end) {
    CatalogStoring& store = *shared_->ports.store;
    if (!report.stop) {
        if (!end.clearedCarry && !carryStays(report)) larkspur::bestEffort([&] { store.setCarry(std::nullopt); });
    } else if (end.clearedCarry) {
        // The run stopped after the copy was taken: a stopped run keeps its carry.
        larkspur::bestEffort([&] { store.setCarry(end.clearedCarry); });
    }
    if (!end.recentStored) storeRecent();
}

void BackupDriver::closeRun(RunLoop& loop, RunReport& report, StoreEnd& end) {
    const std::set<std::string> unfinished = loop.unfinishedAssets();
    DriveWriter& drive = *shared_->ports.drive;
    CatalogStoring& store = *shared_->ports.store;
    RunPreparation::Prepared& prepared = loop.prepared();
    Catalog& catalog = prepared.catalog;
    const MoveStep::StopAsked asked = [this] { return stopAsked(); };
    std::vector<std::string> conflicts;
    MoveStep moves(drive, store, catalog, asked);
    RecordWriter records(drive, store, catalog, prepared.adoptOwn, conflicts);
    RunClosing closing(drive, store, catalog, moves, records, asked);
    // The same for what the job tasks freed (each copy's buffers, read-backs and results)
    // before the closing builds the record files; without jobs they freed nothing.
    if (loop.plannedCopies() >= 1) larkspur::releaseFreeHeap();
    const RunClosing::Outcome closed =
        closing.close({.settings = shared_->settings,
                       .prepared = prepared,
                       .unfinished = unfinished,
                       .lateSkips = loop.lateSkips(),
                       .stopSoFar = report.stop,
                       // The catalog copy that follows is mostly waiting for the drive: the
                       // tables are freed meanwhile rather than after the run. The store takes
                       // what the run's end leaves in it first, so that the copy holds it.
                       .entriesDone =
                           [&] {
                               loop.startFreeing();
                               settleStore(closing.stopSoFar(), report, end);
                           },
                       .landedHere = [&loop](std::string_view path) { return loop.landedHere(path); }});
    noteClosing(report, closed, conflicts);
    if (closed.error) std::rethrow_exception(closed.error);
}

}  // namespace orrery
