/*
 * Checks what the model's rules derive from a given state: the step shown by the hero scene,
 * whether that scene is dimmed, the year boxes and the list of recent ids. Each test fills fields
 * of a RulesState, asks rules() for a result and compares it with a literal. There is no running
 * model behind it, so a new case needs just the fields that matter, with the rest left at their
 * defaults. Two tests keep one rules object while changing the state under it, so they also rely
 * on rules reading the state at the time of each call.
 */
#include "testing/model/RulesState.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace orrery::test {
namespace {

using Access = LivePhotoSource::Access;
using Phase = RunProgress::Phase;
using Step = SteadScene::Step;

// A library of 5 photos and 1 video, 2 of its 6 items on the drive.
void partlyOnDrive(RulesState& s) {
    s.counts = LibraryCounts{.photos = 5, .videos = 1};
    // The box has to agree with the counts above: 5 + 1 = 6 items, of which 2 are done and 4 are
    // still to copy.
    s.years = {YearBox{.year = 2021, .items = 6, .done = 2, .copying = 4}};
}

TEST(ModelSceneRules, TheHeroSceneFollowsTheModelsState) {
    struct Case {
        const char* name;
        // A std::function, so that a case can pass either a lambda or the shared partlyOnDrive.
        std::function<void(RulesState&)> setup;
        Step expected;
    };
    const Case cases[] = {
        {"access not asked yet", [](RulesState& s) { s.access = Access::notAsked; }, {Step::AllowAccess{}}},
        {"access restricted", [](RulesState& s) { s.access = Access::restricted; }, {Step::AccessRestricted{}}},
        {"access denied", [](RulesState& s) { s.access = Access::denied; }, {Step::AccessOff{}}},
        {"no destination", [](RulesState& s) { s.destination = std::nullopt; }, {Step::ChooseDrive{}}},
        {"a refused drive",
         [](RulesState& s) { s.driveUse = DriveUse::unusable(DriveUse::Reason::network()); },
         {Step::AnotherDrive{}}},
        {"the drive unmounted during a run",
         [](RulesState& s) {
             s.progress = RunProgress{.phase = Phase::copying, .filesDone = 1, .filesTotal = 4};
             // The run's progress stays set on purpose: a drive that is gone must win over a run
             // that still reports 1 of 4 files.
             s.driveUse = std::nullopt;
         },
         {Step::PlugIn{"Drive"}}},
        {"a run copying",
         [](RulesState& s) {
             s.progress = RunProgress{.phase = Phase::copying, .filesDone = 3, .filesTotal = 9};
         },
         {Step::Copying{.done = 3, .total = 9, .drive = "Drive"}}},
        {"a run still looking", [](RulesState& s) { s.progress = RunProgress{.phase = Phase::looking}; },
         {Step::Starting{}}},
        {"never backed up", partlyOnDrive, {Step::Ready{.photos = 5, .videos = 1}}},
        {"the drive holds a backup record",
         [](RulesState& s) {
             partlyOnDrive(s);
             // The backup record alone turns Ready into Copying, with no run going. The numbers
             // then come from the year box, 2 done of 6 items, and not from a run's progress.
             s.facts = Facts{.info = BackupInfo::make("B1", LayoutKind::yearThenAlbum)};
         },
         {Step::Copying{.done = 2, .total = 6, .drive = "Drive"}}},
        {"a stopped run",
         [](RulesState& s) {
             partlyOnDrive(s);
             s.report = RunReport{.stop = StopReason::user()};
         },
         {Step::Stopped{}}},
        {"a check that found files to look at",
         [](RulesState& s) {
             partlyOnDrive(s);
             // The two missing files are what NeedsLook counts.
             s.check = Check::done(BackupCheck::Report{.missing = {"a", "b"}}, false, false);
         },
         {Step::NeedsLook{2}}},
    };
    for (const auto& c : cases) {
        // A fresh state for each case, so that no field set by one leaks into the next.
        RulesState state;
        c.setup(state);
        EXPECT_EQ(state.rules().scene().step, c.expected) << c.name;
    }
}

TEST(ModelSceneRules, APausedOrWaitingRunDimsTheScene) {
    for (const bool paused : {false, true}) {
        RulesState running;
        running.progress = RunProgress{.phase = Phase::copying, .filesDone = 3, .filesTotal = 9};
        running.paused = paused;
        EXPECT_EQ(running.rules().scene().dimmed, paused);
        EXPECT_EQ(running.rules().scene().streams, !paused);
    }
    RulesState waiting;
    // Paused is left alone here: waiting for the network must dim the scene by itself.
    waiting.progress = RunProgress{.phase = Phase::copying, .filesDone = 3, .filesTotal = 9, .waitingForNetwork = true};
    EXPECT_TRUE(waiting.rules().scene().dimmed);
}

TEST(ModelSceneRules, LandedFilesMoveFromCopyingToDone) {
    // The last box has no year. Files that landed without one are reported under key 0 and belong
    // to it.
    const std::vector<YearBox> years = {
        YearBox{.year = 2021, .items = 40, .done = 30, .copying = 10},
        YearBox{.year = 2020, .items = 5, .done = 5},
        YearBox{.items = 8, .done = 2, .copying = 4},
    };
    RulesState s;
    // Taken before the years are set, so the expectations below hold only if rules looks at the
    // state anew on each call.
    const hub::ModelRules rules = s.rules();
    s.years = years;
    EXPECT_EQ(rules.shownYears(), years);
    // A run that has landed nothing yet must leave the boxes as they are.
    s.progress = RunProgress{.phase = Phase::copying};
    EXPECT_EQ(rules.shownYears(), years);

    // For 2021, 5 files move: done 30 + 5 = 35, copying 10 - 5 = 5. Key 0 moves 3 in the box
    // without a year: 2 + 3 = 5 and 4 - 3 = 1. 1999 has no box, and none is made for it.
    s.progress = RunProgress{.phase = Phase::copying, .landedByYear = {{2021, 5}, {0, 3}, {1999, 7}}};
    EXPECT_EQ(rules.shownYears(), (std::vector<YearBox>{
                                   YearBox{.year = 2021, .items = 40, .done = 35, .copying = 5},
                                   YearBox{.year = 2020, .items = 5, .done = 5},
                                   YearBox{.items = 8, .done = 5, .copying = 1},
                               }));
    // Moved is capped by what the box was copying, and done never passes the items.
    s.progress = RunProgress{.phase = Phase::copying, .landedByYear = {{2021, 12}}};
    // 12 landed but the box was copying 10, so 10 move: 30 + 10 = 40 done and 0 left.
    EXPECT_EQ(rules.shownYears().front(), (YearBox{.year = 2021, .items = 40, .done = 40, .copying = 0}));
}

TEST(ModelSceneRules, RecentIdsPutTheRunsCopiesFirst) {
    const auto ids = [](const char* prefix, int count) {
        std::vector<std::string> made;
        for (int index = 0; index < count; ++index) made.push_back(prefix + std::to_string(index));
        return made;
    };
    RulesState s;
    const hub::ModelRules rules = s.rules();
    // 13 is one more than the 12 that the list is cut to once a run has copies, which shows that
    // the cut does not apply here.
    s.recent = ids("s", 13);
    EXPECT_EQ(rules.recentIds(), ids("s", 13)) << "without a run the stored list is shown as it is";

    s.runRecent = {"c", "b"};
    s.recent = {"b", "a"};
    // "b" is in both lists and appears once, at the place the run gives it.
    EXPECT_EQ(rules.recentIds(), (std::vector<std::string>{"c", "b", "a"}));

    // 7 from the run and 6 stored make 13, one too many for 12, so the last stored id falls out
    // and s0 to s4 remain.
    s.runRecent = ids("r", 7);
    s.recent = ids("s", 6);
    auto expected = ids("r", 7);
    for (auto& id : ids("s", 5)) expected.push_back(id);
    EXPECT_EQ(rules.recentIds(), expected);

    // The run's own copies are cut to 12 as well, which leaves no place for the stored ids.
    s.runRecent = ids("r", 13);
    EXPECT_EQ(rules.recentIds(), ids("r", 12));
}

}  // namespace
}  // namespace orrery::test
