#pragma once
// The driver's workings as its tests reach them, and only its tests: a hand-made plan in
// place of the planner's, the paced progress changes, one job's fetch and the bytes it
// reserves. The driver names this class its friend and shows none of it on its own face.
#include "OrreryCore/run/BackupDriver.h"
#include "OrreryCore/run/BackupDriverState.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <utility>

namespace orrery {

class BackupDriverProbe {
public:
    using Planner = BackupDriver::Planner;

    explicit BackupDriverProbe(BackupDriver& driver) : driver_(driver) {}

    // Plans the run with `planner` instead of the backup planner. Before run().
    void planWith(Planner planner) { driver_.planner_ = std::move(planner); }

    // The progress changes the run makes, paced as the run paces them.
    void countBytes(int64_t bytes) { driver_.shared_->countBytes(bytes); }
    void countFiles(int64_t files, int64_t downloaded, bool force) {
        driver_.shared_->countFiles(files, downloaded, force);
    }
    void noteStarted(const Job& job, bool startupDiskLow) { driver_.shared_->noteStarted(job, startupDiskLow); }
    // The landed change: one more asset of `year`, and the asset to the recent list unless hidden.
    static void noteLanded(RunProgress& progress, int64_t year, const AssetRow& asset) {
        CrossThreadState::noteLanded(progress, year, asset);
    }

    // One job's work as a job task does it: room reservation, parts, the read, sealing.
    // Never throws.
    JobResult fetch(const Job& job, int64_t fallbackSize, std::stop_token stop) {
        return driver_.shared_->fetch(job, fallbackSize, std::move(stop));
    }
    // Bytes reserved on the drive by running jobs now.
    int64_t reserved() const {
        std::scoped_lock lock(driver_.shared_->reservationLock);
        return driver_.shared_->reserved;
    }

    // Waits (bounded, as a guard against a broken test) until every launch handed to the
    // lanes has ended; whether they all have.
    bool waitUntilLanesIdle(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        CrossThreadState& shared = *driver_.shared_;
        std::unique_lock lock(shared.lock);
        return shared.endedChanged.wait_for(lock, limit,
                                            [&] { return shared.handed.empty() && shared.runningIn.empty(); });
    }

private:
    BackupDriver& driver_;
};

}  // namespace orrery
