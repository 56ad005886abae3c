/*
 * Checks the rules behind the status item and its panel: when the item is visible, which buttons
 * and lines the panel holds, what a button does and how a line is split for rolling numbers.
 * Visibility is the one piece with state, since it remembers what it last passed on; the other
 * rules are plain functions of their arguments. The button rules work in two stages, with
 * buttons() choosing what to show and steps() giving the ordered actions for a pressed one.
 */
#include "Orrery/views/core/StatusRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace orrery::views::test {
namespace {

using namespace StatusRules;

TEST(StatusRules, TheItemShowsWhileSomethingRunsOrAScheduleIsOnAndIsToldOncePerChange) {
    struct Offer {
        const char* name;
        bool progress, filesRunning;
        Schedule schedule;
        std::optional<bool> passed;  // what reaches the item: nothing for a repeat
    };
    const Schedule off{};
    const Schedule connect{.onConnect = true};
    const Schedule timed{.nightly = true};
    const Schedule hourly{.nightly = true, .repeats = Schedule::Repeat::hourly};
    // One item's life, in order: each offer follows the one before.
    const std::vector<Offer> life{
        {"launch: nothing runs, no schedule", false, false, off, false},
        {"the same again", false, false, off, std::nullopt},
        {"on connect switched on", false, false, connect, true},
        {"on connect and timed", false, false, Schedule{.onConnect = true, .nightly = true}, std::nullopt},
        {"both off", false, false, off, false},
        {"a timed schedule of any repeat", false, false, hourly, true},
        {"both off again", false, false, off, false},
        {"a photos run starts", true, false, off, true},
        {"its progress again", true, false, off, std::nullopt},
        {"the photos run ends, the files run goes on", false, true, off, std::nullopt},
        {"both ended", false, false, off, false},
        {"a files run alone", false, true, off, true},
        {"it ends with the timed schedule on", false, false, timed, std::nullopt},
        {"the schedule off", false, false, off, false},
    };
    // One object serves the whole list. A new one for each offer would have nothing to compare
    // with and would pass on every value.
    Visibility visibility;
    for (const Offer& offer : life)
        EXPECT_EQ(visibility.offer(offer.progress, offer.filesRunning, offer.schedule), offer.passed) << offer.name;
}

TEST(StatusRules, ThePanelOffersStopWhileBusyElseBackUpNowWhenItCanElseOpenAlone) {
    struct Case {
        const char* name;
        bool busy, canBackUp, stopping;
        std::vector<ShownButton> shown;
    };
    // Being busy is decided first, so a check that runs while a backup could start still offers
    // stop. The third flag is written out only for a stop that was already asked for; elsewhere it
    // keeps its default.
    const std::vector<Case> cases{
        {"a backup runs", true, false, false, {{Button::stop, false}, {Button::open, false}}},
        {"a backup asked to stop, which a second stop cannot change", true, false, true,
         {{Button::stop, false, false}, {Button::open, false}}},
        {"a check runs (a backup could start after it)", true, true, false, {{Button::stop, false}, {Button::open, false}}},
        {"idle, a backup can start", false, true, false, {{Button::backUpNow, true}, {Button::open, false}}},
        {"idle, no way to back up", false, false, false, {{Button::open, true}}},
    };
    for (const Case& c : cases) EXPECT_EQ(buttons(c.busy, c.canBackUp, c.stopping), c.shown) << c.name;
}

TEST(StatusRules, StopKeepsThePanelOpenAndTheOtherButtonsCloseItBeforeActing) {
    EXPECT_EQ(steps(Button::stop), std::vector<Step>{Step::stop});
    // The vectors compare in order, so closing the panel has to come before the action.
    EXPECT_EQ(steps(Button::backUpNow), (std::vector<Step>{Step::closePanel, Step::backUp}));
    EXPECT_EQ(steps(Button::open), (std::vector<Step>{Step::closePanel, Step::openWindow}));
}

TEST(StatusRules, TheBarShowsOnlyWhileBusyWithAFraction) {
    // A fraction of zero still counts as one, so the bar shows from the start of a run. Only a
    // missing fraction hides it while busy.
    EXPECT_TRUE(showsProgress(true, 0.0));
    EXPECT_TRUE(showsProgress(true, 0.4));
    EXPECT_FALSE(showsProgress(true, std::nullopt));
    EXPECT_FALSE(showsProgress(false, 1.0));
}

TEST(StatusRules, TheStatusLineComesFirstThenEveryNextBackupLine) {
    EXPECT_EQ(lines("Backing up", {}), std::vector<std::string>{"Backing up"});
    EXPECT_EQ(lines("Ready", {"Every night after 2:00", "Each time Photos Drive connects"}),
              (std::vector<std::string>{"Ready", "Every night after 2:00", "Each time Photos Drive connects"}));
}

TEST(StatusRules, ALineIsCutIntoWordsWhoseNumbersRollOnTheirOwn) {
    const std::vector<Word> cut = words("1,200 of 4,000 (30%) \u2014 about 3.6\u00A0GB, left 12.");
    // The value is the number's digits with the separators dropped, so 1,200 gives 1200 and 3.6
    // gives 36. The text around the digits goes into before and after, so the three parts joined
    // give the word back. A word without digits lies wholly in before.
    const std::vector<Word> expected{
        {.number = "1,200", .value = 1200},
        {.before = "of"},
        {.number = "4,000", .value = 4000},
        {.before = "(", .number = "30", .after = "%)", .value = 30},
        {.before = "\u2014"},
        {.before = "about"},
        {.number = "3.6", .after = "\u00A0GB,", .value = 36},
        {.before = "left"},
        {.number = "12", .after = ".", .value = 12},
    };
    EXPECT_EQ(cut, expected);
    EXPECT_TRUE(words("").empty());
    // Leading, trailing and doubled spaces make no empty words.
    EXPECT_EQ(words("  Ready  "), (std::vector<Word>{{.before = "Ready"}}));
    // A number's separators count only between digits; the first number of a word rolls.
    EXPECT_EQ(words("1,2,"), (std::vector<Word>{{.number = "1,2", .after = ",", .value = 12}}));
    // A colon does not join digits, so the number ends at 10, and the 30 stays in the text after
    // it and does not roll.
    EXPECT_EQ(words("10:30"), (std::vector<Word>{{.number = "10", .after = ":30", .value = 10}}));
}

}  // namespace
}  // namespace orrery::views::test
