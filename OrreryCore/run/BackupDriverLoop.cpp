// The copying stage's loop: one message at a time into the state machine, its effects
// carried out (job tasks, cancels, retry timers, network waits), finished jobs handed to
// the commits.
#include "LarkspurKit/BestEffort.h"
#include "LarkspurKit/HeapPages.h"
#include "OrreryCore/run/BackupDriverState.h"
#include "OrreryCore/run/RoomCheck.h"
#include "OrreryCore/Saturating.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

namespace orrery {

using Effect = BackupRun::Effect;
using Event = BackupRun::Event;

namespace {
// Launches the state machine keeps in flight for each job that may run at once.
constexpr int64_t kHandedPerLane = 8;
}  // namespace

RunLoop::RunLoop(std::shared_ptr<CrossThreadState> shared, RunPreparation::Prepared prepared,
                 const JobCarry& carried)
    : shared_(std::move(shared)),
      prepared_(std::move(prepared)),
      commits_([this](CommitLine::Entries& entries) { return commitEntries(entries); },
               [stream = shared_->stream] { stream->post(RunMessage{RunMessage::Committed{}}); }) {
    const RunSettings& settings = shared_->settings;
    Plan& plan = prepared_.plan;
    averageFileSize_ = RoomCheck::averageFileSize(plan);
    const int64_t copyCount = plan.copyCount;
    plannedCopies_ = copyCount;
    sizesKnown_ = plan.unknownSizes == 0;

    // The jobs take their files from the plan: the state machine holds the one copy of them.
    std::vector<Job> jobs = BackupRun::jobsFrom(std::move(plan));
    // What is left of the plan (the copies' asset ids, the new entries, the albums) went into
    // the catalog already and is not read again: it goes before the run's own tables are made.
    plan = Plan{};
    int64_t jobBytes = 0;
    for (const Job& job : jobs) {
        for (const Spot& spot : job.spots) copyTargets_.insert(foldedName(spot.path));
        jobsPerAsset_[job.asset] += 1;
        jobBytes = Saturating::add(jobBytes, job.resource.size.value_or(averageFileSize_));
    }
    // Only the commits of assets with copies look their recorded hashes up.
    for (const auto& [id, count] : jobsPerAsset_) {
        auto entry = prepared_.catalog.entries.find(id);
        // An asset new to the catalog has nothing recorded: no table of its own.
        if (entry == prepared_.catalog.entries.end() || entry->second.files.empty()) continue;
        auto& hashes = hashesByAsset_[id];
        for (const CatalogFile& file : entry->second.files) hashes[file.path] = file.sha256;
    }
    // The state machine keeps several launches a lane in flight: a lane that ends a job finds
    // the next one waiting instead of waiting for the loop to hand it over. No more than
    // `atOnce` of them run at once (one a lane).
    machine_ = BackupRun(std::move(jobs), Saturating::times(std::max<int64_t>(settings.atOnce, 1), kHandedPerLane),
                         settings.retry);
    newCarry_ = JobCarry{.files = carried.files,
                         .bytes = carried.bytes,
                         .total = carried.files + copyCount,
                         .totalBytes = Saturating::add(carried.bytes, jobBytes),
                         .downloaded = carried.downloaded,
                         .assets = carried.assets};
}

RunLoop::~RunLoop() {
    // The commits' thread touches the catalog: it goes before the catalog does.
    commits_.close();
    startFreeing();
}

std::set<std::string> RunLoop::unfinishedAssets() const {
    std::set<std::string> unfinished;
    for (const auto& [id, count] : jobsPerAsset_) unfinished.insert(unfinished.end(), id);
    return unfinished;
}

// A library's catalog, snapshot and creation dates are thousands to hundreds of thousands
// of small blocks each, made on different threads (so mostly in different arenas of the
// allocator). Nothing reads them once the loop goes: they are freed aside, side by side on
// threads of their own, so that the walks through them overlap and the run's end waits
// for none of them.
void RunLoop::startFreeing() {
    larkspur::freeAside([entries = std::move(prepared_.catalog.entries)]() mutable { entries.clear(); });
    larkspur::freeAside([snapshot = std::move(prepared_.snapshot)]() mutable { snapshot = {}; });
    larkspur::freeAside([dates = std::move(prepared_.createdDates)]() mutable { dates.clear(); });
}

void RunLoop::releaseJobTasks() {
    jobTasks_.release([shared = shared_](const CrossThreadState::Lane& lane) {
        std::scoped_lock lock(shared->lock);
        const int64_t launch = lane.current;
        return launch == 0 || shared->ended.contains(launch) || shared->taken.contains(launch);
    });
}

void RunLoop::run() {
    try {
        bool leave = false;
        while (!leave) {
            std::optional<RunMessage> message = shared_->stream->receive();
            if (!message) break;
            std::vector<Effect> effects;
            bool resultTaken = true;
            Heard heard;
            if (const auto* event = std::get_if<RunMessage::Event>(&message->value)) {
                if (event->event.is<Event::NetworkBack>()) shared_->setWaitingForNetwork(false, true);
                heard.pause = event->event.is<Event::Pause>();
                effects = machine_.handle(event->event);
            } else if (const auto* done = std::get_if<RunMessage::Done>(&message->value)) {
                std::optional<std::vector<Effect>> taken = takeResult(*done, heard);
                resultTaken = taken.has_value();
                if (taken) effects = std::move(*taken);
            } else if (const auto* due = std::get_if<RunMessage::FlushDue>(&message->value)) {
                if (due->sequence == batchSequence_) commitBatch();
            } else if (std::holds_alternative<RunMessage::Committed>(message->value)) {
                takeCommitted();
            }
            // Only written jobs remain: nothing else will fill the batch, so commit it now.
            if (resultTaken && machine_.onlyPending()) commitBatch();
            tellHold(heard);
            leave = carryOut(std::move(effects));
        }
    } catch (...) {
        finished_ = true;
        // The commit's error is the one that counts.
        larkspur::bestEffort([&] { drain(false); });
        dropCommitTables();
        throw;
    }
    finished_ = true;
    const std::optional<StopReason> stop = outcome_ ? outcome_->stop : std::nullopt;
    const bool commit = !stop || !(stop->is<StopReason::DriveLeft>() || stop->is<StopReason::Ejected>());
    drain(commit);
    dropCommitTables();
}

// Nothing is committed after the drain: the tables only the commits read go before the
// closing builds its own.
void RunLoop::dropCommitTables() {
    copyTargets_.clear();
    hashesByAsset_.clear();
}

// The lanes' hold follows what the loop heard; a held run shows at once what still landed,
// and says when nothing is in flight any more.
void RunLoop::tellHold(const Heard& heard) {
    const bool changed = machine_.paused != told_.paused || machine_.offline != told_.offline;
    if (heard.pause || heard.offlineResult || changed) {
        shared_->heard(heard.pause, heard.offlineResult, machine_.paused, machine_.offline);
        told_.paused = machine_.paused;
        told_.offline = machine_.offline;
    }
    // Paused with no launch left in flight: from here nothing lands until the run resumes.
    if (const bool held = machine_.paused && launches_.empty(); held != told_.held) {
        told_.held = held;
        shared_->update(true, [held](RunProgress& p) { p.held = held; });
    }
    if (machine_.paused || machine_.offline) shared_->sendUnsent();
}

std::optional<std::vector<Effect>> RunLoop::takeResult(const RunMessage::Done& done, Heard& heard) {
    auto found = launches_.find(done.launch);
    if (found == launches_.end()) return std::nullopt;
    const int64_t jobId = found->second.job;
    launches_.erase(found);

    JobResult result;
    {
        // The task stored its result before it posted `done`. The result moves out: the
        // launch stays known as ended, but its parts and their hashes are not held for the
        // rest of the run.
        std::scoped_lock lock(shared_->lock);
        auto stored = shared_->ended.find(done.launch);
        if (stored == shared_->ended.end()) throw std::out_of_range("a launch ended with no result stored");
        result = std::move(stored->second);
        shared_->ended.erase(stored);
        shared_->taken.insert(done.launch);
    }
    heard.offlineResult = result.foundOffline();
    std::vector<Effect> effects;
    auto job = machine_.jobs.find(jobId);
    if (job == machine_.jobs.end()) {
        // The job landed from another launch, and the state machine let it go: this one's
        // parts are not needed.
        if (!result.failure) discardParts(result);
        return effects;
    }
    const int64_t latest = latestLaunch(jobId);
    const bool current = latest == done.launch;

    if (!result.failure) {
        if (!current) {
            // An older launch finished after all: it wins, the newer one is not needed.
            if (auto newer = launches_.find(latest); newer != launches_.end()) cancelLaunch(newer->first, newer->second);
        }
        if (accepted_.insert(jobId)) {
            effects = machine_.handle(Event::written(jobId));
            collect(job->second, std::move(result));
        } else {
            discardParts(result);
        }
        return effects;
    }
    if (current) effects = machine_.handle(Event::failed(jobId, *result.failure));
    return effects;
}

int64_t RunLoop::latestLaunch(int64_t job) const {
    return job >= 0 && static_cast<size_t>(job) < latestLaunch_.size() ? latestLaunch_[static_cast<size_t>(job)] : 0;
}

void RunLoop::launch(const Job& job) {
    const int64_t number = ++launchCounter_;
    if (job.id < 0) throw std::out_of_range("a job with a negative id");
    const auto at = static_cast<size_t>(job.id);
    if (at >= latestLaunch_.size()) latestLaunch_.resize(at + 1, 0);
    latestLaunch_[at] = number;
    auto stop = std::make_shared<std::stop_source>();
    launches_[number] = Launch{.job = job.id, .stop = stop};
    shared_->hand(CrossThreadState::Handed{.job = job, .launch = number, .stop = stop->get_token()});
}

void RunLoop::startLanes() {
    while (shared_->laneWanted()) {
        // Never joined while it runs: a read hanging in the platform must not hold up the run
        // or the driver's end. The lane keeps the shared state alive while it lives.
        auto lane = std::make_shared<CrossThreadState::Lane>();
        try {
            jobTasks_.start(lane, [shared = shared_, lane, size = averageFileSize_] { shared->laneTask(*lane, size); });
        } catch (...) {
            std::scoped_lock lock(shared_->lock);
            shared_->lanesAlive -= 1;
            throw;
        }
    }
}

void RunLoop::cancelLaunch(int64_t number, const Launch& launch) {
    launch.stop->request_stop();
    shared_->countOut(number);
}

bool RunLoop::carryOut(std::vector<Effect> effects) {
    for (Effect& effect : effects) {
        if (const auto* fetch = effect.as<Effect::Fetch>()) {
            launch(fetch->job);
        } else if (const auto* cancel = effect.as<Effect::Cancel>()) {
            const int64_t latest = latestLaunch(cancel->id);
            if (latest == 0) continue;
            if (auto task = launches_.find(latest); task != launches_.end()) cancelLaunch(task->first, task->second);
        } else if (const auto* retry = effect.as<Effect::Retry>()) {
            timers_.start([clock = shared_->clock, stream = shared_->stream, id = retry->id,
                           after = retry->after](std::stop_token stop) {
                // A cancelled timer still says the retry is due; the loop has ended by then.
                clock->sleepFor(after, stop);
                stream->post(RunMessage{RunMessage::Event{Event::retryDue(id)}});
            });
        } else if (effect.is<Effect::WaitForNetwork>()) {
            shared_->setWaitingForNetwork(true, true);
            timers_.start([network = shared_->ports.network, stream = shared_->stream,
                           wait = shared_->settings.offlineWait](std::stop_token stop) {
                const bool back = network->waitForNetwork(wait, stop);
                stream->post(RunMessage{RunMessage::Event{back ? Event::networkBack() : Event::stop(StopReason::offline())}});
            });
        } else if (const auto* finish = effect.as<Effect::Finish>()) {
            outcome_ = finish->outcome;
            // The cancelled launches still end with their `done`, which the drain waits for.
            startLanes();
            return true;
        }
    }
    startLanes();
    return false;
}

}  // namespace orrery
