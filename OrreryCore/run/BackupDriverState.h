#pragma once
// The driver's insides, shared by its source files and by the tests that reach into a job.
#include "LarkspurKit/MessageStream.h"
#include "LarkspurKit/NumberFlags.h"
#include "LarkspurKit/Workers.h"
#include "OrreryCore/run/BackupDriver.h"
#include "OrreryCore/run/RunPreparation.h"

#include <atomic>
#include <cstdint>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

namespace orrery {

// A sealed part awaiting its commit.
struct BackupDriver::Pending {
    PartHandle part;
    Spot spot;  // where it is to go
    Sealed sealed;
};

// A part that got its final name.
struct LandedPart {
    Spot spot;  // the path actually used
    Sealed sealed;
    // The file found at the planned path, changed on the drive and left there: its path
    // and its current SHA-256.
    std::optional<std::pair<std::string, std::string>> aside;
    bool inPlace = false;  // it replaced the catalog's old version at its path
};

// What one job task returns.
struct JobResult {
    std::vector<LandedPart> landed;    // filled only inside a commit
    std::vector<BackupDriver::Pending> pending;  // one per spot, in spot order, on success
    std::optional<BackupRun::Failure> failure;
    bool fromNetwork = false;  // the source said the bytes came over the network

    // Whether the job ended finding the library offline.
    bool foundOffline() const {
        const auto* source = failure ? std::get_if<BackupRun::Failure::Source>(&failure->value) : nullptr;
        return source && source->failure.is<SourceFailure::Offline>();
    }
};

using larkspur::NumberFlags;

// What the run's tasks post to the run's own task.
struct RunMessage {
    struct Event {
        BackupRun::Event event;
    };
    // A job task ended; its result waits under its launch number.
    struct Done {
        int64_t launch = 0;
        int64_t attempt = 0;
    };
    // The batch timer of the batch with this sequence number ran out.
    struct FlushDue {
        int64_t sequence = 0;
    };
    // The commits' thread ended a batch: its outcome waits with the commits.
    struct Committed {};
    using Case = std::variant<Event, Done, FlushDue, Committed>;
    Case value;
};

// What the run's task shares with job and timer tasks, and with the threads that call
// stop, pause, resume and progress. Tasks hold it by shared pointer, so a task that
// outlives the run (or the driver) still finds everything it touches.
//
// Locks: `lock` (stop request, job results, progress), `reservationLock` (the reserved
// bytes: the drive's free room read and a reservation made from it, as one step) and
// `commitLock` (the naming of committed files). `reservationLock` may be held while `lock`
// is taken, never the other way round; `commitLock` is never held with either, and no
// callback runs under any of them. The counts that every chunk and job change are atomics
// beside the progress, so that the lanes and the loop do not take `lock` for them.
struct CrossThreadState {
    BackupDriver::Ports ports;
    const RunSettings settings;
    const BackupDriver::ProgressCallback onProgress;
    const std::shared_ptr<larkspur::Clock> clock;
    const std::shared_ptr<larkspur::MessageStream<RunMessage>> stream =
        std::make_shared<larkspur::MessageStream<RunMessage>>();

    mutable std::mutex lock;
    std::optional<StopReason> stopAsked;       // guarded by lock
    std::map<int64_t, JobResult> ended;        // guarded by lock: launch -> result not yet taken
    NumberFlags taken;                         // guarded by lock: launches whose result the run took
    std::condition_variable endedChanged;      // with lock: a result was stored, or a wait ran out
    RunProgress progress;                      // guarded by lock
    larkspur::Clock::Instant lastSent;         // guarded by lock
    bool sendingClosed = false;                // guarded by lock: the run ended, nothing more is sent
    std::atomic<bool> unsent = false;          // a change not sent yet

