/*
 * Tests how the application starts, stays and ends, with headless windows, a scheduler advanced by
 * hand and a counter in place of a real quit. The fixture ties the windows' last-closed callback
 * to the delegate and the delegate's request for a window back to the windows; its cases launch,
 * move the model's state through ModelProbe and count quits. The other cases cover launch
 * arguments, the choice of display platform, taking over a former name's folder and settings, and
 * termination signals read on the event loop.
 */
#include "Orrery/shell/AppDelegate.h"
#include "testing/model/ModelProbe.h"

#include "LarkspurKit/MainBundle.h"
#include "Orrery/model/StoredRecord.h"
#include "Orrery/shell/FolderFiles.h"
#include "Orrery/shell/HeadlessWindows.h"
#include "Orrery/shell/LaunchArguments.h"
#include "Orrery/system/TerminationSignals.h"
#include "Orrery/tests/EventLoop.h"
#include "Orrery/tests/ModelFixture.h"
#include "OrreryCore/destination/Renamed.h"
#include "testing/RecordingLog.h"

#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace orrery::test {
namespace {

namespace fs = std::filesystem;

// A run driver that only records the stop it is asked for.
class StopRecorder final : public RunDriver {
public:
    RunReport run() override { return {}; }
    void stop(StopReason reason) override { stopped.push_back(reason); }
    void pause() override {}
    void resume() override {}
    std::vector<StopReason> stopped;
};

class AppDelegateTest : public ModelFixture {
protected:
    AppDelegateTest() {
        // Wired in the body, when both members exist, and before the first window opens, so that
        // closing that window already reaches the delegate.
        windows.lastClosed = [this] { delegate.lastWindowClosed(); };
        delegate.openMainWindow = [this] { windows.open(); };
        windows.open();
    }

    // Launches as the program does, with the schedule `schedule` restored by the model.
    void launch(bool defaultLaunch, bool atLogin, const Schedule& schedule = {}) {
        // Stored before the two launch calls, so that a model restoring its schedule during them
        // finds this one. The default argument stores a Schedule with nothing switched on.
        storedRecord::write(defaults(), "schedule", std::optional(schedule));
        delegate.willFinishLaunching(atLogin);
        delegate.didFinishLaunching(defaultLaunch);
    }
    // A backup runs: the model counts as busy.
    void runStarts() { ModelProbe(delegate.model()).setProgress(RunProgress{}); }
    // The run ends as the model ends one: the progress goes, then the run-end callback.
    void runEnds() {
        ModelProbe(delegate.model()).setProgress(std::nullopt);
        // Checked before the call below, which needs a callback to be set. A failed ASSERT leaves
        // only this helper; the calling test goes on.
        ASSERT_TRUE(ModelProbe(delegate.model()).onRunEnd());
        ModelProbe(delegate.model()).onRunEnd()();
    }

