#include "Orrery/model/BackupModel.h"

#include "Orrery/runtime/Weakly.h"
#include "OrreryCore/texts/WordsKey.h"

#include <functional>

// A running photos run: its progress reports, pausing and stopping.

namespace orrery {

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
    photos_->arrived(p);
}

void BackupModel::togglePause() {
    if (!driver) return;
    photos_->pause(!photos_->paused());
    if (photos_->paused()) {
        driver->pause();
    } else {
        driver->resume();
    }
    services_.announce(photos_->paused() ? Words::key::axPaused() : Words::key::axResumed());
}

void BackupModel::stop() {
    if (rules_.activity() == Activity::check) {
        checking_->stop();
        return;
    }
    if (files_->filesRunning()) {
        files_->stop();
        return;
    }
    if (!driver) return;
    if (!stopAskedBy) stopAskedBy = "user";
    // Said at once: the run itself ends only at its next safe point.
    photos_->stopAsked();
    driver->stop(StopReason::user());
}

void BackupModel::endWork(std::optional<std::string> by) {
    ending = true;
    triggers_->cancelSettle();
    // Requests only: each run ends by itself at its next safe point and saves its state.
    // A stop asked before keeps its asker.
    if (driver) {
        if (!stopAskedBy) stopAskedBy = by.value_or("user");
        driver->stop(StopReason::user());
    }
    files_->stop(std::move(by));
    checking_->stop();
}

}  // namespace orrery
