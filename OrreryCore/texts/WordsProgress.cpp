/*
 * Turns the figures and outcomes of a backup run into display texts by choosing a function in key
 * and handing it the values. Numbers are prepared first: byte counts go through the shared
 * formatter and time estimates through rounded. The summary is built by two helpers that append to
 * one vector, so their call order is the order of the lines. Stop and skip reasons are variants,
 * resolved by one lambda for each alternative. Nothing is kept between calls.
 */
#include "OrreryCore/texts/WordsProgress.h"

#include "OrreryCore/Joined.h"
#include "OrreryCore/Overloaded.h"
#include "OrreryCore/texts/WordsKey.h"

#include "LarkspurKit/Formatting.h"

#include <algorithm>
#include <cmath>
#include <variant>

namespace orrery::Words {

namespace {

using larkspur::Formatting::bytes;

// A count rounded half away from zero. Beyond any real estimate the count stops here, so
// the conversion to an integer is always defined.
constexpr double largestCount = 1e15;

// The cap comes before the cast, since converting a double beyond the int64_t range is undefined:
// 2.5 gives 3, and 1e20 gives 1e15. A NaN would pass through std::min, so timeLeft turns it away
// first.
int64_t rounded(double value) { return static_cast<int64_t>(std::round(std::min(value, largestCount))); }

// The lines about what the run did to files and folders on the drive.
void fileLines(const RunReport& r, std::string_view drive, std::vector<std::string>& lines) {
    // A zero count adds no line, so a run that changed nothing leaves the vector as it was.
    if (r.updated > 0) lines.push_back(key::doneUpdated(r.updated));
    if (r.moved > 0) lines.push_back(key::doneMoved(r.moved));
    if (r.removed > 0) lines.push_back(key::doneRemoved(r.removed));
    if (r.setAside > 0) lines.push_back(key::doneSetAside(r.setAside));
    if (r.missing > 0) lines.push_back(key::doneMissing(r.missing));
    if (r.heldBack > 0) lines.push_back(key::doneHeldBack(r.heldBack));
    if (r.putBack > 0) lines.push_back(key::donePutBack(r.putBack, drive));
    if (r.missingHeld > 0) lines.push_back(key::doneMissingHeld(r.missingHeld, drive));
}

// The lines about the record and the drive as a whole.
void recordLines(const RunReport& r, std::string_view drive, std::vector<std::string>& lines) {
    // All conflicts share one line, separated by commas, unlike the counts around it.
    if (!r.conflicts.empty()) lines.push_back(key::doneConflicts(joined(r.conflicts, ", ")));
    if (r.keptDetails > 0) lines.push_back(key::doneKeptDetails(r.keptDetails));
    if (r.keptFolders > 0) lines.push_back(key::doneKeptFolders(r.keptFolders));
    if (r.startedFresh) lines.push_back(key::doneStartedFresh());
    // Found on the drive is news only when the run meant to copy something.
    if (r.alreadyThere > 0 && r.planned > 0) lines.push_back(key::doneAlreadyThere(r.alreadyThere, drive));
    if (r.startupDiskLow) lines.push_back(key::progressStartupLow());
}

}  // namespace

std::string progressPhase(RunProgress::Phase phase) {
    switch (phase) {
        case RunProgress::Phase::looking: return key::progressLooking();
        case RunProgress::Phase::copying: return key::progressCopying();
        case RunProgress::Phase::finishing: return key::progressFinishing();
    }
    // Reached only by a value outside the enumerators. Without a default case, a compiler that
    // checks enum switches can report a phase added later.
    return key::progressLooking();
}

std::string progressSize(int64_t done, int64_t total, bool known) {
    const std::string doneText = bytes(done);
    const std::string totalText = bytes(total);
    return known ? key::progressSize(doneText, totalText) : key::progressSizeAbout(doneText, totalText);
}

std::optional<std::string> timeLeft(std::optional<double> seconds) {
    // The empty case must be tested before the value is read.
    if (!seconds || !std::isfinite(*seconds)) return std::nullopt;
    const double s = *seconds;
    if (s < 60) return key::progressLeftUnderMinute();
    // The limit is tested on the rounded minutes, so "60 minutes" never appears: 3569 s gives 59
    // minutes, while 3570 s rounds to 60 and falls through to 1 hour.
    const int64_t minutes = rounded(s / 60);
    if (minutes <= 59) return key::progressLeftMinutes(minutes);
    // Hours are rounded from the seconds, not from the minutes, so the value is rounded once: 5400
    // s is 1.5 and gives 2.
    return key::progressLeftHours(rounded(s / 3600));
}

std::vector<std::string> doneLines(const RunReport& report, std::string_view drive) {
    std::vector<std::string> lines;
    fileLines(report, drive, lines);
    recordLines(report, drive, lines);
    return lines;
}

std::string stopLine(const StopReason& reason, std::string_view drive) {
    // There is no catch-all lambda, so a new alternative in the variant fails to compile until it
    // has its sentence here.
    return std::visit(Overloaded{
                          [drive](const StopReason::NotEnoughRoom& r) {
                              // The room needed comes before the drive's name and the free room
                              // after it; both sizes are formatted texts, so a swap would still
                              // compile.
                              return key::stopRoom(bytes(r.need), drive, bytes(r.free));
                          },
                          [](const StopReason::Failed&) { return key::stopFailed(); },
                          [](const StopReason::User&) { return key::stopUser(); },
                          [drive](const StopReason::DriveFull&) { return key::stopDriveFull(drive); },
                          [drive](const StopReason::DriveLeft&) { return key::stopDriveLeft(drive); },
                          [drive](const StopReason::Ejected&) { return key::stopEjected(drive); },
                          [](const StopReason::Offline&) { return key::stopOffline(); },
                          [](const StopReason::CatalogDamaged&) { return key::stopCatalogDamaged(); },
                          [drive](const StopReason::OtherLibrary&) { return key::stopOtherLibrary(drive); },
                      },
                      reason.value);
}

std::string skipReason(const BackupRunTypes::Skip::Reason& reason) {
    using Reason = BackupRunTypes::Skip::Reason;
    // As in stopLine, each alternative needs its own lambda.
    return std::visit(Overloaded{
                          [](const Reason::GoneFromPhotos&) { return key::skipGone(); },
                          [](const Reason::ReadBack&) { return key::skipReadBack(); },
                          [](const Reason::DriveRefused&) { return key::skipDriveRefused(); },
                          [](const Reason::Failed&) { return key::skipFailed(); },
                      },
                      reason.value);
}

}  // namespace orrery::Words