    // What chunks and jobs counted since the last report (or read of the progress), added
    // to `progress` under `lock` as it is read (gather()): a count takes no lock.
    std::atomic<int64_t> bytesCounted = 0;
    std::atomic<int64_t> filesCounted = 0;
    std::atomic<int64_t> downloadsCounted = 0;
    // `lastSent` as the clock's ticks, for the pace of the counts above, read without `lock`.
    std::atomic<larkspur::Clock::Instant::rep> lastSentTicks;

    // Held across the drive's free-room call, which may take a while (a file system
    // query), so that `lock`, which every progress change takes, is not.
    std::mutex reservationLock;
    int64_t reserved = 0;  // guarded by reservationLock: bytes reserved by running jobs
    std::mutex commitLock;  // serialises the naming of committed files

    // The startup disk's free room as last asked, and when (by `clock`), guarded by
    // `startupLock`, which is held with no other lock and not across the question.
    // `startupAsking` is held across it, with no other lock: jobs that need the answer
    // while it is asked wait for that answer rather than ask again.
    std::mutex startupAsking;
    std::mutex startupLock;
    std::optional<int64_t> startupFreeSeen;
    std::optional<larkspur::Clock::Instant> startupAskedAt;

    CrossThreadState(BackupDriver::Ports ports, RunSettings settings, BackupDriver::ProgressCallback onProgress,
                     std::shared_ptr<larkspur::Clock> clock);

    void post(BackupRun::Event event) { stream->post(RunMessage{RunMessage::Event{std::move(event)}}); }

    // ---- Progress: each change under `lock`, sent at most every 0.25 s unless forced ----
    // The paced send: the change under `lock`, the callback after it.
    void update(bool force, const std::function<void(RunProgress&)>& change);
    // The progress with what was counted since it was last read. `lock` held.
    RunProgress& gathered();
    // A count's paced send: the report when a quarter second passed since the last one.
    void sendIfDue();
    void noteStarted(const Job& job, bool startupDiskLow);
    void countBytes(int64_t bytes);
    void countFiles(int64_t files, int64_t downloaded, bool force);
    void setWaitingForNetwork(bool waiting, bool force);
    // Sends the progress at once when a change was not sent: a held run changes nothing more
    // for a while, and what still landed must not wait for the next change to be shown.
    void sendUnsent();
    // The landed change: one more asset of `year`, and the asset to the recent list unless hidden.
    static void noteLanded(RunProgress& progress, int64_t year, const AssetRow& asset);

    // ---- Jobs ----
    // The startup disk's free room (none: unlimited), asked of the settings at most every
    // quarter second: a job starts every few milliseconds, and the room a download must leave
    // there (gigabytes) does not go in that time.
    std::optional<int64_t> startupFree();
    // A job's work and its task body (stores the result, then posts done).
    JobResult fetch(const Job& job, int64_t fallbackSize, std::stop_token stop);
    // Gives bytes of a reservation back.
    void giveBack(int64_t bytes);
    // `held`: the run was held when the lane took the launch, which then ends without a read.
    void jobTask(const Job& job, int64_t fallbackSize, int64_t launch, std::stop_token stop, bool held);

    // ---- The hold ----
    // Once the user pauses or stops the run, or a job finds the library offline, no launch
    // that has not begun reading begins: a lane ends it as cancelled at once rather than
    // when the loop hears of the hold, whose message may wait behind many others, and the
    // state machine takes it up again as it resumes. The request is posted under `lock`, as
    // the lanes read the hold, so that a launch ended for it is heard of after it. The hold
    // is let go once the loop has heard of every pause and offline result and the state
    // machine is neither paused nor offline; a stop is never let go.
    struct Hold {
        int64_t pausesUnheard = 0;   // pauses asked that the loop has not handled yet
        int64_t offlineUnheard = 0;  // offline results stored that the loop has not taken yet
        bool paused = false;         // the state machine is paused, as the loop last told
        bool offline = false;        // the state machine waits for the network, as the loop last told
    };
    Hold hold;  // guarded by lock
    // Whether no launch may begin now. `lock` held.
    bool held() const;
    // The loop tells what it heard and how the state machine stands after it.
    void heard(bool pause, bool offlineResult, bool paused, bool offline);

