#include "Orrery/model/BackupModel.h"

#include "LarkspurKit/Log.h"
#include "OrreryCore/catalog/History.h"
#include "Orrery/model/RunEndLine.h"
#include "OrreryCore/texts/NoticePlan.h"
#include "OrreryCore/texts/WordsProgress.h"
#include "drive-and-files/FileDriveWriter.h"
#include "drive-and-files/HistoryStore.h"

#include <algorithm>
#include <chrono>
#include <utility>

// The end of a photos run: what it leaves in the history, the notices, the check and the
// last-backup facts, and what follows it.

namespace orrery {

namespace {

// The drive was released for an unmount while the run went on.
bool released(const std::shared_ptr<DriveWriter>& writer) {
    const auto file = std::dynamic_pointer_cast<FileDriveWriter>(writer);
    return file && file->ejectPressed();
}

}  // namespace

void BackupModel::runFinished(RunReport report, const RunContext& context) {
    // The run's last report, posted before its end, may have come in this same turn: every
    // surface shows its counts before it shows the end.
    status_->announceNow();
    if (report.stop == StopReason::driveLeft() && (ejectPressed || released(context.writer))) {
        report.stop = StopReason::ejected();
    }
    // This run's own copies, the stopped runs' it carried on apart: two lines never count a
    // file twice.
    const std::optional<std::string> askedBy = std::exchange(stopAskedBy, std::nullopt);
    RunEndLine::write(
        context_->bundleId(),
        RunEndLine::Facts{.kind = "backup",
                          .stop = report.stop,
                          .stoppedBy = askedBy == "user" ? std::nullopt : askedBy,
                          .added = report.copied,
                          .carried = report.carried.files,
                          .updated = report.updated,
                          .skipped = static_cast<int64_t>(report.skipped.size()),
                          .left = std::max<int64_t>(0, report.plannedWithCarry() - report.copiedWithCarry()),
                          .seconds = std::chrono::duration<double>(services_.steady->now() - context.started).count()});
    driver.reset();
    // Both read the run's progress, so they come before it is cleared.
    library_->showYears(rules_.shownYears());
    library_->showRecent(rules_.recentIds());
    photos_->ended(report);
    services_.awake->release();
    const auto& info = context.settings.info;
    const std::optional<std::string> id = info ? std::optional(info->id) : drive_->rememberedId();
    logSkips(report);
    if (id) recordHistory(report, *id);
    runFiles(report, context.wasChained);
    if (id) {
        notices_->postNotice(NoticePlan::afterRun(report, drive_->driveName(), *id));
        if (!report.stop) notices_->clearNotices(*id);
    }
    // Photos were found in the library's folder: it lies on that volume, until a run finds
    // photos on another.
    if (context.libraryVolume && (report.copied > 0 || report.alreadyThere > 0))
        folderVolumes_.found(*services_.library, *context.libraryVolume);
    checking_->runPutBack(report.putBack);
    if (info) forgetTakenBack(report, info->id);
    // Copy Again's files were in this run: a full one settles what the last check found.
    if (context.queued && !report.stop && report.skipped.empty() && report.waitingForICloud.empty()) {
        checking_->settleFindings();
    }
    if (report.copied >= 1 || !report.stop) {
        drive_->setLastBackup(LastBackup{.date = services_.clock.now(), .added = report.copiedWithCarry()});
    }
    drive_->refresh();
    scheduling_->rearm();
    refreshPreview(true);
    services_.announce(rules_.foot(true).line);
    if (onRunEnd) onRunEnd();
}

void BackupModel::logSkips(const RunReport& report) const {
    if (report.skipped.empty()) return;
    const larkspur::Log log(context_->bundleId(), "model");
    for (const auto& skip : report.skipped) {
        const auto* failed = std::get_if<BackupRunTypes::Skip::Reason::Failed>(&skip.reason.value);
        const std::string why = failed && !failed->text.empty() ? failed->text : Words::skipReason(skip.reason);
        const std::string named = skip.name == skip.asset ? skip.name : skip.name + " (" + skip.asset + ")";
        log.write(larkspur::Log::Level::notice, named + " was not copied: " + why);
    }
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

void BackupModel::forgetTakenBack(const RunReport& report, const std::string& id) {
    if (report.copied < 1 && report.stop && !report.startedFresh) return;
    auto& defaults = context_->defaults();
    auto taken = defaults.texts("takenBack").value_or(std::vector<std::string>{});
    std::erase(taken, id);
    defaults.set("takenBack", taken);
}

void BackupModel::backUpNow() {
    backUp(/*network=*/true, /*removalBrake=*/true, /*missingApproved=*/std::nullopt, NotchPlan::Origin::manual);
}

void BackupModel::backUpMovingHeldBack() {
    photos_->clearReport();
    drive_->refresh();
    backUp(/*network=*/true, /*removalBrake=*/false, /*missingApproved=*/std::nullopt, NotchPlan::Origin::manual);
}

void BackupModel::backUpApprovingMissing() {
    const int64_t approved = photos_->report() ? photos_->report()->missingHeld : 0;
    photos_->clearReport();
    drive_->refresh();
    backUp(/*network=*/true, /*removalBrake=*/true, approved, NotchPlan::Origin::manual);
}

}  // namespace orrery
