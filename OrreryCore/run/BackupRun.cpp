/*
 * Decides the next step of a backup run from one event at a time. A job's id moves between the
 * queue and the running, parked and pending sets, while its details stay in the jobs map until it
 * lands. An event first changes those sets and may yield effects; then free places are filled from
 * the queue, and the run ends once all four containers are empty. Events that don't fit the job's
 * current state are dropped before filling and completion. Once finished is set, by a stop, a
 * drive failure that ends the run, or completion, later events have no effect.
 */
#include "OrreryCore/run/BackupRun.h"

#include "OrreryCore/model/DriveStop.h"
#include "OrreryCore/Overloaded.h"

#include <algorithm>
#include <array>

namespace orrery {

namespace {
// These three tables are indexed by the variant's index, so their order must match the
// alternatives in each Case; a new or moved alternative needs the same change here.
constexpr std::array<std::string_view, 3> failureCases = {"source", "drive", "cancelled"};
constexpr std::array<std::string_view, 9> eventCases = {"landed", "written",  "failed", "retryDue",   "stop",
                                                        "start",  "pause",    "resume", "networkBack"};
constexpr std::array<std::string_view, 5> effectCases = {"fetch", "cancel", "retry", "finish", "waitForNetwork"};
}  // namespace

std::string_view BackupRun::Failure::caseName() const { return failureCases[value.index()]; }

std::string BackupRun::Failure::description() const {
    if (const auto* s = std::get_if<Source>(&value)) return "source(" + s->failure.description() + ")";
    if (const auto* d = std::get_if<Drive>(&value)) return "drive(" + d->failure.description() + ")";
    return "cancelled";
}

std::string_view BackupRun::Event::caseName() const { return eventCases[value.index()]; }
std::string_view BackupRun::Effect::caseName() const { return effectCases[value.index()]; }

std::vector<Job> BackupRun::jobsFrom(const Plan& plan) {
    std::vector<Job> jobs;
    for (const Action& action : plan.actions) {
        const auto* copy = action.as<Action::Copy>();
        if (!copy) continue;
        // The id is the number of jobs so far, not the action's position: for the actions move,
        // copy, copy the two jobs get ids 0 and 1.
        jobs.push_back(Job{.id = static_cast<int64_t>(jobs.size()),
                           .asset = copy->asset,
                           .resource = copy->resource,
                           .spots = copy->to});
    }
    return jobs;
}

std::vector<Job> BackupRun::jobsFrom(Plan&& plan) {
    std::vector<Job> jobs;
    for (Action& action : plan.actions) {
        auto* copy = std::get_if<Action::Copy>(&action.value);
        if (!copy) continue;
        jobs.push_back(Job{.id = static_cast<int64_t>(jobs.size()),
                           .asset = copy->asset,
                           .resource = std::move(copy->resource),
                           .spots = std::move(copy->to)});
    }
    return jobs;
}

BackupRun::BackupRun(std::vector<Job> given, int64_t atOnce, RetryRule retry)
    : atOnce(std::max<int64_t>(atOnce, 1)), retry(std::move(retry)) {
    for (Job& job : given) {
        // A repeated id would be queued twice while emplace kept just the first job, which is why
        // ids must be unique.
        queue.push_back(job.id);
        const int64_t id = job.id;
        jobs.emplace(id, std::move(job));
    }
}

std::string BackupRun::skipName(const Job& job) {
    if (job.spots.empty()) return job.resource.filename;
    const std::string& path = job.spots.front().path;
    std::string last;
    size_t start = 0;
    // The bound includes path.size() because a trailing slash leaves start there; that pass finds
    // nothing and moves start past the end. For "a/b//" last becomes "a", then "b", and the two
    // empty components leave it alone.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) last = path.substr(start, slash - start);
        start = slash + 1;
    }
    return last;
}

// Parked jobs are not looked at, so this can be true while a retry timer is still outstanding.
bool BackupRun::onlyPending() const { return !finished && queue.empty() && running.empty() && !pending.empty(); }

void BackupRun::putBack(int64_t id) {
    // The binary search relies on an ascending queue. A returning job goes back to its place in
    // plan order rather than to the end: 3 put into {2, 5} gives {2, 3, 5}.
    queue.insert(std::upper_bound(queue.begin(), queue.end(), id), id);
}