    // ---- Lanes ----
    // Launches are handed to lanes: tasks that each run one launch after another from
    // `handed`, in the order they were launched, so that a job following another starts on
    // a thread already at work rather than on a worker woken for it. At most
    // `settings.atOnce` lanes count at once. A lane whose launch is cancelled counts no more
    // (it may be caught in a platform call that ignores the stop): it ends after that launch,
    // and another lane takes its place. A lane ends when nothing is left to take.
    struct Handed {
        Job job;
        int64_t launch = 0;
        std::stop_token stop;
    };
    struct Lane {
        int64_t current = 0;      // guarded by lock: the launch it took last; 0 before its first
        bool countedOut = false;  // guarded by lock
    };
    std::deque<Handed> handed;              // guarded by lock: launched, not yet taken by a lane
    std::map<int64_t, Lane*> runningIn;     // guarded by lock: launch -> the lane running it
    int64_t lanesAlive = 0;                 // guarded by lock: lanes that count
    // Hands the launch over to the lanes.
    void hand(Handed launch);
    // The launch was cancelled: the lane running it, if any, counts no more.
    void countOut(int64_t launch);
    // Whether a launch waits for a lane that may still start; counts that lane when so.
    bool laneWanted();
    // A lane's body: launches until none is left or its own was cancelled.
    void laneTask(Lane& lane, int64_t fallbackSize);
};

// The run's hold on the backup folder and the catalog, let go when the run returns. Only
// what it took: a hold that failed never lets go of another run's.
class FolderHold {
public:
    FolderHold(DriveWriter& drive, CatalogStoring& store) : drive_(drive), store_(store) {}
    ~FolderHold() {
        if (storeHeld_) store_.unlock();
        if (folderHeld_) drive_.unlockFolder();
    }
    FolderHold(const FolderHold&) = delete;
    FolderHold& operator=(const FolderHold&) = delete;
    void take() {
        drive_.lockFolder();
        folderHeld_ = true;
        store_.lock();
        storeHeld_ = true;
    }

private:
    DriveWriter& drive_;
    CatalogStoring& store_;
    bool folderHeld_ = false;
    bool storeHeld_ = false;
};

// What the run's end did to the store besides the catalog (BackupDriver::settleStore).
struct StoreEnd {
    bool recentStored = false;
    std::optional<JobCarry> clearedCarry;  // removed before the copy; put back if the run then stops
};

// Timer tasks (retry timers, network waits, batch timers): jobs on the process's workers that
// wait on the clock or the network watch, both of which end at once when their stop is
// requested, so joining them after a stop is bounded. Finished ones are let go as new ones
// start.
class TimerTasks {
public:
    // The new task's stop, for a timer that is cancelled on its own.
    template <class F>
    std::stop_source start(F body) {
        reap();
        tasks_.emplace_back([body = std::move(body)](std::stop_token stop) mutable { body(stop); });
        return tasks_.back().get_stop_source();
    }
    void cancelAll() {
        for (larkspur::WorkerTask& task : tasks_) task.request_stop();
    }
    void joinAll() {
        cancelAll();
        tasks_.clear();
    }
    size_t size() const { return tasks_.size(); }
    ~TimerTasks() { joinAll(); }

private:
    void reap() {
        std::erase_if(tasks_, [](const larkspur::WorkerTask& task) { return task.done(); });
    }
    std::vector<larkspur::WorkerTask> tasks_;
};

// The lanes, on the process's workers. A job may hang in a platform call, so a lane is
// never joined while it runs one: a lane is joined only once it has returned, or when the
// launch it runs has stored its result (what is left is its post, which never blocks, and
// launches whose stop was requested, which end without touching the drive); whatever is
// still running when the run ends is let go, holding the shared state it needs.
class JobTasks {
public:
    void start(std::shared_ptr<CrossThreadState::Lane> lane, std::function<void()> body) {
        reap({});
        tasks_.push_back(Task{std::move(lane), larkspur::WorkerTask(std::move(body))});
    }
    // Joins the lanes that have returned or that `ending` says are about to and lets the
    // others go.
    void release(const std::function<bool(const CrossThreadState::Lane& lane)>& ending) {
        reap(ending);
        for (Task& task : tasks_) task.task.detach();
        tasks_.clear();
    }
    ~JobTasks() { release({}); }

private:
    struct Task {
        std::shared_ptr<CrossThreadState::Lane> lane;
        larkspur::WorkerTask task;  // its captures go before it counts as done
    };
    void reap(const std::function<bool(const CrossThreadState::Lane& lane)>& ending) {
        std::erase_if(tasks_, [&](Task& task) {
            if (!task.task.done() && !(ending && ending(*task.lane))) return false;
            task.task.join();
            return true;
        });
    }
    std::vector<Task> tasks_;
};

// What the loop learns of one entry of a committed batch.
struct CommitTold {
    int64_t job = 0;
    std::string asset;
    int64_t parts = 0;  // its parts, counted in the progress when it joined the batch
    bool fromNetwork = false;
    std::optional<BackupRun::Failure> failure;
};

// The commits of the batches, on a thread of their own: a commit waits for the drive in
// its two full flushes, and the loop that hands out jobs goes on meanwhile. One batch is
// committed at a time, in the order handed over, so each keeps the durability order whole
// and no commit's flush or name comes between another's. After a commit fails no batch is
// taken more: the batches left are given back to the loop, which discards them.
class CommitLine {
public:
    using Entries = std::vector<std::pair<Job, JobResult>>;
    // One batch's outcome: each entry's, or the error that ended its commit.
    struct Done {
        std::vector<CommitTold> entries;
        std::exception_ptr error;
    };
    using Commit = std::function<std::vector<CommitTold>(Entries& entries)>;

