// The menu commands over the model's states, what choosing them does, and the settings
// window's tab selection.
#include "Orrery/shell/Menus.h"
#include "testing/model/ModelProbe.h"

#include "LarkspurKit/SettingsTab.h"
#include "Orrery/shell/AppDelegate.h"
#include "Orrery/shell/HeadlessWindows.h"
#include "Orrery/shell/SettingsSelection.h"
#include "Orrery/tests/ModelFixture.h"
#include "OrreryCore/texts/WordsKey.h"

#include <QCoreApplication>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orrery::test {
namespace {

// A run driver that only counts what it is asked.
class PauseRecorder final : public RunDriver {
public:
    RunReport run() override { return {}; }
    // The reason is dropped: the tests here look only at how often stop() was called.
    void stop(StopReason) override { ++stops; }
    void pause() override { ++pauses; }
    void resume() override { ++resumes; }
    int stops = 0;
    int pauses = 0;
    int resumes = 0;
};

// The rows by their place in the table.
enum Row : std::size_t { settings, check, exporting, history, divider, pause, stop, diagnostics };

// One delegate, model and Menus serve a whole test, which moves them from state to state through
// arrange() and then reads the rows.
class MenusTest : public ModelFixture {
protected:
    MenusTest() { windows.open(); }

    BackupModel& model() { return delegate.model(); }
    // The enum's values are indexes into commands(), in the order the first test pins down, so a
    // new or moved row needs the enum changed with it; at() throws on an index past the end.
    MenuCommand& row(Row which) { return *menus.commands().at(which); }
    // The derived values are announced once the event loop turns.
    static void turn() { QCoreApplication::processEvents(); }

    // Back to a model with nothing chosen and nothing running, then `arrange`d.
    void arrange(const std::function<void(BackupModel&)>& arrange) {
        // Each value the cases below set is put back first, because a test walks one model through
        // many cases and a leftover would leak into the next. A case that sets something new needs
        // its reset here.
        ModelProbe probe(model());
        probe.setDestination(std::nullopt);
        probe.setDriveUse(std::nullopt);
        probe.setFacts({});
        probe.setProgress(std::nullopt);
        probe.setPaused(false);
        probe.setStopping(false);
        probe.setCheck(std::nullopt);
        probe.setFilesRunning(false);
        if (arrange) arrange(model());
        // Without this turn the rows could still show the state of the case before.
        turn();
    }

    // The delegate takes the windows and the menus take the delegate, so these declarations must
    // keep their order; destruction then runs it backwards.
    HeadlessWindows windows{larkspur::Log("org.example.orrery", "window")};
    AppDelegate delegate{context, [this](std::shared_ptr<larkspur::AppContext>) { return make(); }, windows, [] {}};
    int mainWindowsOpened = 0;
    Menus menus{delegate, [this] { ++mainWindowsOpened; }};
};

// A usable folder whose record and local catalog are known.
void recorded(BackupModel& m) {
    ModelProbe(m).setDestination(std::filesystem::path("/media/me/Drive/Orrery backup"));
    ModelProbe(m).setDriveUse(DriveUse::usable());
    ModelProbe(m).setFacts({.info = BackupInfo::make("B1", LayoutKind::yearThenAlbum),
                            .catalog = std::filesystem::path("/state/catalogs/B1.sqlite")});
}

std::function<void(BackupModel&)> running(RunProgress::Phase phase, bool paused = false) {
    // Returns an arrangement instead of applying one, so that it can stand in a table of cases or
    // be called at once and added to, as running(phase)(m).
    return [phase, paused](BackupModel& m) {
        recorded(m);
        ModelProbe(m).setProgress(RunProgress{.sequence = 3, .phase = phase});
        ModelProbe(m).setPaused(paused);
    };
}

TEST_F(MenusTest, TheTableHasItsThreeGroupsInOrderWithTheirTitlesAndKeys) {
    const std::vector<Menus::Item> table = menus.body();
    using P = Menus::Placement;
    struct Expected {
        P placement;
        std::string title;
        std::string keys;
        bool divider;
    };
    const std::vector<Expected> expected{
        {P::replacingSettings, Words::key::menuSettings(), "Ctrl+,", false},
        {P::afterNew, Words::key::checkButton(), "", false},
        {P::afterNew, Words::key::exportButton(), "", false},
        {P::afterNew, Words::key::historyShow(), "Ctrl+Y", false},
        {P::afterNew, "", "", true},
        {P::afterNew, Words::key::menuPause(), "Ctrl+Shift+P", false},
        {P::afterNew, Words::key::menuStop(), "Ctrl+.", false},
        {P::afterHelp, Words::key::helpDiagnostics(), "", false},
    };
    // An ASSERT, because the loop indexes `expected` by the table's size.
    ASSERT_EQ(table.size(), expected.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table[i].placement, expected[i].placement);
        EXPECT_EQ(table[i].title, expected[i].title);
        EXPECT_EQ(table[i].keys, expected[i].keys);
        EXPECT_EQ(table[i].divider, expected[i].divider);
        // The divider has a command too, so body() and commands() line up index by index.
        EXPECT_EQ(menus.commands()[i]->shortcut().toStdString(), expected[i].keys);
    }