void BackupRun::skip(int64_t id, Skip::Reason reason) {
    // Throws if the job has already left the map, so the caller must check that first. The id is
    // put in no set here, which is how a skipped job stops holding up completion.
    const Job& job = jobs.at(id);
    outcome.skipped.push_back(Skip::make(job.asset, std::move(reason), skipName(job)));
}

void BackupRun::waitForICloud(int64_t id) {
    const std::string& asset = jobs.at(id).asset;
    auto& waiting = outcome.waitingForICloud;
    // Several jobs can belong to one asset, so the asset is listed once, at the place of its first
    // failure.
    if (std::find(waiting.begin(), waiting.end(), asset) == waiting.end()) waiting.push_back(asset);
}

std::vector<BackupRun::Effect> BackupRun::finish(std::optional<StopReason> stop) {
    finished = true;
    // The reason must be set before the outcome is copied into the finish effect below. Queued,
    // parked and pending ids stay where they are, since handle ignores everything from now on.
    outcome.stop = std::move(stop);
    std::vector<Effect> effects;
    for (int64_t id : running) effects.push_back(Effect::cancel(id));  // a std::set ascends
    effects.push_back(Effect::finish(outcome));
    running.clear();
    return effects;
}

void BackupRun::retryOrGiveUp(int64_t id, const Failure& failure, std::vector<Effect>& effects) {
    // The count is never reset, so network and read-back failures of one job use up the same
    // delays. With two delays, the first failure waits delays[0], the second delays[1], and the
    // third gives up; with no delays the first failure gives up.
    const int64_t n = ++failures[id];
    if (n <= static_cast<int64_t>(retry.delays.size())) {
        parked.insert(id);
        effects.push_back(Effect::retry(id, retry.delays[static_cast<size_t>(n - 1)]));
        return;
    }
    // Drive failures get here through a failed read-back and source failures through the network
    // case: the first is reported as skipped, the second leaves the asset on the waiting list.
    if (failure.is<Failure::Drive>()) {
        skip(id, Skip::Reason::readBack());
    } else {
        waitForICloud(id);
    }
}

// The failure table; `effects` marked final end the call without fill and completion.
std::vector<BackupRun::Effect> BackupRun::failure(int64_t id, const Failure& failure) {
    // The caller has already taken the id out of running or pending, so each branch decides where
    // it goes next: back in the queue, parked, or into the outcome.
    std::vector<Effect> effects;
    std::visit(Overloaded{
                   [&](const Failure::Cancelled&) { putBack(id); },
                   [&](const Failure::Source& source) {
                       std::visit(Overloaded{
                                      [&](const SourceFailure::Network&) { retryOrGiveUp(id, failure, effects); },
                                      [&](const SourceFailure::Other& other) {
                                          skip(id, Skip::Reason::failed(other.text));
                                      },
                                      [&](const SourceFailure::NotLocal&) { waitForICloud(id); },
                                      [&](const SourceFailure::Offline&) {
                                          // Being offline doesn't count as a failed try. Several
                                          // running jobs may report it one after another; the flag
                                          // lets just the first ask for the network, and it also
                                          // stops new fetches.
                                          putBack(id);
                                          if (!offline) {
                                              offline = true;
                                              effects.push_back(Effect::waitForNetwork());
                                          }
                                      },
                                      [&](const SourceFailure::Gone&) { skip(id, Skip::Reason::goneFromPhotos()); },
                                  },
                                  source.failure.value);
                   },
                   [&](const Failure::Drive& drive) {
                       // A stop reason ends the whole run, so this job is not listed as skipped.
                       // It has already left running, so finish cancels the other running jobs but
                       // not this one.
                       if (const std::optional<StopReason> stop = driveStop(drive.failure)) {
                           effects = finish(*stop);
                           return;
                       }
                       std::visit(Overloaded{
                                      [&](const DriveFailure::ReadBack&) { retryOrGiveUp(id, failure, effects); },
                                      [&](const DriveFailure::Other& other) {
                                          skip(id, Skip::Reason::failed(other.text));
                                      },
                                      [&](const DriveFailure::Exists&) { skip(id, Skip::Reason::driveRefused()); },
                                      [&](const DriveFailure::Missing&) { skip(id, Skip::Reason::driveRefused()); },
                                      // They stopped the run above.
                                      [&](const DriveFailure::Full&) {},
                                      [&](const DriveFailure::Gone&) {},
                                  },
                                  drive.failure.value);
                   },
               },
               failure.value);
    return effects;
}