    // `commit` runs on the line's thread; `told` after each batch, there too.
    CommitLine(Commit commit, std::function<void()> told) : commit_(std::move(commit)), told_(std::move(told)) {}
    ~CommitLine() { close(); }
    CommitLine(const CommitLine&) = delete;
    CommitLine& operator=(const CommitLine&) = delete;

    // Hands a batch over. At most one waits behind the one being committed: beyond that the
    // caller waits, so that the parts written but not named stay within two batches.
    void hand(Entries entries);
    // The outcomes of the batches committed since the last take, in their order.
    std::vector<Done> take();
    // Waits until every batch handed over is committed, or one failed; the batches not
    // taken after a failure, in their order.
    std::vector<Entries> settle();
    // Lets the thread go once it has committed what it was handed (none after a failure).
    void close();

private:
    void work();

    const Commit commit_;
    const std::function<void()> told_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Entries> waiting_;  // guarded by lock_: handed over, not yet taken
    std::vector<Done> done_;       // guarded by lock_: committed, not yet taken by the loop
    bool busy_ = false;            // guarded by lock_: a batch is being committed
    bool failed_ = false;          // guarded by lock_: a commit failed; none is taken more
    bool closing_ = false;         // guarded by lock_
    larkspur::WorkerTask thread_;  // started with the first batch; only the loop's thread touches it
};

// The copying stage, on the run's own task: one message at a time into the state
// machine, its effects carried out (job tasks, cancels, retry timers, network waits),
// finished jobs collected into batches and handed to the commits, whose outcomes it tells
// the state machine, and the drain at the end. It owns the state machine, the launch
// tables, the batch and the preparation's result. No lock: the commits' thread alone
// touches the catalog, the commit tables and the counts while the loop runs, and the loop
// reads them only once the commits are settled.
class RunLoop {
public:
    // What the copying did, for the run's report.
    struct Counts {
        int64_t copied = 0;
        int64_t updated = 0;
        int64_t putBack = 0;
        int64_t downloaded = 0;
    };

