#pragma once
// The rules of the values that read several concerns: the status sentence, the screen and
// the scene, the cards' lines and warnings, the years and recent photos shown, what may start
// now, the current backup's history. They are the only code that reads across the concerns;
// the status (Status.h) publishes what they compute, and the model's operations ask them
// what they may do. Each rule reads the facts (ModelFacts.h), the concerns' and the hub's
// state as they are at the call, and stores nothing. Main thread only.
#include "Orrery/model/ModelFacts.h"
#include "Orrery/model/ModelRecords.h"
#include "OrreryCore/catalog/HistoryEntry.h"
#include "OrreryCore/model/Layout.h"
#include "OrreryCore/model/RunReport.h"
#include "OrreryCore/run/ResumeCounts.h"
#include "OrreryCore/texts/RoomLine.h"
#include "OrreryCore/texts/SteadScene.h"
#include "OrreryCore/texts/YearBox.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace orrery::hub {

class ModelRules {
public:
    using Check = orrery::Check;
    using Access = LivePhotoSource::Access;

    // Reads the state `facts` points at, which outlives the rules.
    explicit ModelRules(ModelFacts facts) : facts_(std::move(facts)) {}

    // What runs: "idle", a backup (a photos run or its files run) or a check.
    Activity activity() const;
    Screen screen() const;
    // The screen is ready, nothing runs, the library is present, the drive usable, and a
    // photo source and a destination are there.
    bool canBackUp() const;
    // Nothing runs, the destination's record and catalog are known, and the drive is usable
    // or read-only.
    bool canCheck() const;
    bool canExport() const;
    bool hasPhotosAccess() const;
    bool hasBackupRecord() const;
    // The layout of the drive's record, else the one recorded on the drive, else the options'.
    LayoutKind layoutKind() const;
    // The remembered second drive is plugged in: looks at the file system.
    bool otherDriveHere() const;
    // The finished check still offers files to copy again that no run was asked to copy.
    bool runHadProblems() const;
    // The entries of the history that belong to the current backup.
    std::vector<HistoryEntry> driveHistory() const;
    // How the latest run ended, when it stopped: its report's stop, else, before any run
    // of this model, the history's for the current backup.
    std::optional<StopReason> latestStop() const;
    // How many files the latest run could not copy, read as latestStop() reads its stop.
    int64_t latestSkipped() const;

    // The sentence for the model's state, the first rule that applies winning; `full` false
    // (the notch's captions) only leaves out the export failure.
    Foot foot(bool full) const;
    // The idle sentence: what is missing, else what the next run would do.
    std::string readyFoot() const;
    // What is missing before a backup can run; none when nothing is.
    std::optional<std::string> needsFoot() const;
    // Access to the photos and a destination whose drive is usable or simply not mounted.
    bool isSetUp() const;
    // How far the stopped or unfinished backup came; none when nothing waits to carry on.
    std::optional<ResumeCounts> resumeCounts() const;
    // Why a backup to a destination whose drive shows no facts cannot run: it is being read,
    // it does not answer, or it is to be plugged in (saying where a stopped backup carries on).
    static std::string driveAbsent(const ModelFacts& facts, std::optional<ResumeCounts> resume);
    std::string driveAbsent() const { return driveAbsent(facts_, resumeCounts()); }
    // What the finished check found to look at: none when there is no finished check to
    // speak of (a run goes on, no check, a running or stopped one); else the count of
    // missing and changed files, none inside when that is 0.
    std::optional<std::optional<int64_t>> checkLookCount() const;
    // The hero band's scene.
    SteadScene scene() const;
    // The library's years with the files the running backup has landed moved from copying
    // to done.
    std::vector<YearBox> shownYears() const;
    // The identifiers the current or last run copied, then the stored recent ones not
    // among them, at most 12; the stored ones alone when the run copied none.
    std::vector<std::string> recentIds() const;

    // The lines of the main window's cards and the warnings of its cards column.
    std::vector<std::string> photosCardLines() const;
    // What the missing library's folder holds now, against what the last backup found
    // there; none while it holds nothing or is not counted yet.
    std::optional<std::string> missingHolds() const;
    std::vector<std::string> driveCardLines() const;
    // The drive's room after the last computed preview's work, keeping the runs' reserve.
    std::optional<RoomLine> room() const;
    // The room verdict as a line, and below it, where the work does not fit, that the need
    // counts the runs' reserve; empty without a verdict.
    std::vector<std::string> roomLine() const;
    std::set<std::string> cardWarnings() const;
    // The last check of the current backup; none for another backup's or an empty one.
    std::optional<std::string> lastCheckLine() const;
    std::string nextCardTitle() const;
    // The running or last backup with the check's findings; also the Last Backup reply.
    std::vector<std::string> lastBackupLines() const;
    // The work the next backup takes up: files to copy again, a stopped run to carry on.
    std::vector<std::string> nextPendingLines() const;
    // When the next backup runs; a scheduled run's wait replaces the schedule's lines.
    std::vector<std::string> nextBackupLine() const;
    // nextBackupLine without the connect line when both schedules are on.
    std::vector<std::string> nextBackupShort() const;
    // The drive the schedule backs up to: none without a destination or with an unusable one.
    std::optional<std::string> scheduleDriveName() const;
    std::vector<std::string> filesCardLines() const;
    // The ticked file sources the system refused to let us read.
    std::set<std::string> refusedFilesLine() const;

private:
    // The nightly schedule's next slot, counted from the later of the last backup and the
    // date the schedule was switched on.
    std::optional<larkspur::Date> nextSlot() const;

    ModelFacts facts_;
};

}  // namespace orrery::hub
