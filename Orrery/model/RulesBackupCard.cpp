#include "Orrery/model/ModelRules.h"

#include "Orrery/model/BackupModel.h"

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

// The running backup: paused, starting or carrying on, and in the copying phase how far
// it has come.
Lines runningLines(const RunProgress& progress, bool paused) {
    Lines lines;
    if (paused) lines.push_back(key::cardPaused());
    else if (progress.carried < 1) lines.push_back(key::cardBackingUp());
    else lines = {key::cardContinuing(), key::cardPickingUp(progress.carried)};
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

const Check::Done* doneCheck(const std::optional<Check>& check) {
    return check ? std::get_if<Check::Done>(&check->value) : nullptr;
}

}  // namespace

std::optional<std::string> hub::ModelRules::lastCheckLine() const {
    const std::optional<LastCheck>& last = checking_.lastCheck();
    if (!last || !drive_.facts().info || last->backupId != drive_.facts().info->id) return std::nullopt;
    if (last->ok + last->look == 0) return std::nullopt;
    const std::string date = Words::shortDate(last->date, hub_.services().clock.now(), hub_.services().calendar);
    if (last->look != 0) return key::lastCheckedLook(date, last->look);
    return key::lastCheckedOK(date, last->ok);
}

std::string hub::ModelRules::nextCardTitle() const { return photos_.progress() ? key::cardThisBackup() : key::cardLast(); }

std::vector<std::string> hub::ModelRules::lastBackupLines() const {
    if (photos_.progress()) return runningLines(*photos_.progress(), photos_.paused());
    const std::optional<Check>& check = checking_.check();
    if (check) {
        if (const auto* running = std::get_if<Check::Running>(&check->value))
            return {key::cardChecking(running->done, running->total)};
    }
    const auto* done = doneCheck(check);
    Lines checked = done ? checkLines(*done) : Lines{};
    // Without a run report the check speaks for itself.
    if (done && !photos_.report()) return checked;
    Lines lines;
    if (drive_.lastBackup()) {
        lines = {Words::dateTimeLabel(drive_.lastBackup()->date, hub_.services().calendar, Words::dateLocale()),
                 key::countAdded(drive_.lastBackup()->added)};
    } else if (drive_.otherDrive() && !drive_.driveName().empty()) {
        lines = {key::cardNeverTo(drive_.driveName())};
    } else {
        lines = {key::cardNever()};
    }
    if (photos_.report()) {
        if (photos_.report()->stop) lines.push_back(Words::stopLine(*photos_.report()->stop, drive_.driveName()));
        else append(lines, Words::doneLines(*photos_.report(), drive_.driveName()));
    } else if (const auto stop = latestStop()) {
        lines.push_back(Words::stopLine(*stop, drive_.driveName()));
    }
    append(lines, std::move(checked));
    if (!checking_.check()) {
        if (auto line = lastCheckLine()) lines.push_back(std::move(*line));
    }
    return lines;
}

std::vector<std::string> hub::ModelRules::nextPendingLines() const {
    Lines lines;
    if (const auto* done = doneCheck(checking_.check()); done && done->queued)
        lines.push_back(key::nextCopiesAgain(done->copyable));
    if (!photos_.progress()) {
        if (const auto counts = resumeCounts()) lines.push_back(key::nextCarriesOn(counts->done, counts->total));
    }
    return lines;
}

std::vector<std::string> hub::ModelRules::nextBackupLine() const {
    Lines lines = nextPendingLines();
    if (const auto waiting = scheduling_.waiting()) {
        lines.push_back(Words::nextWaits(*waiting));
        return lines;
    }
    const orrery::Schedule& schedule = scheduling_.schedule();
    if (schedule.onConnect) lines.push_back(Words::nextConnect(scheduleDriveName()));
    if (schedule.nightly) {
        lines.push_back(Words::nextTimed(schedule, scheduling_.nextSlot(), hub_.services().calendar, Words::dateLocale()));
    }
    if (!schedule.isOn()) lines.push_back(photos_.progress() ? key::nextAfterThis() : key::nextManual());
    return lines;
}

std::vector<std::string> hub::ModelRules::nextBackupShort() const {
    const orrery::Schedule& schedule = scheduling_.schedule();
    if (scheduling_.waiting() || !schedule.nightly || !schedule.onConnect) return nextBackupLine();
    // The card has little room: the timed line says enough when both schedules are on.
    Lines lines = nextPendingLines();
    lines.push_back(nextBackupLine().back());
    return lines;
}

std::optional<std::string> hub::ModelRules::scheduleDriveName() const {
    if (!drive_.destination() || (drive_.driveUse() && !drive_.driveUse()->isUsable())) return std::nullopt;
    return drive_.driveName();
}

}  // namespace orrery
