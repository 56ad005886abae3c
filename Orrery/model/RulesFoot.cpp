#include "Orrery/model/ModelRules.h"
#include "Orrery/model/PhotosRun.h"

#include "OrreryCore/texts/WordsCards.h"
#include "OrreryCore/texts/WordsFooter.h"
#include "OrreryCore/texts/WordsKey.h"
#include "OrreryCore/texts/WordsProgress.h"

#include "LarkspurKit/Formatting.h"

#include <algorithm>

// The one status sentence of the application and the small rules it shares with the other
// surfaces, computed from the published fields at every call and never stored.

namespace orrery {

namespace {

using Foot = Foot;
namespace key = Words::key;

// The finished check's report; none while no check has finished.
const BackupCheck::Report* doneReport(const std::optional<Check>& check) {
    if (!check) return nullptr;
    const auto* done = std::get_if<Check::Done>(&check->value);
    return done ? &done->report : nullptr;
}

int64_t lookCount(const BackupCheck::Report& report) {
    return static_cast<int64_t>(report.missing.size() + report.changed.size());
}

Foot busyFoot(std::string line, std::optional<double> value, std::optional<std::string> pause, std::string label) {
    return {.line = std::move(line),
            .busy = true,
            .value = value,
            .pause = std::move(pause),
            .enabled = false,
            .label = std::move(label)};
}

Foot idleFoot(std::string line, bool enabled, std::optional<std::string> note = std::nullopt) {
    return {.line = std::move(line), .busy = false, .note = std::move(note), .enabled = enabled};
}

// A photos run in its copying phase: the published percent, never one computed here.
Foot copyingFoot(const hub::ModelFacts& facts, const RunProgress& progress) {
    const int64_t percent = *facts.shownPercent;
    const double value = static_cast<double>(percent) / 100;
    // Paused only once the run says nothing is in flight: until then files still land, and
    // the percent follows them.
    if (*facts.paused && !progress.held)
        return busyFoot(key::footPausing(), value, key::progressResume(), key::axBackupProgress());
    if (*facts.paused)
        return busyFoot(key::footPaused(percent), value, key::progressResume(), key::axBackupProgress());
    if (progress.waitingForNetwork)
        return busyFoot(Words::footWaitingNetwork(percent), value, key::progressPause(), key::axBackupProgress());
    return busyFoot(Words::footProgress(percent, *facts.timeLeft, progress.carried > 0), value,
                    key::progressPause(), key::axBackupProgress());
}

Foot checkingFoot(const Check::Running& check) {
    if (check.total < 1) return busyFoot(key::footChecking(0), std::nullopt, std::nullopt, key::axCheckProgress());
    const double value = static_cast<double>(std::clamp<int64_t>(check.done, 0, check.total)) / check.total;
    return busyFoot(key::footChecking(wholePercent(check.done, check.total)), value, std::nullopt,
                    key::axCheckProgress());
}

// A photos run, a files run or a check in progress; none when nothing runs.
std::optional<Foot> runningFoot(const hub::ModelFacts& facts) {
    if (const auto& progress = *facts.progress) {
        if (*facts.stopping) {
            const bool copying = progress->phase == RunProgress::Phase::copying;
            return busyFoot(key::footStopping(),
                            copying ? std::optional(static_cast<double>(*facts.shownPercent) / 100) : std::nullopt,
                            std::nullopt, key::axBackupProgress());
        }
        if (progress->phase == RunProgress::Phase::copying) return copyingFoot(facts, *progress);
        return busyFoot(Words::progressPhase(progress->phase), std::nullopt, std::nullopt, key::axBackupProgress());
    }
    if (*facts.filesRunning)
        return busyFoot(key::filesCopying(), std::nullopt, std::nullopt, key::axBackupProgress());
    if (const auto& check = *facts.check) {
        if (const auto* running = std::get_if<Check::Running>(&check->value))
            return checkingFoot(*running);
    }
    return std::nullopt;
}

// The finished check's verdict; none while no check has finished.
std::optional<std::string> checkLine(const std::optional<Check>& check) {
    const auto* report = doneReport(check);
    if (!report) return std::nullopt;
    if (report->stopped) return key::footCheckStopped();
    if (const int64_t look = lookCount(*report); look >= 1) return key::footCheckedLook(look);
    return key::footCheckedOK(report->ok);
}

// The files a run could not copy and those still waiting for the cloud, as sentences.
std::optional<std::string> skippedWaitingNote(const RunReport& report) {
    std::vector<std::string> parts;
    if (!report.skipped.empty()) parts.push_back(key::footSkipped(static_cast<int64_t>(report.skipped.size())));
    if (!report.waitingForICloud.empty())
        parts.push_back(key::footWaiting(static_cast<int64_t>(report.waitingForICloud.size())));
    if (parts.empty()) return std::nullopt;
    std::string note = parts.front();
    for (size_t index = 1; index < parts.size(); ++index) note += ". " + parts[index];
    return note + ".";
}

// The held run report's summary; none when a run went to its end and the preview still
// has items to copy, which the idle sentence then tells.
std::optional<Foot> reportFoot(const hub::ModelFacts& facts,
                               std::optional<ResumeCounts> resume, const RunReport& report, bool enabled) {
    const std::string& drive = *facts.driveName;
    if (report.stop) {
        if (!*facts.driveUse) return idleFoot(hub::ModelRules::driveAbsent(facts, resume), enabled);
        return idleFoot(Words::footStop(*report.stop, report.copiedWithCarry(), report.plannedWithCarry(), drive),
                        enabled);
    }
    if (*facts.preview && (*facts.preview)->items >= 1) return std::nullopt;
    std::string line = report.plannedWithCarry() > 0 ? key::footAdded(report.copiedWithCarry(), drive)
                                                     : key::runUpToDate(drive);
    return idleFoot(std::move(line), enabled, skippedWaitingNote(report));
}

}  // namespace

std::string hub::ModelRules::driveAbsent(const ModelFacts& facts, std::optional<ResumeCounts> resume) {
    const std::string& drive = *facts.driveName;
    if (*facts.driveQuiet == DriveQuiet::reading) return key::driveReading(drive);
    if (*facts.driveQuiet == DriveQuiet::notAnswering) return key::driveNotAnswering(drive);
    if (const auto& there = *facts.driveThere) {
        if (there->kind == DriveThere::Kind::recordUnreadable) return key::driveRecordUnreadable(drive, there->why);
        return key::driveFolderMissing(drive);
    }
    return Words::footPlugIn(drive, resume);
}

Foot hub::ModelRules::foot(bool full) const {
    if (auto running = runningFoot(facts_)) return *running;
    // Before any report's summary: it is why nothing can run now.
    if (const auto& missing = *facts_.missing) return idleFoot(key::libraryMissing(*missing), false);
    if (const auto& silent = *facts_.librarySilent) return idleFoot(key::libraryNotAnswering(*silent), false);
    const bool enabled = canBackUp();
    if (full && *facts_.exportFailed) return idleFoot(key::exportFailed(), enabled);
    if (!*facts_.report) {
        if (auto line = checkLine(*facts_.check)) return idleFoot(std::move(*line), enabled);
    } else if (auto summary = reportFoot(facts_, resumeCounts(), **facts_.report, enabled)) {
        return *summary;
    }
    if (!*facts_.driveUse && *facts_.destination) return idleFoot(driveAbsent(facts_, resumeCounts()), enabled);
    return idleFoot(readyFoot(), enabled);
}

std::string hub::ModelRules::readyFoot() const {
    if (auto needs = needsFoot()) return std::move(*needs);
    if (!*facts_.preview) return key::runReady(*facts_.driveName);
    if ((*facts_.preview)->bytes < 1) return key::runUpToDate(*facts_.driveName);
    if (facts_.facts->carry) return key::footLeft((*facts_.preview)->files, larkspur::Formatting::bytes((*facts_.preview)->bytes));
    std::string line = Words::runToCopy((*facts_.preview)->items, (*facts_.preview)->bytes);
    if ((*facts_.preview)->albumCopies >= 1) line += ". " + key::runAlbumCopies((*facts_.preview)->albumCopies);
    return line;
}

std::optional<std::string> hub::ModelRules::needsFoot() const {
    if (const auto& missing = *facts_.missing) return key::libraryMissing(*missing);
    if (const auto& silent = *facts_.librarySilent) return key::libraryNotAnswering(*silent);
    if (isSetUp()) return std::nullopt;
    const bool unusable = *facts_.driveUse && !(*facts_.driveUse)->isUsable();
    if (!hasPhotosAccess()) return *facts_.destination && !unusable ? key::footNeedsAccess() : key::footNeedsBoth();
    return Words::footNeedsDrive(unusable);
}

bool hub::ModelRules::isSetUp() const {
    // A drive that is simply not mounted leaves the set-up alone; an unusable one does not.
    return hasPhotosAccess() && *facts_.destination && (!*facts_.driveUse || (*facts_.driveUse)->isUsable());
}

std::optional<ResumeCounts> hub::ModelRules::resumeCounts() const {
    if (*facts_.report) {
        const RunReport& report = **facts_.report;
        if (!report.stop || report.stop->is<StopReason::CatalogDamaged>() || report.plannedWithCarry() == 0)
            return std::nullopt;
        // The room check refused the run before it copied anything: a later run starts it,
        // it carries nothing on, unless an earlier run's work is carried.
        if (report.stop->is<StopReason::NotEnoughRoom>() && report.copiedWithCarry() == 0) return std::nullopt;
        return ResumeCounts{.done = report.copiedWithCarry(), .total = report.plannedWithCarry()};
    }
    if (!facts_.facts->carry || facts_.facts->carry->total < 1) return std::nullopt;
    return ResumeCounts{.done = facts_.facts->carry->files, .total = facts_.facts->carry->total};
}

std::optional<std::optional<int64_t>> hub::ModelRules::checkLookCount() const {
    if (*facts_.progress) return std::nullopt;
    const auto* report = doneReport(*facts_.check);
    if (!report || report->stopped) return std::nullopt;
    const int64_t look = lookCount(*report);
    // Present without a count: the check found nothing to look at.
    if (look < 1) return std::optional<std::optional<int64_t>>(std::in_place);
    return std::optional<std::optional<int64_t>>(std::in_place, look);
}

}  // namespace orrery
