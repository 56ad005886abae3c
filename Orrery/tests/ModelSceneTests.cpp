#include "Orrery/tests/SetUpModelFixture.h"
#include "testing/model/ModelProbe.h"

#include <functional>
#include <string>

namespace orrery::test {
namespace {

using Access = LivePhotoSource::Access;
using Phase = RunProgress::Phase;
using Step = SteadScene::Step;

using ModelSceneTest = SetUpModelFixture;

// A library of 5 photos and 1 video, 2 of its 6 items on the drive.
void partlyOnDrive(BackupModel& m) {
    ModelProbe(m).setCounts(LibraryCounts{.photos = 5, .videos = 1});
    m.library()->showYears({YearBox{.year = 2021, .items = 6, .done = 2, .copying = 4}});
}

TEST_F(ModelSceneTest, TheHeroSceneFollowsTheModelsState) {
    struct Case {
        const char* name;
        std::function<void(BackupModel&)> setup;
        Step expected;
    };
    const Case cases[] = {
        {"access not asked yet", [](BackupModel& m) { ModelProbe(m).setAccess(Access::notAsked); }, {Step::AllowAccess{}}},
        {"access restricted", [](BackupModel& m) { ModelProbe(m).setAccess(Access::restricted); }, {Step::AccessRestricted{}}},
        {"access denied", [](BackupModel& m) { ModelProbe(m).setAccess(Access::denied); }, {Step::AccessOff{}}},
        {"no destination", [](BackupModel& m) { ModelProbe(m).setDestination(std::nullopt); }, {Step::ChooseDrive{}}},
        {"a refused drive",
         [](BackupModel& m) { ModelProbe(m).setDriveUse(DriveUse::unusable(DriveUse::Reason::network())); },
         {Step::AnotherDrive{}}},
        {"the drive unmounted during a run",
         [](BackupModel& m) {
             ModelProbe(m).setProgress(RunProgress{.phase = Phase::copying, .filesDone = 1, .filesTotal = 4});
             ModelProbe(m).setDriveUse(std::nullopt);
         },
         {Step::PlugIn{"Drive"}}},
        {"a run copying",
         [](BackupModel& m) {
             ModelProbe(m).setProgress(RunProgress{.phase = Phase::copying, .filesDone = 3, .filesTotal = 9});
         },
         {Step::Copying{.done = 3, .total = 9, .drive = "Drive"}}},
        {"a run still looking", [](BackupModel& m) { ModelProbe(m).setProgress(RunProgress{.phase = Phase::looking}); },
         {Step::Starting{}}},
        {"never backed up", partlyOnDrive, {Step::Ready{.photos = 5, .videos = 1}}},
        {"the drive holds a backup record",
         [](BackupModel& m) {
             partlyOnDrive(m);
             ModelProbe(m).setFacts(BackupModel::Facts{.info = BackupInfo::make("B1", LayoutKind::yearThenAlbum)});
         },
         {Step::Copying{.done = 2, .total = 6, .drive = "Drive"}}},
        {"a stopped run",
         [](BackupModel& m) {
             partlyOnDrive(m);
             ModelProbe(m).setReport(RunReport{.stop = StopReason::user()});
         },
         {Step::Stopped{}}},
        {"a check that found files to look at",
         [](BackupModel& m) {
             partlyOnDrive(m);
             ModelProbe(m).setCheck(BackupModel::Check::done(BackupCheck::Report{.missing = {"a", "b"}}, false, false));
         },
         {Step::NeedsLook{2}}},
    };
    for (const auto& c : cases) EXPECT_EQ(ready(c.setup).rules().scene().step, c.expected) << c.name;
}

TEST_F(ModelSceneTest, APausedOrWaitingRunDimsTheScene) {
    for (const bool paused : {false, true}) {
        const BackupModel& running = ready([&](BackupModel& m) {
            ModelProbe(m).setProgress(RunProgress{.phase = Phase::copying, .filesDone = 3, .filesTotal = 9});
            ModelProbe(m).setPaused(paused);
        });
        EXPECT_EQ(running.rules().scene().dimmed, paused);
        EXPECT_EQ(running.rules().scene().streams, !paused);
    }
    const BackupModel& waiting = ready([](BackupModel& m) {
        ModelProbe(m).setProgress(RunProgress{.phase = Phase::copying, .filesDone = 3, .filesTotal = 9, .waitingForNetwork = true});
    });
    EXPECT_TRUE(waiting.rules().scene().dimmed);
}

TEST_F(ModelSceneTest, LandedFilesMoveFromCopyingToDone) {
    const std::vector<YearBox> years = {
        YearBox{.year = 2021, .items = 40, .done = 30, .copying = 10},
        YearBox{.year = 2020, .items = 5, .done = 5},
        YearBox{.items = 8, .done = 2, .copying = 4},
    };
    BackupModel& m = ready();
    m.library()->showYears(years);
    EXPECT_EQ(m.rules().shownYears(), years);
    ModelProbe(m).setProgress(RunProgress{.phase = Phase::copying});
    EXPECT_EQ(m.rules().shownYears(), years);

    ModelProbe(m).setProgress(RunProgress{.phase = Phase::copying, .landedByYear = {{2021, 5}, {0, 3}, {1999, 7}}});
    EXPECT_EQ(m.rules().shownYears(), (std::vector<YearBox>{
                                   YearBox{.year = 2021, .items = 40, .done = 35, .copying = 5},
                                   YearBox{.year = 2020, .items = 5, .done = 5},
                                   YearBox{.items = 8, .done = 5, .copying = 1},
                               }));
    // Moved is capped by what the box was copying, and done never passes the items.
    ModelProbe(m).setProgress(RunProgress{.phase = Phase::copying, .landedByYear = {{2021, 12}}});
    EXPECT_EQ(m.rules().shownYears().front(), (YearBox{.year = 2021, .items = 40, .done = 40, .copying = 0}));
}

TEST_F(ModelSceneTest, RecentIdsPutTheRunsCopiesFirst) {
    const auto ids = [](const char* prefix, int count) {
        std::vector<std::string> made;
        for (int index = 0; index < count; ++index) made.push_back(prefix + std::to_string(index));
        return made;
    };
    BackupModel& m = ready();
    m.library()->showRecent(ids("s", 13));
    EXPECT_EQ(m.rules().recentIds(), ids("s", 13)) << "without a run the stored list is shown as it is";

    ModelProbe(m).setRunRecent({"c", "b"});
    m.library()->showRecent({"b", "a"});
    EXPECT_EQ(m.rules().recentIds(), (std::vector<std::string>{"c", "b", "a"}));

    ModelProbe(m).setRunRecent(ids("r", 7));
    m.library()->showRecent(ids("s", 6));
    auto expected = ids("r", 7);
    for (auto& id : ids("s", 5)) expected.push_back(id);
    EXPECT_EQ(m.rules().recentIds(), expected);

    ModelProbe(m).setRunRecent(ids("r", 13));
    EXPECT_EQ(m.rules().recentIds(), ids("r", 12));
}

}  // namespace
}  // namespace orrery::test
