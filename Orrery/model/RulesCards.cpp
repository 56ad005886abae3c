#include "Orrery/model/ModelRules.h"

#include "Orrery/model/BackupModel.h"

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
    switch (library_.access()) {
        case Access::allowed:
        case Access::limited: break;
        case Access::denied: return {key::accessOff(), key::accessDeniedLine()};
        case Access::restricted: return {key::accessOff(), key::accessRestrictedLine()};
        case Access::notAsked:
            return {key::accessNoneYet(), key::accessPromiseRead(), key::accessPromiseChecked(),
                    key::accessPromiseFiles()};
    }
    if (const auto& missing = library_.missing(); missing && !photos_.progress())
        return {key::libraryMissing(*missing), key::libraryMissingLine()};
    const auto& counts = library_.counts();
    if (!counts) return {};
    Lines lines;
    if (library_.access() == Access::limited) {
        lines = {key::countPhotos(counts->photos), key::accessLimited(Saturating::add(counts->photos, counts->videos))};
    } else {
        lines = {key::countPhotos(counts->photos), key::countVideos(counts->videos), key::countAlbums(counts->albums)};
    }
    if (photos_.progress()) addProgressLines(lines, *photos_.progress());
    return lines;
}

std::vector<std::string> hub::ModelRules::driveCardLines() const {
    if (!drive_.destination()) return {key::driveNoneYet(), key::driveHint()};
    if (const auto* reason = refusal(drive_.driveUse())) return {drive_.driveName(), Words::driveRefusal(*reason)};
    if (!drive_.driveUse()) return {drive_.driveName(), key::cardNotConnected()};
    Lines lines{drive_.driveName()};
    if (drive_.folderLine()) lines.push_back(*drive_.folderLine());
    if (drive_.driveFree()) lines.push_back(key::cardFree(larkspur::Formatting::bytes(*drive_.driveFree())));
    std::ranges::move(roomLine(), std::back_inserter(lines));
    if (drive_.sameDisk()) lines.push_back(key::driveSameDisk());
    return lines;
}

std::optional<RoomLine> hub::ModelRules::room() const {
    // The last computed preview stays while a new one is being computed, so the verdict
    // does not flicker.
    return RoomLine::make(drive_.driveFree(), drive_.backupBytes().value_or(0),
                          photos_.lastPlan() ? std::optional(photos_.lastPlan()->bytes) : std::nullopt,
                          photos_.lastPlan() ? photos_.lastPlan()->files : 0, drive_.driveUnit(), photos_.settings().floor);
}

std::vector<std::string> hub::ModelRules::roomLine() const {
    const auto verdict = room();
    if (!verdict) return {};
    Lines lines{Words::driveRoom(*verdict, drive_.driveName())};
    // The room a run needs counts the runs' reserve: without a word, a small backup would
    // seem to need far more than it copies.
    if (const int64_t reserve = photos_.settings().floor; std::holds_alternative<RoomLine::RestNeeds>(verdict->value) && reserve > 0)
        lines.push_back(key::driveRoomReserve(larkspur::Formatting::bytes(reserve)));
    return lines;
}

std::set<std::string> hub::ModelRules::cardWarnings() const {
    std::set<std::string> warnings;
    if (const Access access = library_.access(); access == Access::denied || access == Access::restricted)
        warnings.insert(key::accessOff());
    if (const auto* reason = refusal(drive_.driveUse())) warnings.insert(Words::driveRefusal(*reason));
    if (drive_.sameDisk()) warnings.insert(key::driveSameDisk());
    if (const auto verdict = room(); verdict && verdict->isShort())
        warnings.insert(Words::driveRoom(*verdict, drive_.driveName()));
    if (photos_.progress() && photos_.progress()->startupDiskLow) warnings.insert(key::progressStartupLow());
    if (const int64_t look = checkLook(checking_.check()); look >= 1) warnings.insert(key::checkNeedsLook(look));
    if (const auto& last = checking_.lastCheck(); last && last->look >= 1) {
        if (auto line = lastCheckLine()) warnings.insert(std::move(*line));
    }
    if (photos_.report() && !photos_.progress()) {
        if (photos_.report()->heldBack > 0) warnings.insert(key::doneHeldBack(photos_.report()->heldBack));
        if (photos_.report()->missingHeld >= 1) warnings.insert(key::doneMissingHeld(photos_.report()->missingHeld, drive_.driveName()));
    }
    return warnings;
}

std::vector<std::string> hub::ModelRules::filesCardLines() const {
    const std::set<std::string>& ticked = files_.fileSources();
    const std::set<std::string>& refused = files_.filesRefused();
    const std::optional<FilesReport>& report = files_.filesReport();
    if (ticked.empty()) return {key::filesIntro()};
    if (files_.filesRunning()) return {key::filesCopying()};
    const bool someSourceRead = std::ranges::any_of(ticked, [&](const std::string& name) { return !refused.contains(name); });
    Lines lines{filesFirstLine(report, someSourceRead)};
    if (report && report->waiting >= 1) lines.push_back(key::filesWaiting(report->waiting));
    if (report && report->gone >= 1) lines.push_back(key::filesGone(report->gone));
    std::ranges::move(refusedLines(refused, ticked), std::back_inserter(lines));
    return lines;
}

std::set<std::string> hub::ModelRules::refusedFilesLine() const {
    Lines lines = refusedLines(files_.filesRefused(), files_.fileSources());
    return {std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end())};
}

}  // namespace orrery