    // The views' groups: the settings row alone, then File and Help holding theirs.
    const QVariantList groups = menus.groups();
    ASSERT_EQ(groups.size(), 3);
    QStringList shape;
    for (const QVariant& group : groups) {
        const QVariantMap map = group.toMap();
        // Each group is flattened to placement|title|number of rows; 1 + 6 + 1 gives the table's
        // eight rows, the divider being one of File's six.
        shape << map["placement"].toString() + "|" + map["title"].toString() + "|" +
                     QString::number(map["items"].toList().size());
    }
    EXPECT_EQ(shape, QStringList({"replacingSettings||1", "afterNew|File|6", "afterHelp|Help|1"}));
}

TEST_F(MenusTest, TitlesAndEnabledStatesFollowTheModel) {
    // The cases fill these fields by position: three flags for check, export and history, then
    // title and flag for pause, then title and flag for stop.
    struct Case {
        const char* name;
        std::function<void(BackupModel&)> arrange;
        bool check, exporting, history;
        std::string pauseTitle;
        bool pause;
        std::string stopTitle;
        bool stop;
    };
    const std::string pauseTitle = Words::key::menuPause(), resumeTitle = Words::key::menuResume();
    const std::string stopTitle = Words::key::menuStop(), stopCheck = Words::key::menuStopCheck();
    const std::vector<Case> cases{
        {"nothing chosen", {}, false, false, false, pauseTitle, false, stopTitle, false},
        {"a folder without a record",
         [](BackupModel& m) {
             // A usable folder is enough for History, while check and export wait for a record:
             // hence false, false, true.
             ModelProbe(m).setDestination(std::filesystem::path("/media/me/Drive"));
             ModelProbe(m).setDriveUse(DriveUse::usable());
         },
         false, false, true, pauseTitle, false, stopTitle, false},
        {"a recorded backup, idle", recorded, true, true, true, pauseTitle, false, stopTitle, false},
        {"looking at the library", running(RunProgress::Phase::looking), false, true, true, pauseTitle, false,
         stopTitle, true},
        {"copying", running(RunProgress::Phase::copying), false, true, true, pauseTitle, true, stopTitle, true},
        {"paused", running(RunProgress::Phase::copying, true), false, true, true, resumeTitle, true, stopTitle,
         true},
        {"finishing", running(RunProgress::Phase::finishing), false, true, true, pauseTitle, false, stopTitle,
         true},
        // Asked to stop, it goes on to its next safe point: neither command can act on it.
        {"stopping",
         [](BackupModel& m) {
             // The copying state is applied first and then marked as stopping, so the case differs
             // from "copying" in that one value, which turns both pause and stop off.
             running(RunProgress::Phase::copying)(m);
             ModelProbe(m).setStopping(true);
         },
         false, true, true, pauseTitle, false, stopTitle, false},
        {"a recorded backup of no file",
         [](BackupModel& m) {
             recorded(m);
             // The facts are read back and changed, since a fresh value would lose the record and
             // catalog that recorded() put in, and check would be off for the wrong reason.
             BackupModel::Facts facts = m.drive()->facts();
             facts.catalogEmpty = true;
             ModelProbe(m).setFacts(facts);
         },
         false, true, true, pauseTitle, false, stopTitle, false},
        {"checking",
         [](BackupModel& m) {
             // A check takes over the stop row: its title becomes the one for stopping a check,
             // while pause keeps its title and stays off.
             recorded(m);
             ModelProbe(m).setCheck(BackupModel::Check::running(10, 40));
         },
         false, true, true, pauseTitle, false, stopCheck, true},
        {"a files run alone",
         [](BackupModel& m) {
             // A files run can be stopped but not paused, and no check can start beside it.
             recorded(m);
             ModelProbe(m).setFilesRunning(true);
         },
         false, true, true, pauseTitle, false, stopTitle, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arrange(c.arrange);
        EXPECT_EQ(row(check).enabled(), c.check);
        // The literal above fixes the answer and this line ties the row to the model's rule, so
        // that menu and model cannot drift apart unnoticed.
        EXPECT_EQ(row(check).enabled(), model().rules().canCheck());
        EXPECT_EQ(row(exporting).enabled(), c.exporting);
        EXPECT_EQ(row(exporting).enabled(), model().rules().canExport());
        EXPECT_EQ(row(history).enabled(), c.history);
        EXPECT_EQ(row(pause).title().toStdString(), c.pauseTitle);
        EXPECT_EQ(row(pause).enabled(), c.pause);
        EXPECT_EQ(row(stop).title().toStdString(), c.stopTitle);
        EXPECT_EQ(row(stop).enabled(), c.stop);
        EXPECT_TRUE(row(settings).enabled());
        EXPECT_TRUE(row(diagnostics).enabled());
        EXPECT_FALSE(row(divider).enabled());
        // The rows the views hold say what a fresh evaluation says.
        const std::vector<Menus::Item> table = menus.body();
        for (std::size_t i = 0; i < table.size(); ++i) {
            EXPECT_EQ(menus.commands()[i]->title().toStdString(), table[i].title) << i;
            EXPECT_EQ(menus.commands()[i]->enabled(), table[i].enabled) << i;
        }
    }
}

TEST_F(MenusTest, ChoosingARowDoesItsCommandOnlyWhileItIsEnabled) {
    int settingsShown = 0;
    int historyShown = 0;
    delegate.openSettingsWindow = [&] { ++settingsShown; };
    delegate.openHistoryWindow = [&] { ++historyShown; };

    arrange({});
    row(history).trigger();
    EXPECT_EQ(historyShown, 0) << "no destination: History cannot be chosen";
    row(settings).trigger();
    EXPECT_EQ(settingsShown, 1);

    arrange(recorded);
    row(history).trigger();
    EXPECT_EQ(historyShown, 1);

    // Pause and Resume reach the run, and the row's title turns at once.
    auto driver = std::make_shared<PauseRecorder>();
    arrange(running(RunProgress::Phase::looking));
    // Installed after arrange(), which does not touch the driver, so the recorder stays in place
    // for the copying phase arranged further down. The local pointer keeps its counters readable.
    ModelProbe(model()).driver() = driver;
    row(pause).trigger();
    EXPECT_EQ(driver->pauses, 0) << "still looking";
    arrange(running(RunProgress::Phase::copying));
    row(pause).trigger();
    EXPECT_EQ(driver->pauses, 1);
    EXPECT_TRUE(model().photos()->paused());
    // Read without turn(): the title must already have changed when trigger() returns.
    EXPECT_EQ(row(pause).title().toStdString(), Words::key::menuResume());
    // The same row now resumes, because its command follows the paused state that the first
    // trigger set.
    row(pause).trigger();
    EXPECT_EQ(driver->resumes, 1);
    EXPECT_EQ(row(pause).title().toStdString(), Words::key::menuPause());
    row(stop).trigger();
    EXPECT_EQ(driver->stops, 1);
    // A row without a command can still be triggered; here it only has to return.
    row(divider).trigger();
    ModelProbe(model()).driver().reset();

    // The diagnostic file is written under the state folder and revealed.
    row(diagnostics).trigger();
    // One entry for the whole test: none of the commands chosen before revealed a file.
    ASSERT_EQ(calls.revealed.size(), 1u);
}

TEST_F(MenusTest, EachEvaluationGivesTheDelegateItsWayToOpenAMainWindow) {
    // Cleared first, so that the callback found below can only come from body(), which is called
    // for that side effect alone.
    delegate.openMainWindow = nullptr;
    (void)menus.body();
    ASSERT_TRUE(delegate.openMainWindow);
    delegate.openMainWindow();
    EXPECT_EQ(mainWindowsOpened, 1);
}

TEST_F(MenusTest, TheModelsOpenHistoryShowsTheHistoryWindowOnceLaunchingHasFinished) {
    int historyShown = 0;
    delegate.openHistoryWindow = [&] { ++historyShown; };
    // The delegate's own method works before launching has finished. The model's showHistory()
    // goes through a callback that must be in place after didFinishLaunching(), so the count goes
    // to 1 here and to 2 there.
    delegate.showHistoryWindow();
    EXPECT_EQ(historyShown, 1);
    delegate.didFinishLaunching(true);
    ASSERT_TRUE(ModelProbe(model()).openHistory());
    model().showHistory();
    EXPECT_EQ(historyShown, 2);
    // Without a host to show them, nothing shows and nothing fails.
    delegate.openHistoryWindow = nullptr;
    delegate.showHistoryWindow();
    delegate.showSettingsWindow();
}

// Adds nothing to ModelFixture; it gives the test a suite name of its own along with the fixture's
// defaults().
class SettingsSelectionTest : public ModelFixture {};

TEST_F(SettingsSelectionTest, OpensOnTheStoredTabAndStoresEveryChoice) {
    const std::string key(larkspur::settingsTabKey);
    struct Case {
        std::optional<std::string> stored;
        OrreryTab opens;
    };
    // Names match exactly: an unknown, empty or differently capitalised one opens the general tab,
    // as an absent one does.
    for (const Case& c : {Case{std::nullopt, OrreryTab::general}, Case{"schedule", OrreryTab::schedule},
                          Case{"backup", OrreryTab::backup}, Case{"about", OrreryTab::about},
                          Case{"unknown", OrreryTab::general}, Case{"", OrreryTab::general},
                          Case{"Schedule", OrreryTab::general}}) {
        SCOPED_TRACE(c.stored.value_or("(absent)"));
        if (c.stored)
            defaults().set(key, *c.stored);
        else
            defaults().remove(key);
        // Each case gets a new object, so the tab it opens on comes from the store and not from
        // the case before.
        EXPECT_EQ(SettingsSelection(defaults()).tab(), c.opens);
    }

    // The last case left "Schedule" in the store; removing it lets the selection start from an
    // absent key.
    defaults().remove(key);
    SettingsSelection selection(defaults());
    int changes = 0;
    QObject::connect(&selection, &SettingsSelection::tabChanged, [&] { ++changes; });
    // General is already the tab, so no signal is sent, yet the absent key is written.
    selection.setTab(OrreryTab::general);
    EXPECT_EQ(defaults().text(key), "general") << "an assignment that changes nothing is stored too";
    EXPECT_EQ(changes, 0);
    selection.setTabName(QStringLiteral("schedule"));
    EXPECT_EQ(defaults().text(key), "schedule");
    EXPECT_EQ(selection.tabName(), QStringLiteral("schedule"));
    EXPECT_EQ(changes, 1);
    selection.setTabName(QStringLiteral("nowhere"));
    EXPECT_EQ(selection.tab(), OrreryTab::schedule) << "a name of no tab is refused";
    EXPECT_EQ(defaults().text(key), "schedule");
    EXPECT_EQ(SettingsSelection(defaults()).tab(), OrreryTab::schedule) << "as after a relaunch";
}

}  // namespace
}  // namespace orrery::test