    RecordingLog log;
    HeadlessWindows windows{larkspur::Log("org.example.orrery", "window")};
    int quits = 0;
    // Members are built in the order of their declaration, so windows and quits exist before the
    // delegate that is given both, and they outlive it.
    AppDelegate delegate{context, [this](std::shared_ptr<larkspur::AppContext>) { return make(); }, windows,
                         [this] { ++quits; }};
};

TEST_F(AppDelegateTest, LaunchingFinishedStartsTheModel) {
    // The count of zero shows that building the delegate alone watches no volumes, so the one
    // counted below comes from the launch.
    EXPECT_EQ(volumes.watching(), 0u);
    launch(true, false);
    EXPECT_TRUE(ModelProbe(delegate.model()).openHistory());
    EXPECT_TRUE(ModelProbe(delegate.model()).onRunEnd());
    EXPECT_EQ(volumes.watching(), 1u) << "start() installed the watchers";
}

TEST_F(AppDelegateTest, TheWindowOpenedAtLaunchClosesHalfASecondLaterWhenTheRuleSaysSo) {
    launch(true, true, Schedule{.onConnect = true});
    // Checks both sides of the limit: at 0.49 s the window is still there, and 0.01 s more reaches
    // 0.5 s and closes it.
    scheduler->advance(0.49);
    EXPECT_TRUE(windows.anyVisible());
    scheduler->advance(0.01);
    EXPECT_FALSE(windows.anyVisible());
    EXPECT_EQ(quits, 0) << "a schedule is on: the application stays without windows";
}

TEST_F(AppDelegateTest, WithoutATrayTheWindowOpenedAtLaunchStaysTheWayBackToTheApplication) {
    delegate.trayAvailable = [] { return false; };
    // The same launch as in the case above, where the window closes at 0.5 s; only the missing
    // tray differs. Waiting 5 s leaves ample time for a close that must not come.
    launch(true, true, Schedule{.onConnect = true});
    scheduler->advance(5);
    EXPECT_TRUE(windows.anyVisible()) << "a login launch with a schedule on closes it where a tray is";
}

TEST_F(AppDelegateTest, ALoginLaunchWithBothSchedulesOffKeepsTheWindow) {
    // The default schedule has nothing on, so closing the window here would leave no schedule to
    // stay for.
    launch(true, true);
    scheduler->advance(5);
    EXPECT_TRUE(windows.anyVisible());
}

TEST_F(AppDelegateTest, ABackgroundLaunchWithoutAScheduleClosesTheWindowAndSoQuits) {
    launch(false, false);
    // Closing the only window runs windows.lastClosed, which calls lastWindowClosed(); with no
    // run, no call and no schedule, that quits.
    scheduler->advance(0.5);
    EXPECT_FALSE(windows.anyVisible());
    EXPECT_EQ(quits, 1);
}

TEST_F(AppDelegateTest, ABackgroundLaunchWaitsForTheAnswerToACallBeforeItQuits) {
    struct Case {
        const char* name;
        bool runStarted;  // the answer started a run
        int quitsAfterAnswer;
    };
    // Both cases use the same delegate, so the quit count and the window are set up again before
    // each launch.
    for (const Case& c : {Case{"nothing started", false, 1}, Case{"a run started", true, 0}}) {
        SCOPED_TRACE(c.name);
        quits = 0;
        windows.open();
        launch(false, false);
        // Two calls are open, so the first answer leaves one pending and must not quit; only the
        // second one decides.
        delegate.callStarted();
        delegate.callStarted();
        scheduler->advance(0.5);
        EXPECT_FALSE(windows.anyVisible());
        delegate.callAnswered();
        EXPECT_EQ(quits, 0) << "a second call is still being answered";
        // The run starts before the last answer, so the delegate finds the model busy when that
        // answer comes: the count stays 0 and the quit is left to the run's end. With nothing
        // started the same answer gives 1.
        if (c.runStarted) runStarts();
        delegate.callAnswered();
        EXPECT_EQ(quits, c.quitsAfterAnswer);
        if (c.runStarted) {
            EXPECT_TRUE(delegate.quitWhenRunEnds);
            runEnds();
            EXPECT_EQ(quits, 1) << "the started run kept the application until it ended";
        }
    }
}

TEST_F(AppDelegateTest, TheWorksEndWhileACallIsAnsweredQuitsOnlyAfterTheAnswer) {
    launch(true, false);
    runStarts();
    delegate.closeMainWindows();
    // The call begins after the window has closed and before the run ends, so at the run's end the
    // unanswered call is the one thing left that holds the application.
    delegate.callStarted();
    runEnds();
    EXPECT_EQ(quits, 0);
    delegate.callAnswered();
    EXPECT_EQ(quits, 1);
}

TEST_F(AppDelegateTest, ClosingTheLastWindowDuringARunQuitsWhenTheRunAndItsFilesRunHaveEnded) {
    launch(true, false);
    runStarts();
    delegate.closeMainWindows();
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(delegate.quitWhenRunEnds);

    // The photos run ends and hands on to a files run, which holds the application.
    ModelProbe(delegate.model()).setFilesRunning(true);
    // The run-end callback comes while the files run is still on, so it must leave the pending
    // quit standing instead of carrying it out.
    runEnds();
    EXPECT_EQ(quits, 0);
    ModelProbe(delegate.model()).setFilesRunning(false);
    // Called directly, not through runEnds(), because the photos progress is already gone and only
    // the files run ends here.
    ModelProbe(delegate.model()).onRunEnd()();
    EXPECT_EQ(quits, 1);
}

TEST_F(AppDelegateTest, AWindowClosedWhileOnlyTheFilesRunGoesQuitsWhenItEnds) {
    // A background launch whose call started a run: the photos part ended before the
    // answer went, the files part still writes.
    launch(false, false);
    delegate.callStarted();
    // The window closes at 0.5 s with the call unanswered, so no quit comes yet; the run then
    // starts without any window.
    scheduler->advance(0.5);
    EXPECT_FALSE(windows.anyVisible());
    runStarts();
    ModelProbe(delegate.model()).setFilesRunning(true);
    // Ends the photos part alone. From here first the open call and then the files run keep the
    // application, and the answer below removes only the call.
    runEnds();
    delegate.callAnswered();
    EXPECT_EQ(quits, 0) << "the files run keeps the application";
    EXPECT_TRUE(delegate.quitWhenRunEnds);
    ModelProbe(delegate.model()).setFilesRunning(false);
    ModelProbe(delegate.model()).onRunEnd()();
    EXPECT_EQ(quits, 1);

    // The same when the main window is closed during the files run.
    quits = 0;
    // Cleared by hand, so that the second half shows that closing the window sets the pending quit
    // anew and does not rely on the one left from above.
    delegate.quitWhenRunEnds = false;
    windows.open();
    ModelProbe(delegate.model()).setFilesRunning(true);
    delegate.closeMainWindows();
    EXPECT_EQ(quits, 0);
    ModelProbe(delegate.model()).setFilesRunning(false);
    ModelProbe(delegate.model()).onRunEnd()();
    EXPECT_EQ(quits, 1);
}

TEST_F(AppDelegateTest, ShowingTheWindowAgainCancelsThePendingQuit) {
    launch(true, false);
    runStarts();
    delegate.closeMainWindows();
    // The argument says whether a window is visible. With false the delegate has to open one, and
    // that also takes back the quit noted when the window closed during the run.
    EXPECT_TRUE(delegate.shouldHandleReopen(false));
    EXPECT_TRUE(windows.anyVisible()) << "a reopen without a visible window opens one";
    EXPECT_FALSE(delegate.quitWhenRunEnds);
    // The run now ends with a window open and the flag cleared, so the count stays 0.
    runEnds();
    EXPECT_EQ(quits, 0);

    // Closing it again while idle and without a schedule quits at once.
    delegate.closeMainWindows();
    EXPECT_EQ(quits, 1);
}

TEST_F(AppDelegateTest, ARunWithTheTimedScheduleOnNeverQuits) {
    // With nightly on the application has to stay for the next timed run, so closing the window
    // during a run does not even note a pending quit.
    launch(true, false, Schedule{.nightly = true});
    runStarts();
    delegate.closeMainWindows();
    runEnds();
    EXPECT_EQ(quits, 0);
    EXPECT_FALSE(delegate.quitWhenRunEnds);
}

TEST_F(AppDelegateTest, AReopenWithAVisibleWindowDoesNothing) {
    launch(true, false);
    // The log is the evidence: an unchanged size shows that the reopen did nothing, and the later
    // check for a larger size makes sure that back() reads a new entry.
    const auto before = log.entries().size();
    EXPECT_TRUE(delegate.shouldHandleReopen(true));
    EXPECT_EQ(log.entries().size(), before);

    // Without one, the existing main window comes to the front.
    EXPECT_TRUE(delegate.shouldHandleReopen(false));
    ASSERT_GT(log.entries().size(), before);
    EXPECT_EQ(log.entries().back().message, "the main window is in front");
}

TEST_F(AppDelegateTest, TerminationStopsEveryRunForTheUserAndWaitsForNothing) {
    launch(true, false);
    delegate.terminate();  // no run: nothing to stop
    EXPECT_EQ(quits, 1);
    BackupModel& m = delegate.model();
    // The recorder only notes the stop and never reports an end, so the second quit can be counted
    // only if terminate() does not wait for the run.
    auto driver = std::make_shared<StopRecorder>();
    ModelProbe(m).driver() = driver;
    // A files run and a check have stop flags of their own beside the driver; all three must be
    // reached by one terminate().
    ModelProbe(m).filesStop() = std::make_shared<FilesStop>();
    ModelProbe(m).checkStop() = std::make_shared<FilesStop>();
    delegate.terminate();
    // Exactly one stop with the user's reason; the earlier terminate() came before the driver was
    // set and so left no trace here.
    EXPECT_EQ(driver->stopped, std::vector<StopReason>{StopReason::user()});
    EXPECT_TRUE(ModelProbe(m).filesStop()->isStopped());
    EXPECT_TRUE(ModelProbe(m).checkStop()->isStopped());
    EXPECT_EQ(quits, 2);

}

TEST(LaunchArguments, ReadsTheLaunchFactsAndRefusesWhatItDoesNotKnow) {
    using Parsed = std::expected<LaunchArguments, std::string>;
    // The first --library wins, so "/p/one" stays over "/p/two", and --state-dir leaves only the
    // fact that it was given. A bare word is an unknown verb in first place and an unknown
    // argument after an option. Help does not end the parsing: "--frobnicate" after "-h" is still
    // refused.
    const std::vector<std::pair<std::vector<std::string>, Parsed>> cases{
        {{}, LaunchArguments{}},
        {{"--background"}, LaunchArguments{.background = true}},
        {{"--at-login"}, LaunchArguments{.atLogin = true}},
        {{"--library", "/p/one", "--state-dir", "/s", "--library", "/p/two"},
         LaunchArguments{.stateDir = true, .library = fs::path("/p/one")}},
        {{"--library"}, std::unexpected(std::string("--library needs a folder"))},
        {{"--state-dir"}, std::unexpected(std::string("--state-dir needs a folder"))},
        {{"--background", "--verbose"}, std::unexpected(std::string("unknown argument --verbose"))},
        {{"backup-now"}, std::unexpected(std::string("unknown verb backup-now"))},
        {{"--background", "backup"}, std::unexpected(std::string("unknown argument backup"))},
        {{"--help"}, LaunchArguments{.help = true}},
        {{"--library", "/p", "-h", "--frobnicate"}, std::unexpected(std::string("unknown argument --frobnicate"))},
        {{"--background", "-h", "--version"}, LaunchArguments{.background = true, .help = true, .version = true}},
        {{"--headless"}, LaunchArguments{.headless = true}},
    };
    for (const auto& [arguments, expected] : cases) {
        EXPECT_EQ(LaunchArguments::parse(arguments), expected) << ::testing::PrintToString(arguments);
    }
}

TEST(LaunchArguments, WindowsNeedADisplayAndNoHeadless) {
    using Environment = std::map<std::string, std::string>;
    struct Case {
        Environment environment;
        bool headless;
        bool windowed;
    };
    // An empty DISPLAY counts as none, and headless wins over any display. "offscreen" needs no
    // display, while in a list such as "wayland;xcb" one platform with its display is enough:
    // DISPLAY serves xcb there.
    const std::vector<Case> cases{
        {{}, false, false},
        {{{"DISPLAY", ":1"}}, false, true},
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, false, true},
        {{{"DISPLAY", ":1"}}, true, false},
        {{{"DISPLAY", ""}}, false, false},
        {{{"QT_QPA_PLATFORM", "offscreen"}}, false, true},
        {{{"QT_QPA_PLATFORM", "offscreen"}}, true, false},
        // A platform whose display is missing could not start: no windows.
        {{{"QT_QPA_PLATFORM", "xcb"}}, false, false},
        {{{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "wayland-0"}}, false, false},
        {{{"QT_QPA_PLATFORM", "wayland"}, {"DISPLAY", ":1"}}, false, false},
        {{{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":1"}}, false, true},
        {{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":1"}}, false, true},
    };
    for (const Case& c : cases) {
        // Stands in for getenv: null for a variable that is not set, an empty string for one set
        // to nothing. The pointer refers to text inside the case, which outlives the call.
        const auto read = [&](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(LaunchArguments{.headless = c.headless}.windowed(read), c.windowed)
            << ::testing::PrintToString(c.environment) << (c.headless ? " --headless" : "");
    }
}

