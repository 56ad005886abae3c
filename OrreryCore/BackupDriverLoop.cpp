// The event loop: one message at a time into the state machine, its effects carried out
// (job tasks, cancels, retry timers, network waits), finished jobs handed to the commits.
#include "LarkspurKit/BestEffort.h"
#include "OrreryCore/BackupDriver.h"
#include "OrreryCore/BackupDriverState.h"

namespace orrery {

using Effect = BackupRun::Effect;
using Event = BackupRun::Event;

void BackupDriver::eventLoop(Loop& loop) {
    try {
        bool leave = false;
        while (!leave) {
            std::optional<Message> message = shared_->stream->receive();
            if (!message) break;
            std::vector<Effect> effects;
            bool resultTaken = true;
            if (const auto* event = std::get_if<Message::Event>(&message->value)) {
                if (event->event.is<Event::NetworkBack>()) setWaitingForNetwork(false, true);
                effects = loop.run.handle(event->event);
            } else if (const auto* done = std::get_if<Message::Done>(&message->value)) {
                resultTaken = false;
                takeResult(loop, *done, effects, resultTaken);
            } else if (const auto* due = std::get_if<Message::FlushDue>(&message->value)) {
                if (due->sequence == loop.batchSequence) flush(loop);
            }
            // Only written jobs remain: nothing else will fill the batch, so commit it now.
            if (resultTaken && loop.run.onlyPending()) flush(loop);
            carryOut(loop, std::move(effects), leave);
        }
    } catch (...) {
        loop.finished = true;
        // The commit's error is the one that counts.
        larkspur::bestEffort([&] { drain(loop, false); });
        throw;
    }
    loop.finished = true;
    const std::optional<StopReason> stop = loop.outcome ? loop.outcome->stop : std::nullopt;
    const bool commit = !stop || !(stop->is<StopReason::DriveLeft>() || stop->is<StopReason::Ejected>());
    drain(loop, commit);
}

void BackupDriver::takeResult(Loop& loop, const Message::Done& done, std::vector<Effect>& effects,
                              bool& taken) {
    auto found = loop.launches.find(done.launch);
    if (found == loop.launches.end()) return;
    const int64_t jobId = found->second.job;
    loop.launches.erase(found);
    auto job = loop.run.jobs.find(jobId);
    if (job == loop.run.jobs.end()) return;

    JobResult result;
    {
        // The task stored its result before it posted `done`. The result moves out: the
        // launch stays known as ended, but its parts and their hashes are not held for the
        // rest of the run.
        std::scoped_lock lock(shared_->lock);
        JobResult& stored = shared_->ended.at(done.launch);
        result = std::move(stored);
        stored = JobResult{};
    }
    taken = true;
    const int64_t latest = loop.latestLaunch[jobId];
    const bool current = latest == done.launch;

    if (!result.failure) {
        if (!current) {
            // An older launch finished after all: it wins, the newer one is not needed.
            if (auto newer = loop.launches.find(latest); newer != loop.launches.end()) newer->second.stop->request_stop();
        }
        if (loop.accepted.insert(jobId).second) {
            effects = loop.run.handle(Event::written(jobId));
            collect(loop, job->second, std::move(result));
        } else {
            for (const Pending& pending : result.pending) shared_->ports.drive->discard(pending.part);
        }
        return;
    }
    if (current) effects = loop.run.handle(Event::failed(jobId, *result.failure));
}

void BackupDriver::launch(Loop& loop, const Job& job) {
    const int64_t number = ++loop.launchCounter;
    loop.latestLaunch[job.id] = number;
    auto stop = std::make_shared<std::stop_source>();
    loop.launches[number] = Loop::Launch{.job = job.id, .stop = stop};
    // Never joined while it runs: a read hanging in the platform must not hold up the run or
    // the driver's end. The task keeps the shared state alive while it lives.
    loop.jobTasks.start(number, [shared = shared_, job, size = loop.averageFileSize, number, token = stop->get_token()] {
        shared->jobTask(job, size, number, token);
    });
}

void BackupDriver::carryOut(Loop& loop, std::vector<Effect> effects, bool& leave) {
    for (Effect& effect : effects) {
        if (const auto* fetch = effect.as<Effect::Fetch>()) {
            launch(loop, fetch->job);
        } else if (const auto* cancel = effect.as<Effect::Cancel>()) {
            auto latest = loop.latestLaunch.find(cancel->id);
            if (latest == loop.latestLaunch.end()) continue;
            if (auto task = loop.launches.find(latest->second); task != loop.launches.end()) {
                task->second.stop->request_stop();
            }
        } else if (const auto* retry = effect.as<Effect::Retry>()) {
            loop.timers.start([clock = shared_->clock, stream = shared_->stream, id = retry->id,
                               after = retry->after](std::stop_token stop) {
                // A cancelled timer still says the retry is due; the loop has ended by then.
                clock->sleepFor(after, stop);
                stream->post(Message{Message::Event{Event::retryDue(id)}});
            });
        } else if (effect.is<Effect::WaitForNetwork>()) {
            setWaitingForNetwork(true, true);
            loop.timers.start([network = shared_->ports.network, stream = shared_->stream,
                               wait = shared_->settings.offlineWait](std::stop_token stop) {
                const bool back = network->waitForNetwork(wait, stop);
                stream->post(Message{Message::Event{back ? Event::networkBack() : Event::stop(StopReason::offline())}});
            });
        } else if (const auto* finish = effect.as<Effect::Finish>()) {
            loop.outcome = finish->outcome;
            leave = true;
            return;
        }
    }
}

}  // namespace orrery
