#pragma once
// One photos run from start to end. The application creates a driver per run with the
// engine's ports, the run's settings and an optional progress callback, and calls run(),
// which blocks its caller until the run is over and returns the report. stop(), pause() and
// resume() may be called from any thread at any time, also before run().
//
// Inside, job tasks and timer tasks talk to the run's own task through one unbounded
// message stream; the run's task alone owns the state machine, the batch and the catalog.
// Two locks: `lock` (stop request, reserved bytes, job results, progress) and `commitLock`
// (the naming of committed files); never held together, and no callback runs under either.
//
// Job tasks are detached threads that share the driver's state by shared pointer: a task
// hanging in a platform call is never joined, so neither the drain nor the driver's
// destruction can hang on it; when it ends at last, it posts into a closed stream.
#include "LarkspurKit/Clock.h"
#include "OrreryCore/BackupRun.h"
#include "OrreryCore/Catalog.h"
#include "OrreryCore/CatalogStoring.h"
#include "OrreryCore/Drive.h"
#include "OrreryCore/NetworkWatch.h"
#include "OrreryCore/PathRules.h"
#include "OrreryCore/PhotoSource.h"
#include "OrreryCore/Plan.h"
#include "OrreryCore/RunProgress.h"
#include "OrreryCore/RunReport.h"
#include "OrreryCore/RunSettings.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace orrery {

class BackupDriver {
public:
    using ProgressCallback = std::function<void(const RunProgress&)>;

    // A written part waiting for its commit.
    struct Pending {
        PartHandle part;
        Spot spot;  // where it is to go
        Sealed sealed;
    };

    // A part that got its final name.
    struct Landed {
        Spot spot;  // the path actually used
        Sealed sealed;
        // The file found at the planned path, changed on the drive and left there: its path
        // and its current SHA-256.
        std::optional<std::pair<std::string, std::string>> aside;
        bool inPlace = false;  // it replaced the catalog's old version at its path
    };

    // What one job task returns.
    struct JobResult {
        std::vector<Landed> landed;    // filled only inside a commit
        std::vector<Pending> pending;  // one per spot, in spot order, on success
        std::optional<BackupRun::Failure> failure;
        bool fromNetwork = false;  // the source said the bytes came over the network
    };

    // What the run's tasks post to the event loop.
    struct Message {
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
        using Case = std::variant<Event, Done, FlushDue>;
        Case value;
    };

    // The ports a run works through.
    struct Ports {
        std::shared_ptr<PhotoSource> source;
        std::shared_ptr<DriveWriter> drive;
        std::shared_ptr<CatalogStoring> store;
        std::shared_ptr<NetworkWatch> network;
    };

    // The planner the preparation calls; BackupPlanner::plan unless `planWith` replaced it.
    using Planner = std::function<Plan(const LibrarySnapshot& snapshot,
                                       const std::map<std::string, std::vector<ResourceRow>>& resources,
                                       const Catalog& catalog, const PlanOptions& options)>;

    // Stores the ports, settings and callback; no work, no I/O. Time goes through `clock`.
    BackupDriver(Ports ports, RunSettings settings, ProgressCallback onProgress = {},
                 std::shared_ptr<larkspur::Clock> clock = nullptr);
    ~BackupDriver();
    BackupDriver(const BackupDriver&) = delete;
    BackupDriver& operator=(const BackupDriver&) = delete;

    // Plans the run with `planner` instead of the backup planner (for tests that hand-make
    // the plan). Before run().
    void planWith(Planner planner);

    // Carries out the run on the calling thread and returns its report. Never throws. Once.
    RunReport run();

    // Asks the run to stop; the first reason asked for is kept. Returns at once.
    void stop(StopReason reason);
    void pause();
    void resume();

    // The first stop reason asked for, if any.
    std::optional<StopReason> stopAsked() const;
    // The progress as it stands (whether sent or not).
    RunProgress progress() const;

    // ---- Progress: each change under `lock`, sent at most every 0.25 s unless forced ----
    void updateProgress(bool force, const std::function<void(RunProgress&)>& change);
    void noteStarted(const Job& job, bool startupDiskLow);
    void countBytes(int64_t bytes);
    void uncountBytes(int64_t bytes);
    void countFiles(int64_t files, int64_t downloaded, bool force);
    void setWaitingForNetwork(bool waiting, bool force);
    // The landed change: one more asset of `year`, and the asset to the recent list unless hidden.
    static void noteLanded(RunProgress& progress, int64_t year, const AssetRow& asset);

    // ---- Jobs ----
    // One job's work: room reservation, parts, the read, sealing. Never throws.
    JobResult fetch(const Job& job, int64_t fallbackSize, std::stop_token stop);
    // Bytes reserved on the drive by running jobs now.
    int64_t reserved() const;

    // The path with " (n)" after the stem of its last component, in the same folder, cut
    // before the counter to the drive's name limit.
    static std::string numberedPath(const std::string& path, int64_t n, int64_t nameLimit = PathRules::nameBytes);

    struct Shared;
    struct Loop;
    class FolderHold;

private:
    std::unique_ptr<Loop> prepare(RunReport& report, FolderHold& folder);
    void eventLoop(Loop& loop);
    void carryOut(Loop& loop, std::vector<BackupRun::Effect> effects, bool& leave);
    void launch(Loop& loop, const Job& job);
    void takeResult(Loop& loop, const Message::Done& done, std::vector<BackupRun::Effect>& effects,
                    bool& taken);
    void collect(Loop& loop, const Job& job, JobResult result);
    void flush(Loop& loop);
    void commitBatch(Loop& loop);
    std::optional<Landed> commit(Loop& loop, const Pending& pending, const std::string& asset);
    void saveEntry(Loop& loop, const std::string& asset);
    void drain(Loop& loop, bool commit);
    void waitForLaunches(Loop& loop, larkspur::Clock::Duration upTo);
    // What the run's end leaves in the store besides the catalog: the carry and the recent
    // list. It is settled just before the catalog copy is taken, so that the copy holds it and
    // a later run that changes nothing finds the copy unchanged, and once more when the run is
    // over, for a run that did not reach the copy or stopped after it.
    struct StoreEnd {
        bool recentStored = false;
        std::optional<JobCarry> clearedCarry;  // removed before the copy; put back if the run then stops
    };
    void settleStore(const std::optional<StopReason>& stop, const RunReport& report, StoreEnd& end);
    void finishStore(const RunReport& report, StoreEnd& end);
    bool carryStays(const RunReport& report) const;
    // Merges the run's recent files into the store's list; nothing when it listed none.
    void storeRecent();
    void closeRun(Loop& loop, RunReport& report, StoreEnd& end);

    std::shared_ptr<Shared> shared_;
    Planner planner_;
};

}  // namespace orrery
