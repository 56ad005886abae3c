/*
 * Checks how a monitor follows a permission: it asks once at creation, polls each second until the
 * permission is granted, then rests until a system notification makes it look again. The fixture
 * supplies the answer, a store for the flag that remembers an earlier grant, and a manual system
 * whose clock moves when a test advances it. Changes and published values are collected in lists,
 * so a test sets the answer, moves time and compares. Further tests cover the question whether a
 * grant was revoked, opening the settings, and the default checks.
 */
#include "LarkspurUI/core/PermissionMonitor.h"

#include "LarkspurUI/core/tests/ManualMonitorSystem.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace larkspur::ui {
namespace {

using Change = GrantWatch::Change;
using Seconds = PermissionMonitor::Seconds;

// Desktop calls that only record the links they are asked to open.
MacCalls recordingCalls(bool live, std::vector<Url>& opened) {
    // Holds the list by reference, so the list has to outlive the returned calls.
    return MacCalls(live, {}, {}, {}, {}, [&opened](const Url& url) { opened.push_back(url); }, {}, {}, {}, nullptr);
}

// The members depend on their order: the store's file lies in the directory, so the directory is
// built first and removed last.
struct PermissionMonitorTest : ::testing::Test {
    orrery::test::TempDir dir;
    UserDefaults memory{dir / "defaults.json", "test"};
    test::ManualMonitorSystem system;
    bool grantedNow = false;  // what the injected check answers
    int checks = 0;
    std::vector<Change> changes;
    std::vector<bool> published;

