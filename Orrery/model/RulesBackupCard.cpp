/*
 * Turns the state of the run, the check and the schedule into card text, one string a line, in
 * display order. lastBackupLines gives a running backup first place, then a running check, and
 * otherwise joins the last backup, its outcome and the check's findings. nextBackupLine starts
 * from nextPendingLines and adds what will start the next run, and nextBackupShort trims that
 * result by position, so the order of the pushes matters.
 */
#include "Orrery/model/ModelRules.h"

#include "OrreryCore/texts/WordsDates.h"
#include "OrreryCore/texts/WordsFooter.h"
#include "OrreryCore/texts/WordsKey.h"
#include "OrreryCore/texts/WordsProgress.h"

#include <iterator>

// The lines of the backup card and of the next-backup card, and the menu's next-backup
// line, computed from the published fields at every call.

namespace orrery {

namespace {

namespace key = Words::key;
using Lines = std::vector<std::string>;

void append(Lines& lines, Lines more) { std::ranges::move(more, std::back_inserter(lines)); }

// The running backup: pausing (files already being read still land), paused, starting or
// carrying on, and in the copying phase how far it has come.
Lines runningLines(const RunProgress& progress, bool paused) {
    Lines lines;
    if (paused && !progress.held) lines.push_back(key::footPausing());
    else if (paused) lines.push_back(key::cardPaused());
    else if (progress.carried < 1) lines.push_back(key::cardBackingUp());
    else lines = {key::cardContinuing(), key::cardPickingUp(progress.carried)};
    // Tested apart from the pause, so a paused copy still shows how far it has come.
    if (progress.phase == RunProgress::Phase::copying) {
        lines.push_back(key::cardFilesOf(progress.filesDone, progress.filesTotal));
        lines.push_back(Words::progressSize(progress.bytesDone, progress.bytesTotal, progress.sizesKnown));
    }
    return lines;
}

// What the finished check found and what can be done about it.
Lines checkLines(const Check::Done& done) {
    const BackupCheck::Report& report = done.report;
    const auto missing = static_cast<int64_t>(report.missing.size());
    const auto changed = static_cast<int64_t>(report.changed.size());
    const auto unknown = static_cast<int64_t>(report.unknown.size());
    Lines lines;
    // A stopped check never claims that all is well, yet the counts below still follow. With 2
    // missing and 1 changed, an unstopped check opens with 3 to look at, then gives 2 and 1 on
    // their own lines. Unknown files don't enter that sum: 4 unknown alone leave the all-OK line,
    // followed by their own.
    if (report.stopped) lines.push_back(key::checkStopped());
    else if (missing + changed >= 1) lines.push_back(key::checkNeedsLook(missing + changed));
    else lines.push_back(key::checkAllOK(report.ok));
    if (missing >= 1) lines.push_back(key::checkMissing(missing));
    if (changed >= 1) lines.push_back(key::checkChanged(changed));
    if (unknown >= 1) lines.push_back(key::checkUnknown(unknown));
    if (done.queued) lines.push_back(key::checkQueued(done.copyable));
    else if (done.copyable >= 1) lines.push_back(key::checkBeside());
    return lines;
}

// Null both without a check and while one is running. The pointer reaches into the optional passed
// in, so it must not outlive that value.
const Check::Done* doneCheck(const std::optional<Check>& check) {
    return check ? std::get_if<Check::Done>(&check->value) : nullptr;
}

}  // namespace

std::optional<std::string> hub::ModelRules::lastCheckLine() const {
    const std::optional<LastCheck>& last = *facts_.lastCheck;
    // A stored check counts only for the backup now described by the facts: one with another id,
    // or no known backup, gives no line.
    if (!last || !facts_.facts->info || last->backupId != facts_.facts->info->id) return std::nullopt;
    if (last->ok + last->look == 0) return std::nullopt;
    const std::string date = Words::shortDate(last->date, facts_.clock->now(), *facts_.calendar);
    // Files to look at win over good ones: 500 ok and 3 to look at give the line with 3.
    if (last->look != 0) return key::lastCheckedLook(date, last->look);
    return key::lastCheckedOK(date, last->ok);
}

std::string hub::ModelRules::nextCardTitle() const { return *facts_.progress ? key::cardThisBackup() : key::cardLast(); }

std::vector<std::string> hub::ModelRules::lastBackupLines() const {
    if (*facts_.progress) return runningLines(**facts_.progress, *facts_.paused);
    const std::optional<Check>& check = *facts_.check;
    if (check) {
        // A running check hides the last backup and its report until it ends.
        if (const auto* running = std::get_if<Check::Running>(&check->value))
            return {key::cardChecking(running->done, running->total)};
    }
    const auto* done = doneCheck(check);
    Lines checked = done ? checkLines(*done) : Lines{};
    // Without a run report the check speaks for itself.
    if (done && !*facts_.report) return checked;
    Lines lines;
    if (*facts_.lastBackup) {
        lines = {Words::dateTimeLabel((*facts_.lastBackup)->date, *facts_.calendar, Words::dateLocale()),
                 key::countAdded((*facts_.lastBackup)->added)};
    } else if (*facts_.otherDrive && !facts_.driveName->empty()) {
        lines = {key::cardNeverTo(*facts_.driveName)};
    } else {
        lines = {key::cardNever()};
    }
    // The held report decides the outcome, its stop replacing the done lines; latestStop is asked
    // only when there is no report.
    if (*facts_.report) {
        if ((*facts_.report)->stop) lines.push_back(Words::stopLine(*(*facts_.report)->stop, *facts_.driveName));
        else append(lines, Words::doneLines(**facts_.report, *facts_.driveName));
    } else if (const auto stop = latestStop()) {
        lines.push_back(Words::stopLine(*stop, *facts_.driveName));
    }
    append(lines, std::move(checked));
    // The stored result stands in only while no check is held, so a finished check isn't told
    // twice.
    if (!*facts_.check) {
        if (auto line = lastCheckLine()) lines.push_back(std::move(*line));
    }
    return lines;
}

std::vector<std::string> hub::ModelRules::nextPendingLines() const {
    Lines lines;
    if (const auto* done = doneCheck(*facts_.check); done && done->queued)
        lines.push_back(key::nextCopiesAgain(done->copyable));
    // A run in progress has nothing left to carry on later, so the resume line waits until it
    // ends.
    if (!*facts_.progress) {
        if (const auto counts = resumeCounts()) lines.push_back(key::nextCarriesOn(counts->done, counts->total));
    }
    return lines;
}

std::vector<std::string> hub::ModelRules::nextBackupLine() const {
    Lines lines = nextPendingLines();
    // A waiting run replaces the schedule lines, but the pending lines stay above it.
    if (const auto waiting = *facts_.waiting) {
        lines.push_back(Words::nextWaits(*waiting));
        return lines;
    }
    const orrery::Schedule& schedule = *facts_.schedule;
    if (schedule.onConnect) lines.push_back(Words::nextConnect(scheduleDriveName()));
    if (schedule.nightly) {
        lines.push_back(Words::nextTimed(schedule, nextSlot(), *facts_.calendar, Words::dateLocale()));
    }
    if (!schedule.isOn()) lines.push_back(*facts_.progress ? key::nextAfterThis() : key::nextManual());
    return lines;
}

std::vector<std::string> hub::ModelRules::nextBackupShort() const {
    const orrery::Schedule& schedule = *facts_.schedule;
    if (*facts_.waiting || !schedule.nightly || !schedule.onConnect) return nextBackupLine();
    // The card has little room: the timed line says enough when both schedules are on.
    Lines lines = nextPendingLines();
    // The timed line is pushed after the pending and connect lines, so back() picks it. A line
    // added after it in nextBackupLine would be shown here instead.
    lines.push_back(nextBackupLine().back());
    return lines;
}

std::optional<std::string> hub::ModelRules::scheduleDriveName() const {
    // A drive with no known use, such as one not connected, is still named; only a missing
    // destination or an unusable drive drops the name.
    if (!*facts_.destination || (*facts_.driveUse && !(*facts_.driveUse)->isUsable())) return std::nullopt;
    return *facts_.driveName;
}

}  // namespace orrery
