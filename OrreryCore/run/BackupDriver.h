#pragma once
// One photos run from start to end. The application creates a driver per run with the
// engine's ports, the run's settings and an optional progress callback, and calls run(),
// which blocks its caller until the run is over and returns the report.
//
// Threads:
// - run() is called once. It carries out the run on the calling thread (the run's task)
//   and on threads of its own (job tasks, timers), and returns when the run is over.
// - stop(), pause(), resume(), stopAsked() and progress() may be called from any thread at
//   any time, also before run(), during it and from inside the progress callback; calls may
//   overlap. Each returns at once: stop, pause and resume only post a request to the run's
//   task, which handles them in the order they were posted.
// - The progress callback is called from the run's task, from job tasks and from the
//   thread that commits written files, and two calls may overlap when two threads report
//   at nearly the same time. No lock of the driver is held while it runs. Every report carries a `sequence` one higher than the report sent
//   before it; reports sent from different threads may arrive out of that order, so a
//   receiver keeps the one with the highest sequence. The first report is phase `looking`;
//   run() sends the report of phase `finishing` just before it returns, and no report is
//   sent after run() returned.
// - The ports are called from the run's task, from job tasks and from the commits' thread
//   at the same time (see the contracts in Drive.h, PhotoSource.h and CatalogStoring.h).
//
// Job tasks are threads that share the driver's state by shared pointer: a task hanging in
// a platform call is never joined, so neither the run's end nor the driver's destruction
// can hang on it; when it ends at last, it posts into a closed stream.
#include "LarkspurKit/Clock.h"
#include "OrreryCore/run/BackupRun.h"
#include "OrreryCore/catalog/Catalog.h"
#include "OrreryCore/catalog/CatalogStoring.h"
#include "OrreryCore/model/Drive.h"
#include "OrreryCore/model/NetworkWatch.h"
#include "OrreryCore/model/PathRules.h"
#include "OrreryCore/model/PhotoSource.h"
#include "OrreryCore/model/Plan.h"
#include "OrreryCore/run/RunProgress.h"
#include "OrreryCore/model/RunReport.h"
#include "OrreryCore/run/RunSettings.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace orrery {

// The driver's insides (BackupDriverState.h).
class CrossThreadState;
class RunLoop;
class FolderHold;
struct StoreEnd;

class BackupDriver {
public:
    using ProgressCallback = std::function<void(const RunProgress&)>;

    // A sealed part awaiting its commit (BackupDriverState.h).
    struct Pending;

    // The ports a run works through.
    struct Ports {
        std::shared_ptr<PhotoSource> source;
        std::shared_ptr<DriveWriter> drive;
        std::shared_ptr<CatalogStoring> store;
        std::shared_ptr<NetworkWatch> network;
    };

    // Stores the ports, settings and callback; no work, no I/O. Time goes through `clock`.
    BackupDriver(Ports ports, RunSettings settings, ProgressCallback onProgress = {},
                 std::shared_ptr<larkspur::Clock> clock = nullptr);
    ~BackupDriver();
    BackupDriver(const BackupDriver&) = delete;
    BackupDriver& operator=(const BackupDriver&) = delete;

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

private:
    // The test probe (testing/BackupDriverProbe.h) reaches the run's workings.
    friend class BackupDriverProbe;

    // The planner the preparation calls: BackupPlanner::plan, unless a test's probe gave one.
    using Planner = std::function<Plan(const LibrarySnapshot& snapshot,
                                       const std::map<std::string, std::vector<ResourceRow>>& resources,
                                       const Catalog& catalog, const PlanOptions& options)>;

    std::unique_ptr<RunLoop> prepare(RunReport& report, FolderHold& folder);
    void closeRun(RunLoop& loop, RunReport& report, StoreEnd& end);
    // What the run's end leaves in the store besides the catalog: the carry and the recent
    // list. It is settled just before the catalog copy is taken, so that the copy holds it and
    // a later run that changes nothing finds the copy unchanged, and once more when the run is
    // over, for a run that did not reach the copy or stopped after it.
    void settleStore(const std::optional<StopReason>& stop, const RunReport& report, StoreEnd& end);
    void finishStore(const RunReport& report, StoreEnd& end);
    bool carryStays(const RunReport& report) const;
    // Merges the run's recent files into the store's list; nothing when it listed none.
    void storeRecent();

    std::shared_ptr<CrossThreadState> shared_;
    Planner planner_;
};

}  // namespace orrery
