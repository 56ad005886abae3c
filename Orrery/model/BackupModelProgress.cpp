#include "Orrery/model/BackupModel.h"

#include "Orrery/runtime/Weakly.h"
#include "OrreryCore/texts/WordsKey.h"

#include <algorithm>
#include <functional>

// A running photos run: its progress reports, pausing and stopping.

namespace orrery {

namespace {

// The fewest seconds between two changes of the running run's recent strip.
constexpr double recentPace = 1.0;

}  // namespace

BackupDriver::ProgressCallback BackupModel::progressCallback(const std::string& id) {
    // Made here on the main thread; the driver's threads only share it and post it back.
    using Arrive = std::function<void(const RunProgress&, const std::string&)>;
    auto arrive = std::make_shared<Arrive>(weakly(
        this, [](BackupModel& model, const RunProgress& p, const std::string& from) { model.progressArrived(p, from); }));
    return [main = services_.scheduler, arrive, id](const RunProgress& progress) {
        main->post([arrive, id, progress] { (*arrive)(progress, id); });
    };
}

void BackupModel::progressArrived(const RunProgress& p, const std::string& id) {
    if (id != runId || !driver) return;
    applyProgress(p);
}

void BackupModel::applyProgress(const RunProgress& p) {
    if (progress_ && progress_->sequence >= 1 && progress_->sequence >= p.sequence) return;
    setProgress(p);
    const larkspur::Date now = services_.clock.now();
    std::vector<std::string> ids(p.recent.rbegin(), p.recent.rend());
    if (ids != runRecent_ && now.sinceReference - runRecentAt.sinceReference >= recentPace) {
        setRunRecent(std::move(ids));
        runRecentAt = now;
    }
    setShownPercent(std::max(shownPercent_, percentShown(p)));
    if (p.phase == RunProgress::Phase::copying && !paused_) {
        setTimeLeft(clock.estimate(p.bytesDone, p.bytesTotal, now));
    } else {
        setTimeLeft(std::nullopt);
    }
}

void BackupModel::togglePause() {
    if (!driver) return;
    setPaused(!paused_);
    if (paused_) {
        driver->pause();
    } else {
        driver->resume();
    }
    services_.announce(paused_ ? Words::key::axPaused() : Words::key::axResumed());
    // The estimate starts again from the next report after a resume.
    clock.reset();
    setTimeLeft(std::nullopt);
}

void BackupModel::stop() {
    if (activity() == Activity::check) {
        checking_->stop();
        return;
    }
    if (files_->filesRunning()) {
        files_->stop();
        return;
    }
    if (driver) driver->stop(StopReason::user());
}

void BackupModel::endWork() {
    ending = true;
    settling.cancel();
    // Requests only: each run ends by itself at its next safe point and saves its state.
    if (driver) driver->stop(StopReason::user());
    files_->stop();
    checking_->stop();
}

}  // namespace orrery
