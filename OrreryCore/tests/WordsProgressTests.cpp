/*
 * Checks the texts shown while a backup runs and once it has ended. The first test pairs single
 * texts with their sentences, and the second tries durations on both sides of each point where the
 * wording changes. The third hands whole RunReports to doneLines and compares the returned lists,
 * so the order of the lines is tested along with their words.
 */
#include "OrreryCore/texts/WordsProgress.h"

#include "OrreryCore/texts/Words.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace Words = orrery::Words;
using orrery::RunProgress;
using orrery::RunReport;
using orrery::StopReason;
using SkipReason = orrery::BackupRunTypes::Skip::Reason;

namespace {

struct ProgressCase {
    std::string text;
    std::string english;
};

TEST(WordsProgress, PhasesSizesStopsAndSkipsPickTheirKeys) {
    // With false as its last argument progressSize opens with "About". An empty failure message
    // gives the same sentence as one with a path in it, and the error text inside a failed skip is
    // left out too.
    const std::vector<ProgressCase> cases = {
        {Words::progressPhase(RunProgress::Phase::looking), "Looking at your library"},
        {Words::progressPhase(RunProgress::Phase::copying), "Copying"},
        {Words::progressPhase(RunProgress::Phase::finishing), "Finishing"},
        {Words::progressSize(1'500'000, 3'000'000'000, true), "1.5 MB of 3 GB"},
        {Words::progressSize(0, 3'000'000'000, false), "About 0 KB of 3 GB"},
        {Words::stopLine(StopReason::notEnoughRoom(3'000'000'000, 1'500'000'000), "Photos Disk"),
         "This backup needs 3 GB, and Photos Disk has 1.5 GB free. The next backup checks the room again."},
        // A failure's message may name paths; the user reads one sentence whatever it says.
        // A failure that may come again promises no pick-up (a lock that is a link, a record
        // the drive will not take), only another try.
        {Words::stopLine(StopReason::failed("EIO at /media/x"), "Photos Disk"),
         "The backup stopped because of an error. The next backup tries again."},
        {Words::stopLine(StopReason::failed(""), "Photos Disk"),
         "The backup stopped because of an error. The next backup tries again."},
        {Words::stopLine(StopReason::user(), "Photos Disk"), "Stopped. The next backup picks up from here."},
        {Words::stopLine(StopReason::driveFull(), "Photos Disk"),
         "Photos Disk is full. Free some room on it, or pick a bigger drive. The next backup picks up from here."},
        {Words::stopLine(StopReason::driveLeft(), "Photos Disk"),
         "Photos Disk was disconnected. Plug it back in and the next backup carries on."},
        {Words::stopLine(StopReason::ejected(), "Photos Disk"),
         "Stopped because you pressed Eject on Photos Disk. The next backup picks up from here."},
        {Words::stopLine(StopReason::offline(), "Photos Disk"),
         "Your computer stayed offline. The next backup picks up from here."},
        {Words::stopLine(StopReason::catalogDamaged(), "Photos Disk"),
         "Orrery can't read its record of this backup on your computer. Nothing on the drive was changed. Choose "
         "the folder again to start a new record."},
        {Words::skipReason(SkipReason::goneFromPhotos()), "No longer in Photos"},
        {Words::skipReason(SkipReason::readBack()), "The copy didn't read back the same"},
        {Words::skipReason(SkipReason::driveRefused()), "The drive wouldn't take it"},
        {Words::skipReason(SkipReason::failed("PHPhotosErrorDomain 3164")), "Photos couldn't hand it over"},
    };
    for (const ProgressCase& c : cases) EXPECT_EQ(c.text, c.english);
}

TEST(WordsProgress, TimeLeftRoundsToMinutesThenHours) {
    // Must run before the first call of timeLeft, which comes in the loop and not while the table
    // is built.
    Words::installCounts();  // the huge count is grouped
    // A row without seconds stands for a run that has no estimate yet. A row without english
    // demands nullopt from timeLeft, so an empty string would fail.
    struct Left {
        std::optional<double> seconds;
        std::optional<std::string> english;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Minutes are rounded before the unit is chosen: 3'569 seconds are 59.48 minutes and give 59,
    // while 3'570 are 59.5 and become an hour. Hours are rounded from the seconds, not from the
    // rounded minutes: 5'399 seconds would round to 90 minutes and then to 2 hours, yet the answer
    // is 1. Below 60 seconds nothing is rounded up, so 59.9 stays under a minute.
    const std::vector<Left> cases = {
        {std::nullopt, std::nullopt},
        {-5, "Under a minute left"},
        {59.9, "Under a minute left"},
        {60, "About 1 minute left"},
        {89.9, "About 1 minute left"},
        {90, "About 2 minutes left"},  // halves away from zero
        {3'569, "About 59 minutes left"},
        // 59.5 minutes round to 60, which is said in hours.
        {3'570, "About 1 hour left"},
        {5'399, "About 1 hour left"},
        {5'400, "About 2 hours left"},
        // Not a number of seconds is no estimate; a huge one stops short of overflowing.
        {nan, std::nullopt},
        {infinity, std::nullopt},
        {-infinity, std::nullopt},
        {1e300, "About 1,000,000,000,000,000 hours left"},
    };
    // The -1 only labels a row without seconds in the failure message; timeLeft gets the optional
    // itself.
    for (const Left& c : cases) EXPECT_EQ(Words::timeLeft(c.seconds), c.english) << c.seconds.value_or(-1);
}

TEST(WordsProgress, DoneLinesFollowTheirOrder) {
    // Each count equals the place of its line in the list below, counted from 1: updated is 1,
    // moved is 2, alreadyThere is 13. A line that reads the wrong field or stands in the wrong
    // place therefore shows at once. planned is outside this scheme; it has to be above 0 for the
    // alreadyThere line to appear.
    const RunReport everything{
        .planned = 5,
        .updated = 1,
        .alreadyThere = 13,
        .heldBack = 6,
        .putBack = 7,
        .missingHeld = 8,
        .startedFresh = true,
        .conflicts = {"README.txt", "manifest.csv"},
        .moved = 2,
        .setAside = 4,
        .removed = 3,
        .missing = 5,
        .keptDetails = 10,
        .keptFolders = 11,
        .startupDiskLow = true,
    };
    // The order here is not that of the report's fields: moved comes second, although it is
    // declared after startedFresh. The updated line, with its count of 1, also covers the
    // singular.
    const std::vector<std::string> expected = {
        "1 file replaces an older edit.",
        "2 files moved to new folders.",
        "3 files moved to the Removed folder.",
        "4 older files stay on the drive. Export Photo Details marks them Set aside.",
        "5 files were missing from the drive. Check My Backup lists them.",
        "6 files of photos no longer in Photos stay where they are, because that's more than usual to move at "
        "once.",
        "Put back 7 files that were missing from Photos Disk.",
        "8 files are missing from Photos Disk. That's more than usual, so they weren't copied again.",
        "Changed on the drive, so left as they are: README.txt, manifest.csv.",
        "10 Photo details.csv files you changed stay where they are. The details are in Backup info now.",
        "11 old month folders stay, because they hold files Orrery didn't make.",
        "The record on the drive was for another library, so this computer started its own.",
        "13 photos and videos were already on Photos Disk.",
        "Your computer has under 5 GB free, so photos that are only in the cloud wait for the next backup.",
    };
    EXPECT_EQ(Words::doneLines(everything, "Photos Disk"), expected);

    EXPECT_TRUE(Words::doneLines(RunReport{}, "Photos Disk").empty());
    // Found on the drive is said only when the run planned copies.
    EXPECT_TRUE(Words::doneLines(RunReport{.planned = 0, .alreadyThere = 10}, "Photos Disk").empty());
    // These are the two lines raised by flags and not by counts or names. They must appear without
    // the others and keep their order. A line added to expected before them shifts both indexes.
    EXPECT_EQ(Words::doneLines(RunReport{.startedFresh = true, .startupDiskLow = true}, "Photos Disk"),
              (std::vector<std::string>{expected[11], expected[13]}));
}

}  // namespace
