#pragma once
// The driver's insides, shared by its source files only.
#include "LarkspurKit/MessageStream.h"
#include "OrreryCore/BackupDriver.h"
#include "OrreryCore/RunPreparation.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace orrery {

// What the run's task shares with job and timer tasks. Tasks hold it by shared pointer, so
// a task that outlives the run (or the driver) still finds everything it touches.
struct BackupDriver::Shared {
    BackupDriver::Ports ports;
    const RunSettings settings;
    const ProgressCallback onProgress;
    const std::shared_ptr<larkspur::Clock> clock;
    const std::shared_ptr<larkspur::MessageStream<Message>> stream =
        std::make_shared<larkspur::MessageStream<Message>>();

    mutable std::mutex lock;
    std::optional<StopReason> stopAsked;       // guarded by lock
    int64_t reserved = 0;                      // guarded by lock
    std::map<int64_t, JobResult> ended;        // guarded by lock: launch -> result
    std::condition_variable endedChanged;      // with lock: a result was stored, or a wait ran out
    RunProgress progress;                      // guarded by lock
    larkspur::Clock::Instant lastSent;         // guarded by lock
    bool sendingClosed = false;                // guarded by lock: the run ended, nothing more is sent

    std::mutex commitLock;  // serialises the naming of committed files; never with `lock`

    Shared(Ports ports, RunSettings settings, ProgressCallback onProgress, std::shared_ptr<larkspur::Clock> clock);

    void post(BackupRun::Event event) { stream->post(Message{Message::Event{std::move(event)}}); }

    // The paced send: the change under `lock`, the callback after it.
    void update(bool force, const std::function<void(RunProgress&)>& change);
    void noteStarted(const Job& job, bool startupDiskLow);
    // A job's work and its task body (stores the result, then posts done).
    JobResult fetch(const Job& job, int64_t fallbackSize, std::stop_token stop);
    void jobTask(const Job& job, int64_t fallbackSize, int64_t launch, std::stop_token stop);
};

// Timer tasks (retry timers, network waits, batch timers): threads that wait on the clock or
// the network watch, both of which end at once when their stop is requested, so joining
// them after a stop is bounded. Finished ones are joined as new ones start.
class TimerTasks {
public:
    template <class F>
    void start(F body) {
        reap();
        auto ended = std::make_shared<std::atomic<bool>>(false);
        tasks_.push_back(Task{std::jthread([ended, body = std::move(body)](std::stop_token stop) mutable {
                                  body(stop);
                                  ended->store(true);
                              }),
                              ended});
    }
    void cancelAll() {
        for (Task& task : tasks_) task.thread.request_stop();
    }
    void joinAll() {
        cancelAll();
        tasks_.clear();
    }
    size_t size() const { return tasks_.size(); }
    ~TimerTasks() { joinAll(); }

private:
    struct Task {
        std::jthread thread;
        std::shared_ptr<std::atomic<bool>> ended;
    };
    void reap() {
        std::erase_if(tasks_, [](const Task& task) { return task.ended->load(); });
    }
    std::vector<Task> tasks_;
};

// Job tasks. A job may hang in a platform call, so it is never joined while it runs: a task
// is joined only once its body has returned (its thread is then ending), and whatever is
// still running when the run ends is let go, holding the shared state it needs.
class JobTasks {
public:
    void start(int64_t launch, std::function<void()> body) {
        reap({});
        auto returned = std::make_shared<std::atomic<bool>>(false);
        tasks_.push_back(Task{launch, std::thread([returned, body = std::move(body)]() mutable {
                                          body();
                                          body = nullptr;  // its captures go before it is seen to end
                                          returned->store(true);
                                      }),
                              returned});
    }
    // Joins the tasks that have returned or that `ending` says are about to (their result is
    // stored: all that is left is a post, which never blocks) and lets the others go.
    void release(const std::function<bool(int64_t launch)>& ending) {
        reap(ending);
        for (Task& task : tasks_) task.thread.detach();
        tasks_.clear();
    }
    ~JobTasks() { release({}); }

private:
    struct Task {
        int64_t launch = 0;
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> returned;
    };
    void reap(const std::function<bool(int64_t launch)>& ending) {
        std::erase_if(tasks_, [&](Task& task) {
            if (!task.returned->load() && !(ending && ending(task.launch))) return false;
            task.thread.join();
            return true;
        });
    }
    std::vector<Task> tasks_;
};

// What the run's own task owns while it copies: the state machine, the launch tables, the
// batch and the tables the preparation built for the commits. No lock: one task only.
struct BackupDriver::Loop {
    // Threads freeing the largest tables once the run no longer reads them. First, so that
    // they are joined last, after the rest of the loop was freed beside them.
    std::vector<std::jthread> freeing;

    BackupRun run{{}, 1, RetryRule{}};

    // The preparation's result, held whole for the commits and the closing stage. Its plan
    // went into the state machine's jobs; its missing-file counts are counted down as
    // files are put back.
    RunPreparation::Prepared prepared;
    // Tables made from it for the commits.
    std::map<std::string, std::map<std::string, std::string>> hashesByAsset;  // asset -> path -> sha256
    std::set<std::string> copyTargets;                     // name keys of every copy spot path
    std::map<std::string, int64_t> jobsPerAsset;  // jobs not yet landed
    int64_t averageFileSize = 5'000'000;
    JobCarry newCarry;

    // Launches.
    struct Launch {
        int64_t job = 0;
        std::shared_ptr<std::stop_source> stop;
    };
    int64_t launchCounter = 0;
    std::map<int64_t, Launch> launches;
    std::map<int64_t, int64_t> latestLaunch;  // job -> launch
    std::set<int64_t> accepted;
    JobTasks jobTasks;
    TimerTasks timers;

    // The commit batch.
    std::vector<std::pair<Job, JobResult>> batch;
    int64_t batchBytes = 0;
    int64_t batchSequence = 0;
    bool finished = false;
    std::set<int64_t> countedDownloads;
    std::set<int64_t> carriedJobs;
    std::set<int64_t> landedJobs;
    std::set<std::string> completedAssets;
    std::vector<BackupRun::Skip> lateSkips;

    // What the copying did, for the run's report.
    struct Counts {
        int64_t copied = 0;
        int64_t updated = 0;
        int64_t putBack = 0;
        int64_t downloaded = 0;
    };
    Counts counts;
    std::optional<BackupRun::Outcome> outcome;  // the state machine's, once it finished
};

}  // namespace orrery