TEST(LaunchArguments, BothDisplaysPreferX11UnlessTheUserChoseAPlatform) {
    using Environment = std::map<std::string, std::string>;
    // A preference is given only when both displays are set and the user named no platform. An
    // empty WAYLAND_DISPLAY counts as absent, which leaves one display and so no preference.
    const std::pair<Environment, std::optional<std::string>> cases[] = {
        {{{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}}, "xcb;wayland"},
        {{{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"QT_QPA_PLATFORM", "wayland"}}, std::nullopt},
        {{{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", ""}}, std::nullopt},
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, std::nullopt},
        {{{"DISPLAY", ":0"}}, std::nullopt},
    };
    for (const auto& [environment, expected] : cases) {
        const auto read = [&](const char* name) -> const char* {
            const auto found = environment.find(name);
            return found == environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(LaunchArguments::preferredPlatform(read), expected) << ::testing::PrintToString(environment);
    }
}

// Fails at the third file it copies.
class FailingFiles final : public FolderFiles {
protected:
    bool copyFile(const Path& from, const Path& to) override {
        // The count rises before the comparison, so calls one and two copy, call three returns
        // false without copying anything, and later calls would copy again.
        return ++copied != 3 && FolderFiles::copyFile(from, to);
    }

private:
    int copied = 0;
};

TEST(FolderFiles, ACopyFailingHalfWayLeavesNoCurrentFolderAndTheNextLaunchCopiesAll) {
    TempHome home;
    const fs::path support = home.home() / "data";
    const fs::path former = support / "org.marigolds.Orrery";
    // Four regular files make the third copy fail with work both done and left to do. The link's
    // target is relative, so the same text is right in the old folder and in its copy.
    writeFile(former / "history.json", "[]");
    writeFile(former / "catalogs/A.sqlite", "a");
    writeFile(former / "catalogs/B.sqlite", "b");
    writeFile(former / "files/pulled.json", "{}");
    fs::create_symlink("catalogs/A.sqlite", former / "link");
    // These stand for the settings: none finds nothing stored and write drops what it is given, so
    // this test is about the folder alone.
    const auto none = [](const std::string&) -> std::optional<larkspur::Json> { return std::nullopt; };
    const auto write = [](const larkspur::Json&, const std::string&) {};

    FailingFiles failing;
    EXPECT_EQ(Renamed::migrate("org.orrery.Orrery", support, none, write, failing), Renamed::Result{});
    EXPECT_FALSE(fs::exists(support / "org.orrery.Orrery"));
    // The folder under its working name must be gone too, not only the one under the final name,
    // so that a half-made copy is not left behind.
    EXPECT_FALSE(fs::exists(support / Renamed::copyName("org.orrery.Orrery")));

    // Plain FolderFiles plays the next launch on the same support folder; the result's folder flag
    // tells that the copy was made this time.
    FolderFiles files;
    EXPECT_TRUE(Renamed::migrate("org.orrery.Orrery", support, none, write, files).folder);
    const fs::path current = support / "org.orrery.Orrery";
    EXPECT_EQ(readFile(current / "history.json"), "[]");
    EXPECT_EQ(readFile(current / "catalogs/B.sqlite"), "b");
    EXPECT_EQ(readFile(current / "files/pulled.json"), "{}");
    // Reads the link itself and not the file it leads to, which shows that it was copied as a link
    // with its text unchanged.
    EXPECT_EQ(fs::read_symlink(current / "link"), "catalogs/A.sqlite");
    EXPECT_EQ(readFile(former / "catalogs/A.sqlite"), "a") << "the former folder stays";
}

TEST(AppContextMaking, TakesOverTheFormerNamesStateUnlessToldTheStateDirectory) {
    TempHome home;
    const std::string id = larkspur::MainBundle::identifier();
    const std::string former = *Renamed::formerName(id);
    // One setting and one file are left under the former name, so that the takeover of settings
    // and of the folder can be told apart.
    larkspur::UserDefaults::standard(former)->set("notch.on", true);
    const fs::path data = home.home() / ".local/share";
    writeFile(data / former / "history.json", "[]");

    // This has to come before the plain call below, which creates the new folder and takes over
    // the setting; in the other order the checks for their absence would fail.
    const auto skipped = AppDelegate::makeContext({"--state-dir", (home.home() / "elsewhere").string()});
    EXPECT_EQ(skipped->defaults().boolean("notch.on"), std::nullopt);
    EXPECT_FALSE(fs::exists(data / id));
    EXPECT_EQ(skipped->folders().app, data / id) << "the folder given is not honoured";

    const auto context = AppDelegate::makeContext({});
    EXPECT_EQ(context->bundleId(), id);
    EXPECT_EQ(context->defaults().boolean("notch.on"), true);
    EXPECT_EQ(readFile(context->folders().app / "history.json"), "[]");
}

TEST(TerminationSignals, ReachTheEventLoopOfTheThreadThatWatchesThem) {
    // Without this the signals raised below would take their default action and end the test
    // program. The old mask is kept so that later tests run with it.
    const sigset_t before = TerminationSignals::block();
    std::vector<int> arrived;
    {
        const TerminationSignals watch([&](int number) { arrived.push_back(number); });
        ::raise(SIGHUP);
        ::raise(SIGTERM);
        // raise() leaves both signals pending on this blocked thread, and the callback comes only
        // from the event loop, so the loop has to spin. They are of two kinds because a second
        // pending signal of one kind would merge with the first.
        EXPECT_TRUE(spinUntil([&] { return arrived.size() == 2; }));
    }
    // Restored only after both signals were read: one still pending would take its default action
    // as soon as it is unblocked.
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    EXPECT_EQ(arrived, (std::vector<int>{SIGHUP, SIGTERM}));
}

}  // namespace
}  // namespace orrery::test
