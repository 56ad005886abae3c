#include "Orrery/model/BackupModel.h"

#include "LarkspurKit/Log.h"
#include "Orrery/runtime/LiveWorkers.h"
#include "OrreryCore/Saturating.h"
#include "OrreryCore/catalog/History.h"
#include "OrreryCore/texts/NoticePlan.h"
#include "drive-and-files/HistoryStore.h"

#include <utility>

// The photos run's operations, and what its start and end mean for the rest of the
// application; the run itself is its concern's (PhotosRunWork.cpp).

namespace orrery {

void BackupModel::backUpNow() {
    photos_->backUp(/*network=*/true, /*removalBrake=*/true, /*missingApproved=*/std::nullopt,
                    NotchPlan::Origin::manual);
}

void BackupModel::backUpMovingHeldBack() {
    photos_->clearReport();
    drive_->refresh();
    photos_->backUp(/*network=*/true, /*removalBrake=*/false, /*missingApproved=*/std::nullopt,
                    NotchPlan::Origin::manual);
}

void BackupModel::backUpApprovingMissing() {
    const int64_t approved = photos_->report() ? photos_->report()->missingHeld : 0;
    photos_->clearReport();
    drive_->refresh();
    photos_->backUp(/*network=*/true, /*removalBrake=*/true, approved, NotchPlan::Origin::manual);
}

void BackupModel::togglePause() { photos_->togglePause(); }

void BackupModel::stop() {
    if (rules_.activity() == Activity::check) {
        checking_->stop();
        return;
    }
    if (files_->filesRunning()) {
        files_->stop();
        return;
    }
    photos_->stop();
}

void BackupModel::endWork(std::optional<std::string> by) {
    // Requests only: each run ends by itself at its next safe point and saves its state.
    photos_->endWork(by);
    catalogs_.letGo();
    triggers_->cancelSettle();
    files_->stop(std::move(by));
    checking_->stop();
}

bool BackupModel::runStarting() {
    const bool queued = checking_->queued();
    checking_->runStarting();
    scheduling_->release();
    // A preview under way after the library changed is let finish for the years it counts:
    // those shown are of the library as it was before.
    if (!yearsLag) {
        previewTask.cancel();
        previewTask = {};
    }
    return queued;
}

void BackupModel::runEnded(const RunReport& report, const RunContext& context) {
    const auto& info = context.settings.info;
    const std::optional<std::string> id = info ? std::optional(info->id) : drive_->rememberedId();
    if (id) recordHistory(report, *id);
    if (id && report.stop == StopReason::otherLibrary()) drive_->markTakenOver(*id);
    runFiles(report, context.wasChained);
    if (id) {
        notices_->postNotice(NoticePlan::afterRun(report, drive_->driveName(), *id));
        if (!report.stop) notices_->clearNotices(*id);
    }
    // Photos were found in the library's folder: it lies on that volume, until a run finds
    // photos on another.
    if (context.libraryPlace && (report.copied > 0 || report.alreadyThere > 0)) {
        folderVolumes_.found(*services_.library, *context.libraryPlace);
        // What the run found there, counted as it ends: the Photos card shows it, and the
        // library's folder is told against it should its disk go.
        countLibrary(
            [](BackupModel& model, const LibraryCounts& counts) {
                if (model.library_->missing()) return;
                model.library_->counted(counts);
                model.folderVolumes_.counted(*model.services_.library, Saturating::add(counts.photos, counts.videos));
            },
            {});
    }
    checking_->runPutBack(report.putBack);
    // Copy Again's files were in this run: a full one settles what the last check found.
    if (context.queued && !report.stop && report.skipped.empty() && report.waitingForICloud.empty()) {
        checking_->settleFindings();
    }
    if (report.copied >= 1 || !report.stop) {
        drive_->setLastBackup(LastBackup{.date = services_.clock.now(), .added = report.copiedWithCarry()});
        // Kept with the backup's last run, for when its folder is the destination again.
        keepLastRun();
    }
    drive_->refresh();
    scheduling_->scheduleNext();
    refreshPreview(true);
    // After the preview that follows, which frees tables as large as the run's.
    LiveWorkers::giveBackMemory();
    services_.windows->announce(rules_.foot(true).line);
    if (onRunEnd) onRunEnd();
}

void BackupModel::recordHistory(const RunReport& report, const std::string& id) {
    const auto entry = HistoryEntry::make(report, services_.clock.now(), id, drive_->driveName(), photos_->origin());
    setHistory(History::adding(entry, history_));
    // Saved also when the entry was empty and the list stayed as it was. Each save owns its
    // copy, and the saves run in the order the runs ended, so the file ends with the newest.
    // The save runs on a worker and may outlive the model: it logs its own failure.
    historySaves_->add([store = HistoryStore(context_->folders().app / "history.json", services_.calls),
                        list = history_, log = larkspur::Log(context_->bundleId(), "model")] {
        if (const auto failed = store.save(list)) log.error("the history could not be saved: " + *failed);
    });
}

}  // namespace orrery
