/*
 * Compares the plain-text diagnostics report with the exact expected words. Each test starts from
 * a minimal set of facts, adds the ones it is about, and checks either the whole text or lines cut
 * out of it. The whole-text tests fix the order of the lines and the wording for facts that are
 * unset; the others cover rounding, the limit on listed history entries and a date without an ISO
 * form.
 */
#include "OrreryCore/texts/Diagnostics.h"
#include "OrreryCore/tests/WallClock.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace orrery;
using larkspur::utc;

namespace {

// Sets just three facts, so the rest of the report shows how unset facts read; tests add their own
// facts to this value.
Diagnostics::Facts bare() {
    return Diagnostics::Facts{.app = "1.4 (212)", .kernel = "6.1.0-28-amd64", .access = "allowed"};
}

// The four added seconds appear in the report as 02:00:04Z. The fixed counts all differ, so two
// numbers swapped in a history line would fail the comparison.
HistoryEntry historyEntry(int64_t copied, std::optional<StopReason> stop = std::nullopt) {
    return HistoryEntry{.date = utc(2026, 3, 1, 2, 0).adding(4),
                        .origin = NotchPlan::Origin::nightly,
                        .copied = copied,
                        .planned = 14,
                        .moved = 1,
                        .setAside = 2,
                        .waiting = 3,
                        .stop = std::move(stop),
                        .skippedCount = 4};
}

// The line of the report that starts with `label`; empty when there is none.
std::string lineOf(const std::string& text, const std::string& label) {
    // Searching for a newline plus the label keeps a match at the start of a line. The first line
    // has no newline before it, hence the separate starts_with test.
    size_t at = text.starts_with(label) ? 0 : text.find("\n" + label);
    if (at == std::string::npos) return "";
    // A match by find points at the newline, so step past it to the label.
    if (at > 0) ++at;
    // On a last line without a newline, find gives npos; the huge count that results is cut by
    // substr to the rest of the text.
    return text.substr(at, text.find('\n', at) - at);
}

// Without counts the library line is left out, while an unset drive or last backup still gets its
// line.
TEST(Diagnostics, BareFactsGiveEightLines) {
    EXPECT_EQ(Diagnostics::text(bare()),
              "Orrery diagnostics\n"
              "app 1.4 (212)\n"
              "Linux 6.1.0-28-amd64\n"
              "photos access allowed\n"
              "drive none chosen\n"
              "schedule onConnect false, timed false daily at 2 weekday 1 day 1\n"
              "last backup never\n"
              "history (newest first, 0 kept)\n");
}

TEST(Diagnostics, EveryFact) {
    Diagnostics::Facts facts = bare();
    facts.drive = DriveUse::usable();
    facts.fsType = "ext4";
    // Free space is cut to whole decimal gigabytes, so this reads 1 GB.
    facts.free = 1'500'000'000;
    facts.counts = LibraryCounts{.photos = 1200, .videos = 34, .albums = 5};
    facts.schedule = Schedule{
        .onConnect = true, .nightly = false, .hour = 21, .repeats = Schedule::Repeat::weekly, .weekday = 3, .day = 9};
    facts.lastBackup = utc(2026, 3, 1, 20, 15);
    // A stopped run prints the case name of its reason alone: neither the two sizes nor "disk /x"
    // may show up in the report.
    facts.history = {historyEntry(12), historyEntry(5, StopReason::notEnoughRoom(100, 50)), historyEntry(0, StopReason::failed("disk /x"))};
    EXPECT_EQ(Diagnostics::text(facts),
              "Orrery diagnostics\n"
              "app 1.4 (212)\n"
              "Linux 6.1.0-28-amd64\n"
              "photos access allowed\n"
              "drive usable, ext4, 1 GB free\n"
              "library 1200 photos, 34 videos, 5 albums\n"
              "schedule onConnect true, timed false weekly at 21 weekday 3 day 9\n"
              "last backup 2026-03-01T20:15:00Z\n"
              "history (newest first, 3 kept)\n"
              "  2026-03-01T02:00:04Z nightly copied 12 of 14, moved 1, set aside 2, waiting 3, skipped 4, finished\n"
              "  2026-03-01T02:00:04Z nightly copied 5 of 14, moved 1, set aside 2, waiting 3, skipped 4, "
              "notEnoughRoom\n"
              "  2026-03-01T02:00:04Z nightly copied 0 of 14, moved 1, set aside 2, waiting 3, skipped 4, failed\n");
}

// File system and free space are printed even when no drive is chosen. Sizes are cut toward zero:
// 999'999'999 gives 0 and -1'500'000'000 gives -1, not -2. In the last row the refusal says
// "format other" while the file system after it is still named.
TEST(Diagnostics, DriveLineJudgesEachPartAlone) {
    struct Row {
        std::optional<DriveUse> drive;
        std::optional<std::string> fsType;
        std::optional<int64_t> free;
        const char* expected;
    };
    const Row rows[] = {
        {std::nullopt, "apfs", std::nullopt, "drive none chosen, apfs"},
        {std::nullopt, std::nullopt, 999'999'999, "drive none chosen, 0 GB free"},
        {DriveUse::usable(), std::nullopt, 1'500'000'000, "drive usable, 1 GB free"},
        {DriveUse::usable(), std::nullopt, -1'500'000'000, "drive usable, -1 GB free"},
        {DriveUse::unusable(DriveUse::Reason::format("exfat")), "exfat", 0,
         "drive refused: format other, exfat, 0 GB free"},
    };
    for (const Row& row : rows) {
        Diagnostics::Facts facts = bare();
        facts.drive = row.drive;
        facts.fsType = row.fsType;
        facts.free = row.free;
        EXPECT_EQ(lineOf(Diagnostics::text(facts), "drive "), row.expected);
    }
}

TEST(Diagnostics, HistoryListsTheFirstTwentyAndCountsAll) {
    Diagnostics::Facts facts = bare();
    // Copied runs from 100 to 124, so each entry can be told apart: the twenty listed must be 100
    // to 119.
    for (int64_t i = 0; i < 25; ++i) facts.history.push_back(historyEntry(100 + i));
    const std::string text = Diagnostics::text(facts);
    EXPECT_EQ(lineOf(text, "history"), "history (newest first, 25 kept)");
    // Six is the length of "kept)" and its newline, so the entries start right after the heading
    // line.
    const std::string entries = text.substr(text.find("kept)\n") + 6);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), '\n'), 20);
    EXPECT_TRUE(entries.starts_with("  2026-03-01T02:00:04Z nightly copied 100 of 14"));
    EXPECT_NE(entries.find("copied 119 of"), std::string::npos);
    EXPECT_EQ(entries.find("copied 120 of"), std::string::npos);
    EXPECT_TRUE(text.ends_with("finished\n"));
}

TEST(Diagnostics, DateOutsideTheIsoRangeStillWritesAReport) {
    Diagnostics::Facts facts = bare();
    // 1e18 seconds lies far beyond the four-digit years of an ISO date, so the report falls back
    // to the number itself.
    facts.lastBackup = larkspur::Date{1e18};
    EXPECT_EQ(lineOf(Diagnostics::text(facts), "last backup"), "last backup 1e+18");
}

}  // namespace
