/*
 * Checks what the settings rows show and what a change to them produces, for backup options,
 * schedules and two general switches. The rules take plain values and return a row, a text or a
 * changed copy, so each case is one call compared with a whole expected value. A schedule edit
 * comes back as a Change, which pairs the new schedule with a flag for whether its start moves.
 * Weekdays and days are brought into range on the way, while the hour is passed through.
 */
#include "Orrery/views/core/BackupSettingsRule.h"
#include "Orrery/views/core/GeneralSettingsRule.h"
#include "Orrery/views/core/ScheduleSettingsRule.h"

#include "OrreryCore/texts/WordsKey.h"

#include <gtest/gtest.h>

#include <vector>

namespace orrery::views {
namespace {

using Repeat = Schedule::Repeat;
using Rows = ScheduleSettingsRule::Rows;

TEST(BackupSettingsRule, TheFoldersRowOffersTheChosenLayoutUntilTheDriveHoldsARecordThenNamesTheRecordedOne) {
    // The options say byDate while the calls below pass yearThenAlbum as the recorded layout.
    // Because the two differ, each result shows which one was used.
    const BackupOptions byDate = BackupSettingsRule::with(BackupOptions::standard, LayoutKind::byDate);
    // The false says that the drive holds no record yet, so the layout passed second is ignored
    // and the row can still be chosen.
    EXPECT_EQ(BackupSettingsRule::folders(false, LayoutKind::yearThenAlbum, byDate),
              (BackupSettingsRule::FoldersRow{.title = "By year and month",
                                              .detail = "2024/06 June/IMG_1234.heic. Each photo is copied once.",
                                              .choosable = true}));
    // The record's layout wins over the options'.
    EXPECT_EQ(BackupSettingsRule::folders(true, LayoutKind::yearThenAlbum, byDate),
              (BackupSettingsRule::FoldersRow{
                  .title = "By year, then album",
                  .detail = "2024/Paris trip/IMG_1234.heic. A photo in 2 albums is copied into both. " +
                            Words::key::settingsLayoutKept(),
                  .choosable = false}));
}

TEST(BackupSettingsRule, EachSwitchNamesItsOwnFieldAndChangesNoOther) {
    // The four switches start as a mix of on and off, so the loop turns two of them on and two
    // off.
    const BackupOptions start{.layout = LayoutKind::byDate, .includeHidden = false, .removedFolder = true,
                              .scheduledDownloads = false, .avoidLimitedNetwork = true};
    struct Case {
        const char* name;
        BackupOptions expected;
    };
    // Each expected value spells out every field, so a switch that also touched a neighbour would
    // fail. The case name doubles as the text given to option().
    const std::vector<Case> cases{
        {"includeHidden", {.layout = LayoutKind::byDate, .includeHidden = true, .removedFolder = true,
                           .scheduledDownloads = false, .avoidLimitedNetwork = true}},
        {"removedFolder", {.layout = LayoutKind::byDate, .includeHidden = false, .removedFolder = false,
                           .scheduledDownloads = false, .avoidLimitedNetwork = true}},
        {"scheduledDownloads", {.layout = LayoutKind::byDate, .includeHidden = false, .removedFolder = true,
                                .scheduledDownloads = true, .avoidLimitedNetwork = true}},
        {"avoidLimitedNetwork", {.layout = LayoutKind::byDate, .includeHidden = false, .removedFolder = true,
                                 .scheduledDownloads = false, .avoidLimitedNetwork = false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto field = BackupSettingsRule::option(c.name);
        // This must stop the test when the name is unknown, because the next statement
        // dereferences the result.
        ASSERT_TRUE(field);
        // The field is an optional holding a pointer to a member: the inner star unwraps it and .*
        // reads that member of start. Negating it gives the value that a click on the switch would
        // store.
        EXPECT_EQ(BackupSettingsRule::with(start, *field, !(start.**field)), c.expected);
    }
    // The layout is a field of the options but not an on-off switch, so its name finds nothing.
    // Names must also match in case, as the next check shows.
    EXPECT_FALSE(BackupSettingsRule::option("layout"));
    EXPECT_FALSE(BackupSettingsRule::option("IncludeHidden"));
}

TEST(ScheduleSettingsRule, RowsFollowTheDestinationTheTimedSwitchAndTheRepeat) {
    // The nightly flag is the timed switch for every repeat, hourly and monthly included; the
    // repeat only says how often.
    const auto timed = [](Repeat repeats) { return Schedule{.nightly = true, .repeats = repeats}; };
    struct Case {
        const char* name;
        bool destination;
        bool onOwnDisk;
        Schedule schedule;
        Rows rows;
    };
    // A row flag that isn't named stays at its default. Without a destination only the request for
    // a folder shows, even with a timed schedule, and with the timed switch off a stored weekly
    // repeat shows no repeat rows. Each timed repeat but hourly has the "after" row; hourly has a
    // note in its place.
    const std::vector<Case> cases{
        {"no destination, timed on", false, false, timed(Repeat::weekly), {.needsFolder = true}},
        {"timed off", true, false, Schedule{.onConnect = true, .repeats = Repeat::weekly},
         {.onConnect = true, .switches = true}},
        // A folder on the computer's own disk never connects.
        {"on the computer's own disk", true, true, Schedule{.onConnect = true}, {.switches = true}},
        {"daily", true, false, timed(Repeat::daily),
         {.onConnect = true, .switches = true, .repeats = true, .after = true}},
        {"hourly", true, false, timed(Repeat::hourly),
         {.onConnect = true, .switches = true, .repeats = true, .hourlyNote = true}},
        {"weekly", true, false, timed(Repeat::weekly),
         {.onConnect = true, .switches = true, .repeats = true, .weekday = true, .after = true}},
        {"monthly", true, true, timed(Repeat::monthly),
         {.switches = true, .repeats = true, .day = true, .after = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScheduleSettingsRule::rows(c.destination, c.onOwnDisk, c.schedule), c.rows);
    }
}

TEST(ScheduleSettingsRule, TheWeekStartsOnTheLocalesFirstDayWhateverNumbersTheDaysKeep) {
    // Qt counts Monday 1 to Sunday 7; the schedule counts Sunday 1 to Saturday 7.
    EXPECT_EQ(ScheduleSettingsRule::firstWeekday(1), 2);
    // The conversion equals day % 7 + 1: Saturday goes from 6 to 7, and Sunday wraps from 7 to 1.
    EXPECT_EQ(ScheduleSettingsRule::firstWeekday(6), 7);
    EXPECT_EQ(ScheduleSettingsRule::firstWeekday(7), 1);
    // The array lists the schedule's own day numbers in display order, wrapping from 7 to 1. Only
    // the order follows the locale, so a stored weekday keeps its meaning.
    EXPECT_EQ(ScheduleSettingsRule::weekdayOrder(2), (std::array<int64_t, 7>{2, 3, 4, 5, 6, 7, 1}));
    EXPECT_EQ(ScheduleSettingsRule::weekdayOrder(1), (std::array<int64_t, 7>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(ScheduleSettingsRule::weekdayOrder(7), (std::array<int64_t, 7>{7, 1, 2, 3, 4, 5, 6}));
    // A first day outside 1 to 7, here 0, falls back to the order that starts at 1.
    EXPECT_EQ(ScheduleSettingsRule::weekdayOrder(0), ScheduleSettingsRule::weekdayOrder(1));
}

TEST(ScheduleSettingsRule, AWeekdayOrADayIsLimitedAndMovesTheStartOnlyWhileTimedAndTheHourNever) {
    // The two schedules differ in the timed switch, so similar edits can be seen to move the start
    // for one and leave it for the other.
    const Schedule on{.nightly = true, .hour = 2, .repeats = Repeat::weekly, .weekday = 3, .day = 10};
    const Schedule off{.onConnect = true, .hour = 2, .repeats = Repeat::monthly, .weekday = 3, .day = 10};
    // The schedule comes in by value, so the edit works on a copy and the shared constants stay as
    // they are for the next check.
    const auto changed = [](Schedule schedule, auto edit) {
        edit(schedule);
        return schedule;
    };
    using ScheduleSettingsRule::Change;
    EXPECT_EQ(ScheduleSettingsRule::withWeekday(on, 1), (Change{changed(on, [](Schedule& s) { s.weekday = 1; }), true}));
    EXPECT_EQ(ScheduleSettingsRule::withWeekday(on, 0), (Change{changed(on, [](Schedule& s) { s.weekday = 1; }), true}));
    // The limit holds without the timed switch too: 9 becomes 7 and is stored, but the flag stays
    // false as there is no timed start to move.
    EXPECT_EQ(ScheduleSettingsRule::withWeekday(off, 9), (Change{changed(off, [](Schedule& s) { s.weekday = 7; }), false}));
    EXPECT_EQ(ScheduleSettingsRule::withDay(on, 28), (Change{changed(on, [](Schedule& s) { s.day = 28; }), true}));
    EXPECT_EQ(ScheduleSettingsRule::withDay(on, -4), (Change{changed(on, [](Schedule& s) { s.day = 1; }), true}));
    // Days end at 28, which every month has, so 31 becomes 28.
    EXPECT_EQ(ScheduleSettingsRule::withDay(off, 31), (Change{changed(off, [](Schedule& s) { s.day = 28; }), false}));
    // The hour is kept as given, and changing it keeps the start.
    EXPECT_EQ(ScheduleSettingsRule::withHour(on, 23), (Change{changed(on, [](Schedule& s) { s.hour = 23; }), false}));
    // An hour of 25 is not limited here, unlike a weekday or a day, so a caller must pass one that
    // is in range.
    EXPECT_EQ(ScheduleSettingsRule::withHour(on, 25), (Change{changed(on, [](Schedule& s) { s.hour = 25; }), false}));
}

TEST(GeneralSettingsRule, TheNotchSwitchIsOnUntilStoredOffAndNamesTheNotchOnlyWhereThereIsOne) {
    // Nothing stored counts as on, so only an explicit false turns the switch off.
    EXPECT_TRUE(GeneralSettingsRule::notchOn(std::nullopt));
    EXPECT_TRUE(GeneralSettingsRule::notchOn(true));
    EXPECT_FALSE(GeneralSettingsRule::notchOn(false));
    using Texts = GeneralSettingsRule::SwitchTexts;
    EXPECT_EQ(GeneralSettingsRule::notchSwitch(true),
              (Texts{.title = "Show backups in the notch",
                     .detail = "The backup's progress beside the notch, and a short note when it ends. Rest the "
                               "pointer on the notch for more."}));
    EXPECT_EQ(GeneralSettingsRule::notchSwitch(false),
              (Texts{.title = "Show backup notes at the top of the screen",
                     .detail = "A short note when a backup starts by itself, ends or stops."}));
}

TEST(GeneralSettingsRule, TheNoticesDetailSaysWhatItWarnsOfUntilTheDesktopRefuses) {
    EXPECT_EQ(GeneralSettingsRule::noticesSwitch(false).detail,
              "After 7 days without a backup, files that couldn't be copied, or a full drive.");
    EXPECT_EQ(GeneralSettingsRule::noticesSwitch(true).detail, Words::key::noticeRefused());
    // The title must be the same in both states; a refusal changes only the detail below it.
    for (const bool refused : {false, true})
        EXPECT_EQ(GeneralSettingsRule::noticesSwitch(refused).title, "Tell me when a backup needs me");
}

}  // namespace
}  // namespace orrery::views