    std::unique_ptr<PermissionMonitor> make(const Permission& permission, UserDefaults* store) {
        // The check captures the fixture and counts its calls. It already runs during
        // construction, before the two handlers below are attached, so the first answer cannot
        // reach them.
        auto monitor = std::make_unique<PermissionMonitor>(
            permission,
            [this] {
                ++checks;
                return grantedNow;
            },
            store, system.system());
        monitor->onChange = [this](Change change) { changes.push_back(change); };
        monitor->onGrantedChanged = [this](bool granted) { published.push_back(granted); };
        return monitor;
    }
    std::unique_ptr<PermissionMonitor> make(const Permission& permission) { return make(permission, &memory); }
    // Gives nullopt when no flag is stored, which the tests keep apart from a stored false.
    std::optional<bool> seen(const char* id) { return memory.boolean(std::string("grant.") + id + ".seen"); }
};

TEST_F(PermissionMonitorTest, GrantedAtCreationSettlesAtOnceAndReportsNothing) {
    grantedNow = true;
    auto monitor = make(Permission::accessibility());
    EXPECT_TRUE(monitor->granted());
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(seen("accessibility"), true);
    EXPECT_FALSE(monitor->polling());
    // Being granted at creation means that no timer was ever started, not that one was started and
    // stopped.
    EXPECT_EQ(system.timersStarted(), 0);
    system.advance(Seconds(5));
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(published.empty());
}

TEST_F(PermissionMonitorTest, NotGrantedAtCreationWritesNoFlagAndPollsEverySecond) {
    auto monitor = make(Permission::photos());
    EXPECT_FALSE(monitor->granted());
    EXPECT_EQ(seen("photos"), std::nullopt);
    EXPECT_EQ(system.runningTimers(), 1);
    system.advance(Seconds(2.5));
    EXPECT_EQ(checks, 3);  // creation, then the ticks at 1 s and 2 s
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(published.empty());  // an equal result publishes nothing
    // One repeating timer serves all the ticks; a new one for each tick would raise this count.
    EXPECT_EQ(system.timersStarted(), 1);
}

TEST_F(PermissionMonitorTest, AGrantAtTheThirdTickLandsOnceAndStopsTheTimer) {
    auto monitor = make(Permission::screenRecording());
    system.advance(Seconds(2));
    grantedNow = true;
    system.advance(Seconds(1));
    EXPECT_TRUE(monitor->granted());
    EXPECT_EQ(changes, std::vector{Change::landed});
    EXPECT_EQ(published, std::vector{true});
    EXPECT_EQ(seen("screenRecording"), true);
    EXPECT_EQ(system.runningTimers(), 0);
    system.advance(Seconds(10));
    // Creation and the ticks at 1, 2 and 3 s make four checks, and the ten further seconds add
    // none.
    EXPECT_EQ(checks, 4);
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(PermissionMonitorTest, ALossIsFoundOnlyAfterTheNotificationAndRestartsPolling) {
    grantedNow = true;
    auto monitor = make(Permission::fullDiskAccess());
    grantedNow = false;
    system.advance(Seconds(3));
    EXPECT_TRUE(monitor->granted());  // settled: nothing looks until the notification

    system.notify();
    // The check follows the notification by 0.4 s: at 0.39 s the old answer still stands, and the
    // next 0.01 s brings the new one.
    system.advance(Seconds(0.39));
    EXPECT_TRUE(monitor->granted());
    system.advance(Seconds(0.01));
    EXPECT_FALSE(monitor->granted());
    EXPECT_EQ(changes, std::vector{Change::lost});
    EXPECT_EQ(published, std::vector{false});
    EXPECT_EQ(seen("fullDiskAccess"), true);  // a refusal leaves the flag alone
    EXPECT_EQ(system.runningTimers(), 1);

    grantedNow = true;
    system.advance(Seconds(1));
    EXPECT_EQ(changes, (std::vector{Change::lost, Change::landed}));
}

TEST_F(PermissionMonitorTest, TheNotificationPollsEveryKindOfPermission) {
    auto monitor = make(Permission{.id = "custom"});
    grantedNow = true;
    system.notify();
    // The first regular tick is due at 1 s, so a grant found by 0.4 s can only come from the
    // notification.
    system.advance(Seconds(0.4));
    EXPECT_TRUE(monitor->granted());
    EXPECT_EQ(changes, std::vector{Change::landed});
}

TEST_F(PermissionMonitorTest, ChangesBeforeOnChangeIsSetAreNotReportedToIt) {
    auto monitor = make(Permission::photos());
    // Takes away the handler that make attached, so the grant at 1 s has no listener. The handler
    // set later gets the loss alone; the missed change is not replayed.
    monitor->onChange = nullptr;
    grantedNow = true;
    system.advance(Seconds(1));
    std::vector<Change> late;
    monitor->onChange = [&](Change change) { late.push_back(change); };
    grantedNow = false;
    system.notify();
    system.advance(Seconds(0.4));
    EXPECT_EQ(late, std::vector{Change::lost});
}

TEST_F(PermissionMonitorTest, WasRevokedIsTrueOnceAfterALossAndTouchesNothingElse) {
    grantedNow = true;
    auto monitor = make(Permission::photos());
    grantedNow = false;
    // True because the stored flag says granted before while the check now says no. Answering also
    // removes the flag, which is why the second call gives false.
    EXPECT_TRUE(monitor->wasRevoked());
    EXPECT_EQ(seen("photos"), std::nullopt);
    EXPECT_FALSE(monitor->wasRevoked());
    EXPECT_TRUE(monitor->granted());  // neither granted, the watch, the timer nor onChange
    EXPECT_FALSE(monitor->polling());
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(published.empty());

    grantedNow = true;
    EXPECT_FALSE(monitor->wasRevoked());
    EXPECT_EQ(seen("photos"), true);  // granted again: the flag is back
    grantedNow = false;
    EXPECT_TRUE(monitor->wasRevoked());
}

TEST_F(PermissionMonitorTest, WithoutMemoryNoFlagIsReadOrWritten) {
    // Written straight to the store, so a monitor that read it would report a revocation. The one
    // below is given no store and must not see it.
    memory.set("grant.photos.seen", true);
    auto photos = make(Permission::photos(), nullptr);
    EXPECT_FALSE(photos->wasRevoked());  // the flag says granted before, and it is not now
    EXPECT_EQ(seen("photos"), true);

    grantedNow = true;
    // Granted from its creation, so this monitor reports no change. The one entry in changes comes
    // from photos, which was still polling.
    auto camera = make(Permission::camera(), nullptr);
    system.advance(Seconds(1));
    EXPECT_FALSE(camera->wasRevoked());
    EXPECT_EQ(seen("camera"), std::nullopt);
    EXPECT_EQ(changes, std::vector{Change::landed});  // photos landed; the monitor still works
}

TEST_F(PermissionMonitorTest, TheEndStopsTheTimerAndTheObserver) {
    auto monitor = make(Permission::photos());
    system.notify();  // a delayed poll is pending when the monitor goes
    EXPECT_EQ(system.observers(), 1);
    monitor.reset();
    EXPECT_EQ(system.runningTimers(), 0);
    EXPECT_EQ(system.observers(), 0);
    // Two seconds would cover both the delayed poll at 0.4 s and two ticks; the count stays at the
    // one check made at creation.
    system.advance(Seconds(2));
    EXPECT_EQ(checks, 1);
}

TEST_F(PermissionMonitorTest, OpenMakesThePlatformCallsOnlyWithLiveCalls) {
    struct Case {
        const Permission& permission;
        bool live;
        // Lists the argument of each trust request: {false} is one request made with false, and {}
        // is no request at all.
        std::vector<bool> trustAsks;
        int captureRequests;
    };
    const Case cases[] = {
        {Permission::accessibility(), true, {false}, 0},
        {Permission::accessibility(), false, {}, 0},
        {Permission::accessibility(26), true, {}, 0},  // equal means the whole pane too
        {Permission::screenRecording(), true, {}, 1},
        {Permission::screenRecording(), false, {}, 0},
        {Permission::fullDiskAccess(), true, {}, 0},
        {Permission::photos(), true, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.permission.id + (c.live ? " live" : " recorded"));
        // A fresh system for each case, so requests from one case do not count in the next. It is
        // declared before the monitor and therefore outlives it.
        test::ManualMonitorSystem platform;
        PermissionMonitor monitor(c.permission, [] { return false; }, nullptr, platform.system());
        std::vector<Url> opened;
        monitor.open(recordingCalls(c.live, opened));
        EXPECT_EQ(platform.trustAsks, c.trustAsks);
        EXPECT_EQ(platform.captureRequests, c.captureRequests);
        // The settings link is opened in each case, live or not. The size is asserted first
        // because the next line reads the first element.
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].string(), c.permission.settingsURL().string());
    }
}