std::vector<BackupRun::Effect> BackupRun::handle(const Event& event) {
    if (finished) return {};
    std::vector<Effect> effects;
    bool goOn = true;  // false: the row returns before fill and completion

    std::visit(Overloaded{
                   [&](const Event::Landed& e) {
                       // A job may land without a written event before it, so running is tried
                       // when pending doesn't hold the id.
                       if (pending.erase(e.id) || running.erase(e.id)) {
                           outcome.landed.push_back(e.id);
                       } else if (auto it = std::find(queue.begin(), queue.end(), e.id); it != queue.end()) {
                           // A pause puts running jobs back in the queue, yet a task may complete
                           // before its cancel takes hold. Removing the id here keeps the job from
                           // being fetched again.
                           queue.erase(it);
                           outcome.landed.push_back(e.id);
                       } else {
                           goOn = false;
                           return;
                       }
                       // Nothing about a landed job is asked again: a first backup would
                       // otherwise hold every file's resource and spots to its end.
                       jobs.erase(e.id);
                   },
                   [&](const Event::Written& e) {
                       if (running.erase(e.id)) {
                           pending.insert(e.id);
                       } else if (auto it = std::find(queue.begin(), queue.end(), e.id); it != queue.end()) {
                           // As with landing, a pause may have queued the job again before its
                           // result arrived.
                           queue.erase(it);
                           pending.insert(e.id);
                       } else {
                           goOn = false;
                       }
                   },
                   [&](const Event::Failed& e) {
                       const bool wasRunning = running.contains(e.id);
                       const bool wasPending = pending.contains(e.id);
                       // A cancel that reaches a job already written changes nothing, as it still
                       // waits for its commit. A failure for a job neither running nor pending is
                       // late, such as the cancelled report of a job that a pause has already
                       // queued again.
                       if ((e.failure.is<Failure::Cancelled>() && wasPending) || (!wasRunning && !wasPending)) {
                           goOn = false;
                           return;
                       }
                       if (wasRunning) {
                           running.erase(e.id);
                       } else {
                           pending.erase(e.id);
                       }
                       // The failure branches look the job up with at(), which would throw for an
                       // id no longer in the map.
                       if (!jobs.contains(e.id)) {
                           goOn = false;
                           return;
                       }
                       effects = failure(e.id, e.failure);
                       if (finished) goOn = false;  // full or gone: finish already said
                   },
                   [&](const Event::RetryDue& e) {
                       // A due timer only queues the job; while paused or offline it waits there.
                       // An id that isn't parked is ignored, so a job can't be queued twice this
                       // way.
                       if (parked.erase(e.id)) {
                           putBack(e.id);
                       } else {
                           goOn = false;
                       }
                   },
                   [&](const Event::Stop& e) {
                       effects = finish(e.reason);
                       goOn = false;
                   },
                   [&](const Event::Start&) { paused = false; },
                   [&](const Event::Resume&) { paused = false; },
                   [&](const Event::Pause&) {
                       // Parked and pending jobs are left alone: their timers and commits carry on
                       // during a pause.
                       paused = true;
                       for (int64_t id : running) {  // ascending
                           putBack(id);
                           effects.push_back(Effect::cancel(id));
                       }
                       running.clear();
                   },
                   [&](const Event::NetworkBack&) { offline = false; },
               },
               event.value);
    if (!goOn) return effects;

    if (!paused && !offline) {
        // With atOnce 3, one job running and 4, 5, 6 queued, this fetches 4 and 5 and leaves 6.
        // The effect gets a copy of the job, so the map can still supply it for a retry.
        while (static_cast<int64_t>(running.size()) < atOnce && !queue.empty()) {
            const int64_t id = queue.front();
            queue.pop_front();
            running.insert(id);
            effects.push_back(Effect::fetch(jobs.at(id)));
        }
    }
    // This is also reached while paused or offline, so the last commit can end a paused run, and
    // starting with no jobs finishes at once. Parked jobs keep the run open until their retry is
    // settled.
    if (queue.empty() && running.empty() && parked.empty() && pending.empty()) {
        auto finishing = finish(std::nullopt);
        effects.insert(effects.end(), finishing.begin(), finishing.end());
    }
    return effects;
}

}  // namespace orrery