    // Builds the jobs of the prepared plan and the tables the commits read. `carried`: the
    // work earlier stopped runs left.
    RunLoop(std::shared_ptr<CrossThreadState> shared, RunPreparation::Prepared prepared, const JobCarry& carried);
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // Until the state machine finishes, then the drain. Throws the failure of a commit
    // (after a drain that commits nothing more).
    void run();

    const Counts& counts() const { return counts_; }
    // The state machine's outcome, once it finished.
    const std::optional<BackupRun::Outcome>& outcome() const { return outcome_; }
    // The carry as the run started it: what earlier runs left and what this one plans.
    const JobCarry& newCarry() const { return newCarry_; }
    // The copies the plan holds, and whether every one has a known size.
    int64_t plannedCopies() const { return plannedCopies_; }
    bool sizesKnown() const { return sizesKnown_; }
    RunPreparation::Prepared& prepared() { return prepared_; }
    // Assets with a copy job that did not complete.
    std::set<std::string> unfinishedAssets() const;
    // Jobs that failed in a commit after the loop had ended.
    const std::vector<BackupRun::Skip>& lateSkips() const { return lateSkips_; }
    // Whether this run's commits put a file new to the catalog at the path: such a file counts
    // as copied, and the closing's relayout moving it on moves nothing the drive held before.
    // Asked once the commits are over.
    bool landedHere(std::string_view path);

    // Gives up the largest tables of the preparation's result to threads of their own that
    // free them while the run goes on to its end; they are empty after.
    void startFreeing();
    // Joins the job tasks whose result is stored and lets the others go.
    void releaseJobTasks();

private:
    struct Launch {
        int64_t job = 0;
        std::shared_ptr<std::stop_source> stop;
    };

    // Carries out the effects; whether the state machine finished.
    bool carryOut(std::vector<BackupRun::Effect> effects);
    void launch(const Job& job);
    // Starts the lanes that the handed launches want, once a message's launches and cancels
    // are all handed and asked: a lane started sooner could take a launch about to be
    // cancelled.
    void startLanes();
    // Asks the launch to stop; another lane may take the place of the one running it.
    void cancelLaunch(int64_t number, const Launch& launch);
    // The job's latest launch number; 0 when it was never launched.
    int64_t latestLaunch(int64_t job) const;
    // What a message told the loop that the lanes' hold waits for.
    struct Heard {
        bool pause = false;          // a pause the user asked for
        bool offlineResult = false;  // a job's result that the library is offline
    };
    void tellHold(const Heard& heard);
    // The effects of the result a launch stored; none when the result was not taken (an
    // unknown launch). A success for a job that landed meanwhile is discarded.
    std::optional<std::vector<BackupRun::Effect>> takeResult(const RunMessage::Done& done, Heard& heard);
    void collect(const Job& job, JobResult result);
    // Gives up the written parts of a result that will not be committed.
    void discardParts(const JobResult& result);
    void addToCountedFiles(const Job& job, const JobResult& result);
    void takeBackCountedFiles(int64_t job, int64_t parts, bool fromNetwork);