TEST_F(PermissionMonitorTest, DefaultChecksGrantWhatLinuxDoesNotGuard) {
    // The last entry is a temporary bound to a reference member. Brace initialisation of an
    // aggregate keeps it alive as long as the array, so the loop can still read it.
    const struct {
        const Permission& permission;
        bool granted;
    } cases[] = {
        {Permission::accessibility(), true},
        {Permission::screenRecording(), true},
        {Permission::fullDiskAccess(), true},
        {Permission::photos(), false},
        {Permission::microphone(), false},
        {Permission::camera(), false},
        {Permission::inputMonitoring(), false},
        {Permission{.id = "other"}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(PermissionMonitor::defaultCheck(c.permission)(), c.granted) << c.permission.id;

    // A monitor given no check uses the default one: never granted, it polls on.
    PermissionMonitor camera(Permission::camera(), {}, &memory, system.system());
    system.advance(Seconds(3));
    EXPECT_FALSE(camera.granted());
    EXPECT_TRUE(camera.polling());
    // Shares the clock and the store with the camera monitor, which is still polling, yet settles
    // at once because its own default check says granted.
    PermissionMonitor screen(Permission::screenRecording(), {}, &memory, system.system());
    EXPECT_TRUE(screen.granted());
    EXPECT_FALSE(screen.polling());
}

}  // namespace
}  // namespace larkspur::ui
