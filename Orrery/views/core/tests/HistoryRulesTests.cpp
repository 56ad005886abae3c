/*
 * Checks how backup history becomes what a list shows: runs grouped under day titles, the face of
 * a single row, and the line that sums the runs up. The current time, the calendar and the locale
 * are passed in where they matter, so expected titles and times can be fixed strings. Groups
 * follow the order of the entries as given, and a new one starts when the day changes from one
 * entry to the next. A row keeps the stored names of skipped files apart from their full count,
 * which may be larger.
 */
#include "Orrery/views/core/HistoryRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orrery::views {
namespace {

using larkspur::Date;
using Reason = BackupRunTypes::Skip::Reason;

// Paris, where midnight falls an hour before it does in UTC.
const Calendar paris{.timeZone = "Europe/Paris"};
// 2025-12-15 11:00 in Paris.
const Date now = Date::fromUnix(1'765'792'800);

// The grouping tests look at the date and read the id back; one copied file is enough to fill the
// entry.
HistoryEntry ended(Date date, std::string id) { return HistoryEntry{.id = std::move(id), .date = date, .copied = 1}; }

// The groups as (title, ids of their rows).
std::vector<std::pair<std::string, std::vector<std::string>>> shape(const std::vector<HistoryRules::Group>& groups) {
    // Plain pairs can be compared with == and printed when a test fails. The order of the groups
    // and of their rows is kept.
    std::vector<std::pair<std::string, std::vector<std::string>>> all;
    for (const auto& group : groups) {
        std::vector<std::string> ids;
        for (const HistoryEntry& row : group.rows) ids.push_back(row.id);
        all.emplace_back(group.title, ids);
    }
    return all;
}

TEST(HistoryRules, RunsAreGroupedByTheirDayInTheCalendarsZone) {
    using Shape = decltype(shape({}));
    // 00:30 and 00:10 today in Paris are still yesterday in UTC; 23:50 yesterday in Paris.
    const HistoryEntry afterMidnight = ended(Date::fromUnix(1'765'755'000), "A");
    // Midnight in Paris falls at 1'765'753'200, so B lies 600 seconds after it and C 600 seconds
    // before: twenty minutes apart, yet on two days.
    const HistoryEntry justAfter = ended(Date::fromUnix(1'765'753'800), "B");
    const HistoryEntry beforeMidnight = ended(Date::fromUnix(1'765'752'600), "C");
    const HistoryEntry yesterdayMorning = ended(Date::fromUnix(1'765'699'200), "D");  // 09:00 on the 14th
    const HistoryEntry twoDaysAgo = ended(Date::fromUnix(1'765'627'200), "E");        // 13:00 on the 13th
    // The same day and month as now, a year earlier: it must get a full date and not be taken for
    // today.
    const HistoryEntry lastYear = ended(Date::fromUnix(1'734'256'800), "F");          // 2024-12-15 11:00
    struct Case {
        const char* name;
        std::vector<HistoryEntry> entries;
        Shape groups;
    };
    const std::vector<Case> cases{
        {"none", {}, {}},
        {"both sides of midnight, then a date",
         {afterMidnight, justAfter, beforeMidnight, yesterdayMorning, twoDaysAgo, lastYear},
         {{"Today", {"A", "B"}}, {"Yesterday", {"C", "D"}}, {"Dec 13, 2025", {"E"}}, {"Dec 15, 2024", {"F"}}}},
        // Out of date order (a clock set back): two groups of one title, both kept, none sorted.
        {"out of order",
         {afterMidnight, beforeMidnight, justAfter, twoDaysAgo},
         {{"Today", {"A"}}, {"Yesterday", {"C"}}, {"Today", {"B"}}, {"Dec 13, 2025", {"E"}}}},
        {"oldest first", {twoDaysAgo, beforeMidnight, afterMidnight},
         {{"Dec 13, 2025", {"E"}}, {"Yesterday", {"C"}}, {"Today", {"A"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shape(HistoryRules::groups(c.entries, now, paris, "en_US")), c.groups);
    }
    // In UTC the same runs fall on other days.
    EXPECT_EQ(shape(HistoryRules::groups({afterMidnight, beforeMidnight}, now, Calendar{.timeZone = "UTC"}, "en_US")),
              (Shape{{"Yesterday", {"A", "C"}}}));
    // The date is written in the locale given.
    EXPECT_EQ(HistoryRules::groups({twoDaysAgo}, now, paris, "de_DE").front().title, "13.12.2025");
}

TEST(HistoryRules, WithoutADayBeforeNowNoRunIsYesterday) {
    // At the calendar's earliest moment there is no day before to compute.
    const Date earliest = Date::fromUnix(-1e13);
    // The test rests on this: the calendar has to report that there is no such day. If it found
    // one, the checks below would no longer cover the case, so the test stops here.
    ASSERT_FALSE(paris.addingDays(earliest, -1));
    // The second run is 86'400 seconds earlier and would be titled Yesterday if that day could be
    // computed.
    const auto groups = HistoryRules::groups({ended(earliest, "A"), ended(earliest.adding(-86'400), "B")}, earliest,
                                             paris, "en_US");
    // front() on an empty vector is undefined, so the test must not go on without a group.
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(groups.front().title, "Today");
    for (const auto& group : groups) EXPECT_NE(group.title, "Yesterday");
}

TEST(HistoryRules, RowFacesAndTheSkippedBlock) {
    const Date at = Date::fromUnix(1'765'789'200);  // 10:00 in Paris
    struct Case {
        const char* name;
        HistoryEntry entry;
        bool problem;
        std::string details;
        std::optional<HistoryRules::SkippedBlock> skipped;
    };
    // The clean run is the one case without a problem: a skipped file counts as one, and so does a
    // stop, even by the user.
    const std::vector<Case> cases{
        {"a clean run", HistoryEntry{.date = at, .copied = 12}, false, "Added 12 files", std::nullopt},
        // Skipped files alone: the details say the count, so the block shows only its link.
        {"only skips",
         HistoryEntry{.date = at, .skipped = {{.name = "IMG_1.heic", .reason = Reason::goneFromPhotos()}},
                      .skippedCount = 1},
         true, "1 couldn't be copied",
         HistoryRules::SkippedBlock{.count = std::nullopt, .rows = {"IMG_1.heic: No longer in Photos"}}},
        {"stopped by the user after copying and skipping",
         HistoryEntry{.date = at, .copied = 40, .stop = StopReason::user(),
                      .skipped = {{.name = "IMG_2.heic", .reason = Reason::readBack()},
                                  {.name = "IMG_3.mov", .reason = Reason::driveRefused()}},
                      .skippedCount = 2},
         true, "Added 40 files \u00B7 Stopped",
         HistoryRules::SkippedBlock{.count = "2 couldn't be copied",
                                    .rows = {"IMG_2.heic: The copy didn't read back the same",
                                             "IMG_3.mov: The drive wouldn't take it"}}},
        {"stopped with nothing skipped", HistoryEntry{.date = at, .drive = "Photos Drive", .stop = StopReason::driveFull()},
         true, "Photos Drive was full", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The details are expected in English under a German locale: here the locale shapes the
        // time and not the words.
        const HistoryRules::RowFace face = HistoryRules::face(c.entry, paris, "de_DE", false);
        EXPECT_EQ(face.problem, c.problem);
        EXPECT_EQ(face.details, c.details);
        // The block carries a count only when the details do not give it already. One skip alone
        // leaves it nullopt, while the stopped run, whose details speak of copying and stopping,
        // has it in the block.
        EXPECT_EQ(face.skipped, c.skipped);
        // 09:00 here would mean that the time was written in UTC.
        EXPECT_EQ(face.time, "10:00") << "the time alone, in the calendar's zone";
        EXPECT_FALSE(face.startsOpen);
    }
}

TEST(HistoryRules, MoreSkipsThanStoredNamesCountAllAndListTheStored) {
    // 100 names are stored for 250 skipped files. The count must therefore come from skippedCount;
    // counting the names would say 100.
    HistoryEntry entry{.copied = 900, .skippedCount = 250};
    for (int n = 0; n < 100; ++n)
        entry.skipped.push_back({.name = "IMG_" + std::to_string(n) + ".heic", .reason = Reason::failed("no")});
    const HistoryRules::RowFace face = HistoryRules::face(entry, paris, "en_US", true);
    ASSERT_TRUE(face.skipped);
    EXPECT_EQ(face.skipped->count, "250 couldn't be copied");
    ASSERT_EQ(face.skipped->rows.size(), 100u);
    // The text given to failed() does not reach the row, which shows the general words for that
    // reason.
    EXPECT_EQ(face.skipped->rows.front(), "IMG_0.heic: Photos couldn't hand it over");
    EXPECT_EQ(face.skipped->rows.back(), "IMG_99.heic: Photos couldn't hand it over");
    EXPECT_TRUE(face.startsOpen);
    // Lists start open only where there are names to show.
    EXPECT_FALSE(HistoryRules::face(HistoryEntry{.skippedCount = 3}, paris, "en_US", true).startsOpen);
}

TEST(HistoryRules, OriginsAndTheRunsLine) {
    struct Case {
        NotchPlan::Origin origin;
        const char* symbol;
        const char* text;
    };
    for (const Case c : {Case{NotchPlan::Origin::manual, "hand.tap", "By hand"},
                         Case{NotchPlan::Origin::nightly, "moon.stars", "Nightly"},
                         Case{NotchPlan::Origin::connected, "externaldrive", "Drive connected"}}) {
        const auto face = HistoryRules::face(HistoryEntry{.origin = c.origin}, paris, "en_US", false);
        EXPECT_EQ(face.originSymbol, c.symbol);
        EXPECT_EQ(face.origin, c.text);
    }
    // With no runs the line is empty and does not speak of 0 backups.
    EXPECT_EQ(HistoryRules::runsLine({}, "Photos Drive"), "");
    const std::vector<HistoryEntry> runs{HistoryEntry{.drive = "New Name"}, HistoryEntry{.drive = "Old Name"}};
    // The first entry names the drive, ahead of the older name and of the one passed in.
    EXPECT_EQ(HistoryRules::runsLine(runs, "Photos Drive"), "2 backups to New Name");
    // An entry without a drive name falls back to the one passed in, and a single run loses the
    // plural.
    EXPECT_EQ(HistoryRules::runsLine({HistoryEntry{}}, "Photos Drive"), "1 backup to Photos Drive");
}

}  // namespace
}  // namespace orrery::views
