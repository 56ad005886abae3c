/*
 * Checks the English of the history rows, the notices and the names of file sources. The first
 * test compares single texts with the sentences expected. The second covers historyDetails, which
 * joins several facts about one run into a line, so it builds whole entries through runEntry.
 */
#include "OrreryCore/texts/WordsHistory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Words = orrery::Words;
using orrery::HistoryEntry;
using orrery::StopReason;
using Kind = orrery::Notice::Kind;
using Origin = orrery::NotchPlan::Origin;
using SkipReason = orrery::BackupRunTypes::Skip::Reason;

namespace {

struct HistoryCase {
    std::string text;
    std::string english;
};

// Four neighbouring parameters share one type, so the compiler won't catch a swap: the order is
// copied, moved, set aside, waiting. The drive is fixed because a stop such as driveFull puts its
// name into the details.
HistoryEntry runEntry(int64_t copied, int64_t moved, int64_t setAside, int64_t waiting, std::optional<StopReason> stop,
                   int64_t skippedCount) {
    // Fields of HistoryEntry that aren't named here keep their defaults. The named ones must stay
    // in the order the type declares them, or the code won't compile.
    return {.drive = "Photos Disk",
            .copied = copied,
            .moved = moved,
            .setAside = setAside,
            .waiting = waiting,
            .stop = std::move(stop),
            .skippedCount = skippedCount};
}

TEST(WordsHistory, RowsNoticesAndSourcesPickTheirKeys) {
    // The detail inside a failure, such as EIO or "timed out", doesn't reach the text. A title and
    // its body come from two functions, so each kind of notice has a row for both. Kind::room
    // takes the name, the bytes needed and then the bytes free: 1'110'000'000 and 25'500'000 read
    // as 1.11 GB and 25.5 MB. The last row shows that Pictures comes back as Documents, not as
    // itself.
    const std::vector<HistoryCase> cases = {
        {Words::historyOrigin(Origin::manual), "By hand"},
        {Words::historyOrigin(Origin::nightly), "Nightly"},
        {Words::historyOrigin(Origin::connected), "Drive connected"},
        {Words::historyStop(StopReason::notEnoughRoom(9, 1), "Photos Disk"), "Not enough room on Photos Disk"},
        {Words::historyStop(StopReason::failed("EIO"), "Photos Disk"), "Stopped by an error"},
        {Words::historyStop(StopReason::user(), "Photos Disk"), "Stopped"},
        {Words::historyStop(StopReason::driveFull(), "Photos Disk"), "Photos Disk was full"},
        {Words::historyStop(StopReason::driveLeft(), "Photos Disk"), "Photos Disk was disconnected"},
        {Words::historyStop(StopReason::ejected(), "Photos Disk"), "Stopped by Eject"},
        {Words::historyStop(StopReason::offline(), "Photos Disk"), "Offline too long"},
        {Words::historyStop(StopReason::catalogDamaged(), "Photos Disk"), "Its record couldn't be read"},
        {Words::historySkippedRow("IMG_0001.HEIC", SkipReason::readBack()),
         "IMG_0001.HEIC: The copy didn't read back the same"},
        {Words::historySkippedRow("IMG_0002.MOV", SkipReason::failed("timed out")),
         "IMG_0002.MOV: Photos couldn't hand it over"},
        {Words::noticeTitle(Kind::stale(7)), "No backup in 7 days"},
        {Words::noticeBody(Kind::stale(7)), "Connect your drive, or open Orrery and click Back Up Now."},
        {Words::noticeTitle(Kind::look(3)), "3 couldn't be copied"},
        {Words::noticeBody(Kind::look(3)), "Open Orrery to see which, in History."},
        {Words::noticeTitle(Kind::checkLook(2)), "2 files need a look"},
        {Words::noticeBody(Kind::checkLook(2)), "Open Orrery to see the check's findings."},
        {Words::noticeTitle(Kind::full("Photos Disk")), "Photos Disk is full"},
        {Words::noticeBody(Kind::full("Photos Disk")),
         "Free some room on it, or pick a bigger drive. The next backup picks up from here."},
        {Words::noticeTitle(Kind::room("small", 1'110'000'000, 25'500'000)), "Not enough room on small"},
        {Words::noticeBody(Kind::room("small", 1'110'000'000, 25'500'000)),
         "This backup needs 1.11 GB, and small has 25.5 MB free. The next backup checks the room again."},
        {Words::fileSourceName("iCloud Drive"), "iCloud Drive"},
        {Words::fileSourceName("Desktop"), "Desktop"},
        {Words::fileSourceName("Documents"), "Documents"},
        {Words::fileSourceName("Pictures"), "Documents"},
    };
    for (const HistoryCase& c : cases) EXPECT_EQ(c.text, c.english);
}

TEST(WordsHistory, DetailsJoinWhatTheRunDid) {
    // The parts stand in a fixed order: added, tidied, set aside, waiting, stop. A count of 0
    // drops out together with its separator, so 12, 3, 0, 0 and a full drive leave three parts and
    // two middle dots. A count of 1 takes the singular, as in "Added 1 file". A run with nothing
    // to tell gives an empty string.
    const std::vector<HistoryCase> cases = {
        {Words::historyDetails(runEntry(12, 3, 0, 0, StopReason::driveFull(), 0)),
         "Added 12 files \u00B7 Tidied 3 files \u00B7 Photos Disk was full"},
        {Words::historyDetails(runEntry(1, 2, 3, 4, std::nullopt, 0)),
         "Added 1 file \u00B7 Tidied 2 files \u00B7 3 set aside \u00B7 4 are waiting for the cloud"},
        // The skipped count stands only alone: not beside other parts, nor beside a stop.
        {Words::historyDetails(runEntry(0, 0, 0, 0, std::nullopt, 2)), "2 couldn't be copied"},
        {Words::historyDetails(runEntry(5, 0, 0, 0, std::nullopt, 2)), "Added 5 files"},
        {Words::historyDetails(runEntry(0, 0, 0, 0, StopReason::user(), 2)), "Stopped"},
        {Words::historyDetails(runEntry(0, 0, 0, 0, std::nullopt, 0)), ""},
    };
    for (const HistoryCase& c : cases) EXPECT_EQ(c.text, c.english);
}

}  // namespace