    // Hands the batch to the commits.
    void commitBatch();
    // The outcomes of the batches committed since last asked, told to the state machine
    // (once the loop is finished, failures become late skips). Throws the error of a
    // failed commit.
    void takeCommitted();
    // Waits for the commits handed over and tells their outcomes; the error of a failed
    // commit, whose later batches go back to the batch to be discarded.
    std::exception_ptr settleCommits();
    // The commit of a batch, on the commits' thread, in the order that keeps the catalog
    // from ever naming a file that is not durable and readable.
    std::vector<CommitTold> commitEntries(CommitLine::Entries& entries);
    // Reads every part of every entry back and names the parts of the entries that read
    // back well; each entry's failure, if any.
    std::vector<std::optional<BackupRun::Failure>> readBackAndName(std::vector<std::pair<Job, JobResult>>& entries);
    // What a batch's entries changed that the store is to save, in one write after them.
    struct BatchSaves {
        std::vector<std::string> assets;  // each asset whose catalog entry changed, once, in order
        bool carry = false;               // the carry changed
        void add(const std::string& asset);
    };
    // The catalog, the counts and the carry for one named entry; what to save goes to `saves`.
    void recordEntry(const Job& job, const JobResult& result, const std::optional<BackupRun::Failure>& failure,
                     BatchSaves& saves);
    // The number of landed files that are new to the catalog; each landed file put in it.
    int64_t putLandedFiles(const std::string& asset, const JobResult& result);
    void carryForward(const Job& job, const JobResult& result, int64_t newFiles, BatchSaves& saves);
    void completeJob(const Job& job, BatchSaves& saves);
    // The batch's changed entries and carry, saved by the store in one write.
    void save(const BatchSaves& saves);
    void tellOutcome(const CommitTold& entry);
    std::optional<LandedPart> commit(const BackupDriver::Pending& pending, const std::string& asset);

    void drain(bool commit);
    // Gives up the batch: its counts taken back, its parts discarded.
    void discardBatch();
    void dropCommitTables();
    void waitForLaunches(larkspur::Clock::Duration upTo);

    const std::shared_ptr<CrossThreadState> shared_;

    BackupRun machine_{{}, 1, RetryRule{}};

    // The preparation's result, held for the commits and the closing stage. Its plan went
    // into the state machine's jobs and is let go; its missing-file counts are counted down
    // as files are put back.
    RunPreparation::Prepared prepared_;
    // Tables made from it for the commits, let go when the loop ends.
    std::map<std::string, std::map<std::string, std::string>> hashesByAsset_;  // asset -> path -> sha256
    std::set<std::string> copyTargets_;           // name keys of every copy spot path
    // Assets with a job that did not complete -> their jobs not yet landed (0 for an asset
    // whose jobs all landed but that could not be marked complete).
    std::map<std::string, int64_t> jobsPerAsset_;
    int64_t averageFileSize_ = 5'000'000;
    JobCarry newCarry_;
    int64_t plannedCopies_ = 0;
    bool sizesKnown_ = true;

    // Launches.
    int64_t launchCounter_ = 0;
    std::map<int64_t, Launch> launches_;
    std::vector<int64_t> latestLaunch_;  // job -> its latest launch; 0: none
    NumberFlags accepted_;
    JobTasks jobTasks_;
    TimerTasks timers_;

    // The commit batch.
    std::vector<std::pair<Job, JobResult>> batch_;
    int64_t batchBytes_ = 0;
    int64_t batchSequence_ = 0;
    // The batch's timer, cancelled when the batch is committed sooner: a timer thread left
    // to sleep out every batch's wait keeps dozens alive at once, each with a heap of the
    // allocator's own.
    std::stop_source batchTimer_{std::nostopstate};
    bool finished_ = false;
    NumberFlags countedDownloads_;
    NumberFlags carriedJobs_;
    NumberFlags landedJobs_;
    std::vector<BackupRun::Skip> lateSkips_;
    // The hashes of the paths of the files new to the catalog that the commits named; sorted
    // at the first `landedHere`.
    std::vector<uint64_t> landedPaths_;
    bool landedSorted_ = false;

    Counts counts_;
    std::optional<BackupRun::Outcome> outcome_;
    // How the state machine stood when the lanes' hold was last told.
    struct Told {
        bool paused = false;
        bool offline = false;
        bool held = false;  // as the progress last said
    };
    Told told_;

    // Declared after everything its thread touches, so that it goes first.
    CommitLine commits_;
};

}  // namespace orrery
