/*
 * Puts tables of facts to the AppRules decisions about closing the window opened at launch,
 * quitting, reopening and showing the main window. In the first three tests each row builds its
 * facts, asks one rule and compares the answer, with the row's name streamed into the failure
 * message. The rules are called with plain values and no application object, and the tests share
 * nothing.
 */
#include "Orrery/AppRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orrery::test {
namespace {

TEST(AppRules, TheWindowOpenedAtLaunchClosesForBackgroundLaunchesAndLoginLaunchesWithASchedule) {
    struct Case {
        const char* name;
        bool defaultLaunch, atLogin;
        Schedule schedule;
        bool closes;  // with a tray; without one the window never closes
    };
    const Schedule off{};
    const Schedule connect{.onConnect = true};
    const Schedule timed{.nightly = true};
    // At login the window closes exactly when a schedule is on, whoever started the application;
    // otherwise it closes exactly for a background launch. So "in the background at login, both
    // off" stays open, although a background launch alone would close it.
    const std::vector<Case> cases{
        {"by the user, no schedule", true, false, off, false},
        {"by the user, on connect", true, false, connect, false},
        {"by the user, timed", true, false, timed, false},
        {"at login, on connect", true, true, connect, true},
        {"at login, timed", true, true, timed, true},
        {"at login, both off", true, true, off, false},
        {"in the background, no schedule", false, false, off, true},
        {"in the background, on connect", false, false, connect, true},
        {"in the background, timed", false, false, timed, true},
        {"in the background at login, both off", false, true, off, false},
        {"in the background at login, timed", false, true, timed, true},
    };
    for (const Case& c : cases) {
        for (const bool tray : {true, false}) {
            const AppRules::Launch launch{.defaultLaunch = c.defaultLaunch,
                                          .atLogin = c.atLogin,
                                          .scheduleOn = AppRules::scheduleOn(c.schedule),
                                          .trayAvailable = tray};
            // "at login, timed" expects true with a tray and false without, from the same row.
            EXPECT_EQ(AppRules::closesAtLaunch(launch), c.closes && tray) << c.name << (tray ? "" : ", no tray");
        }
    }
}

TEST(AppRules, ClosingTheLastWindowQuitsOnlyWhenIdleWithoutASchedule) {
    struct Case {
        const char* name;
        bool busy, scheduleOn;
        AppRules::LastWindow expected;
    };
    const std::vector<Case> cases{
        {"idle, no schedule", false, false, {.quit = true}},
        {"idle, a schedule on", false, true, {}},
        {"a run, no schedule", true, false, {.quitWhenRunEnds = true}},
        {"a run, a schedule on", true, true, {}},
    };
    // The whole result is compared, so a row also pins the flags it leaves out at their defaults.
    for (const Case& c : cases) EXPECT_EQ(AppRules::lastWindowClosed(c.busy, c.scheduleOn), c.expected) << c.name;
}

TEST(AppRules, TheEndOfTheWorkQuitsOnlyWhenAskedAndNothingHoldsTheApplication) {
    struct Case {
        const char* name;
        AppRules::WorkEnded facts;
        bool quits;
    };
    // The first row quits; each later one changes a single fact, which shows that any one of them
    // is enough to keep the application running.
    const std::vector<Case> cases{
        {"asked, nothing else", {.quitWhenRunEnds = true}, true},
        {"not asked", {}, false},
        {"asked, a files run follows", {.quitWhenRunEnds = true, .busy = true}, false},
        {"asked, the main window shown again", {.quitWhenRunEnds = true, .mainWindowVisible = true}, false},
        {"asked, a schedule turned on since", {.quitWhenRunEnds = true, .scheduleOn = true}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(AppRules::quitsWhenWorkEnds(c.facts), c.quits) << c.name;
}

TEST(AppRules, ReopenAndShowingTheMainWindow) {
    EXPECT_TRUE(AppRules::reopenShows(false));
    EXPECT_FALSE(AppRules::reopenShows(true));

    EXPECT_EQ(AppRules::showMainWindow(true, true), AppRules::Show::front);
    EXPECT_EQ(AppRules::showMainWindow(true, false), AppRules::Show::front);
    // The second argument matters only when the first is false.
    EXPECT_EQ(AppRules::showMainWindow(false, true), AppRules::Show::open);
    EXPECT_EQ(AppRules::showMainWindow(false, false), AppRules::Show::activate);
}

}  // namespace
}  // namespace orrery::test
