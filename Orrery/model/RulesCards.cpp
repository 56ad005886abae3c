#include "Orrery/model/ModelRules.h"

#include "Orrery/model/FilesRun.h"

#include "OrreryCore/Saturating.h"
#include "OrreryCore/texts/WordsHero.h"
#include "OrreryCore/texts/WordsHistory.h"
#include "OrreryCore/texts/WordsKey.h"
#include "OrreryCore/texts/WordsProgress.h"

#include "LarkspurKit/Formatting.h"

#include <algorithm>
#include <iterator>

// The lines of the Photos, drive and files cards and the warnings of the cards column,
// computed from the published fields at every call.

namespace orrery {

namespace {

namespace key = Words::key;
using Lines = std::vector<std::string>;

// What the running backup adds to the Photos card: downloads from the cloud and a full
// startup disk.
void addProgressLines(Lines& lines, const RunProgress& progress) {
    if (progress.downloading > 0) lines.push_back(key::cardGettingICloud());
    if (progress.downloaded > 0) lines.push_back(key::cardDownloaded(progress.downloaded));
    if (progress.startupDiskLow) lines.push_back(key::progressStartupLow());
}

const DriveUse::Reason* refusal(const std::optional<DriveUse>& use) {
    if (!use) return nullptr;
    const auto* unusable = std::get_if<DriveUse::Unusable>(&use->value);
    return unusable ? &unusable->reason : nullptr;
}

// The first line of the files card, from the summed report of the last files run.
std::string filesFirstLine(const std::optional<FilesReport>& report, bool someSourceRead) {
    if (!report) return key::filesNotYet();
    if (report->copied >= 1) return key::countAdded(report->copied);
    // A run in which every ticked source was refused lists nothing and sums to zeros: that
    // is not a backup that found everything in place.
    if (!report->stop && report->waiting == 0 && report->skipped.empty() && someSourceRead)
        return key::filesUpToDate();
    if (!report->skipped.empty())
        return key::footSkipped(static_cast<int64_t>(report->skipped.size()));
    return key::filesNotYet();
}

// One line for each refused source, in the order the files run takes them: a ticked one
// the system would not let us read, or one whose tick was refused for holding the backup
// folder.
Lines refusedLines(const std::set<std::string>& refused, const std::set<std::string>& ticked) {
    Lines lines;
    for (const char* name : hub::FilesRun::sourceNames) {
        if (!refused.contains(name)) continue;
        const std::string shown = Words::fileSourceName(name);
        lines.push_back(ticked.contains(name) ? key::filesRefused(shown) : key::filesHoldsBackup(shown));
    }
    return lines;
}

// The count of files the finished check asks the user to look at; 0 for none, and while
// no check has finished or the finished one stopped.
int64_t checkLook(const std::optional<Check>& check) {
    const auto* done = check ? std::get_if<Check::Done>(&check->value) : nullptr;
    if (!done || done->report.stopped) return 0;
    return static_cast<int64_t>(done->report.missing.size() + done->report.changed.size());
}

}  // namespace

std::vector<std::string> hub::ModelRules::photosCardLines() const {
    switch (*facts_.access) {
        case Access::allowed:
        case Access::limited: break;
        case Access::denied: return {key::accessOff(), key::accessDeniedLine()};
        case Access::restricted: return {key::accessOff(), key::accessRestrictedLine()};
        case Access::notAsked:
            return {key::accessNoneYet(), key::accessPromiseRead(), key::accessPromiseChecked(),
                    key::accessPromiseFiles()};
    }
    if (const auto& missing = *facts_.missing; missing && !*facts_.progress) {
        if (auto holds = missingHolds()) return {key::libraryMissing(*missing), std::move(*holds), key::libraryMissingLine()};
        return {key::libraryMissing(*missing), key::libraryMissingLine()};
    }
    const auto& counts = *facts_.counts;
    if (!counts) return {};
    Lines lines;
    if (*facts_.access == Access::limited) {
        lines = {key::countPhotos(counts->photos), key::accessLimited(Saturating::add(counts->photos, counts->videos))};
    } else {
        lines = {key::countPhotos(counts->photos), key::countVideos(counts->videos), key::countAlbums(counts->albums)};
    }
    if (*facts_.progress) addProgressLines(lines, **facts_.progress);
    return lines;
}

std::optional<std::string> hub::ModelRules::missingHolds() const {
    if (!*facts_.missing || !*facts_.missingItems) return std::nullopt;
    const int64_t items = **facts_.missingItems;
    if (const auto& found = *facts_.missingFound) return key::libraryHoldsAgainst(items, *found);
    return key::libraryHolds(items);
}

std::vector<std::string> hub::ModelRules::driveCardLines() const {
    if (!*facts_.destination) return {key::driveNoneYet(), key::driveHint()};
    if (const auto* reason = refusal(*facts_.driveUse)) return {*facts_.driveName, Words::driveRefusal(*reason)};
    if (!*facts_.driveUse) {
        if (*facts_.driveQuiet == DriveQuiet::reading) return {*facts_.driveName, key::cardReading()};
        if (*facts_.driveQuiet == DriveQuiet::notAnswering) return {*facts_.driveName, key::cardNotAnswering()};
        if (const auto& there = *facts_.driveThere) {
            if (there->kind == DriveThere::Kind::recordUnreadable)
                return {*facts_.driveName, key::cardRecordUnreadable(there->why)};
            return {*facts_.driveName, key::cardFolderMissing()};
        }
        return {*facts_.driveName, key::cardNotConnected()};
    }
    Lines lines{*facts_.driveName};
    if (*facts_.folderLine) lines.push_back(**facts_.folderLine);
    if (*facts_.driveFree) lines.push_back(key::cardFree(larkspur::Formatting::bytes(**facts_.driveFree)));
    std::ranges::move(roomLine(), std::back_inserter(lines));
    if (*facts_.sameDisk) lines.push_back(key::driveSameDisk());
    return lines;
}

std::optional<RoomLine> hub::ModelRules::room() const {
    // The last computed preview stays while a new one is being computed, so the verdict
    // does not flicker.
    return RoomLine::make(*facts_.driveFree, facts_.backupBytes->value_or(0),
                          *facts_.lastPlan ? std::optional((*facts_.lastPlan)->bytes) : std::nullopt,
                          *facts_.lastPlan ? (*facts_.lastPlan)->files : 0, *facts_.driveUnit, (**facts_.settings).floor);
}

std::vector<std::string> hub::ModelRules::roomLine() const {
    const auto verdict = room();
    if (!verdict) return {};
    Lines lines{Words::driveRoom(*verdict, *facts_.driveName)};
    // The room a run needs counts the runs' reserve: without a word, a small backup would
    // seem to need far more than it copies.
    if (const int64_t reserve = (**facts_.settings).floor; std::holds_alternative<RoomLine::RestNeeds>(verdict->value) && reserve > 0)
        lines.push_back(key::driveRoomReserve(larkspur::Formatting::bytes(reserve)));
    return lines;
}

std::set<std::string> hub::ModelRules::cardWarnings() const {
    std::set<std::string> warnings;
    if (const Access access = *facts_.access; access == Access::denied || access == Access::restricted)
        warnings.insert(key::accessOff());
    if (const auto* reason = refusal(*facts_.driveUse)) warnings.insert(Words::driveRefusal(*reason));
    if (*facts_.sameDisk) warnings.insert(key::driveSameDisk());
    if (const auto verdict = room(); verdict && verdict->isShort())
        warnings.insert(Words::driveRoom(*verdict, *facts_.driveName));
    if (*facts_.progress && (*facts_.progress)->startupDiskLow) warnings.insert(key::progressStartupLow());
    if (const int64_t look = checkLook(*facts_.check); look >= 1) warnings.insert(key::checkNeedsLook(look));
    if (const auto& last = *facts_.lastCheck; last && last->look >= 1) {
        if (auto line = lastCheckLine()) warnings.insert(std::move(*line));
    }
    if (*facts_.report && !*facts_.progress) {
        if ((*facts_.report)->heldBack > 0) warnings.insert(key::doneHeldBack((*facts_.report)->heldBack));
        if ((*facts_.report)->missingHeld >= 1) warnings.insert(key::doneMissingHeld((*facts_.report)->missingHeld, *facts_.driveName));
    }
    return warnings;
}

std::vector<std::string> hub::ModelRules::filesCardLines() const {
    const std::set<std::string>& ticked = *facts_.fileSources;
    const std::set<std::string>& refused = *facts_.filesRefused;
    const std::optional<FilesReport>& report = *facts_.filesReport;
    if (ticked.empty()) return {key::filesIntro()};
    if (*facts_.filesRunning) return {key::filesCopying()};
    const bool someSourceRead = std::ranges::any_of(ticked, [&](const std::string& name) { return !refused.contains(name); });
    Lines lines{filesFirstLine(report, someSourceRead)};
    if (report && report->waiting >= 1) lines.push_back(key::filesWaiting(report->waiting));
    if (report && report->gone >= 1) lines.push_back(key::filesGone(report->gone));
    std::ranges::move(refusedLines(refused, ticked), std::back_inserter(lines));
    return lines;
}

std::set<std::string> hub::ModelRules::refusedFilesLine() const {
    Lines lines = refusedLines(*facts_.filesRefused, *facts_.fileSources);
    return {std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end())};
}

}  // namespace orrery
