// The live notifier against a notification server on the session bus: what reaches the
// server, when the desktop counts as refusing, and what a failed post leaves in the model.
#include "Orrery/shell/DesktopNotifications.h"

#include "Orrery/model/BackupModel.h"
#include "Orrery/tests/EventLoop.h"
#include "Orrery/tests/ModelFixture.h"
#include "OrreryCore/texts/NoticePlan.h"
#include "OrreryCore/texts/Words.h"
#include "OrreryCore/texts/WordsKey.h"
#include "testing/RecordingLog.h"
#include "testing/ui/FakeNotificationServer.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orrery::test {
namespace {

using larkspur::ui::test::FakeNotificationServer;

// Read before any test points HOME elsewhere: headless.sh runs the tests in a home of its
// own, on a session bus of its own.
const bool onPrivateBus = qEnvironmentVariable("HOME").contains(QLatin1String("/headless."));

// The tests expect this one id as the notification's icon and as its desktop-entry hint.
const std::string appId = "org.example.orrery";

// Gives each test its own bus connection and, where wanted, a model wired to the live notifier. A
// test that needs a server creates a FakeNotificationServer itself, so having none is the starting
// state.
class NotificationTest : public ModelFixture {
protected:
    void SetUp() override {
        // An ordinary session bus usually has a notification server already, and the tests rely on
        // there being none but the fake. A skip in SetUp also keeps the test body from running.
        if (!onPrivateBus) GTEST_SKIP() << "needs the private session bus of testing/ui/headless.sh";
        ASSERT_TRUE(client.isConnected());
        // Notices are switched on and marked as asked for, so that a refusal seen in a test comes
        // from the server and not from these settings.
        defaults().set("notices", true);
        defaults().set("noticesAsked", true);
    }
    // The model goes first because its notifier uses the desktop object, and that in turn uses the
    // connection. The name is given up last; Qt closes the connection itself when the last copy of
    // it, here `client`, is gone.
    ~NotificationTest() override {
        model.reset();
        desktop.reset();
        QDBusConnection::disconnectFromBus(clientName);
    }

    std::shared_ptr<DesktopNotifications> makeDesktop() {
        // Replaces the notifier of an earlier call, which goes as soon as nothing else holds it.
        // Tests that loop over servers get a fresh one each round this way.
        desktop = std::make_shared<DesktopNotifications>(client, appId, larkspur::Log(appId, "notices"));
        return desktop;
    }
    // A model whose notices go through the live notifier, as the application's do.
    BackupModel& makeModel() {
        ModelServices live = services();
        live.notifier = DesktopNotifications::live(makeDesktop());
        model = std::make_unique<BackupModel>(context, nullptr, std::move(live));
        // A post returns before the server has answered, so a failure comes back later and needs
        // this way into the model. The model must exist first, hence the order.
        desktop->reportFailuresTo(*model);
        return *model;
    }
    std::vector<std::string> sent() {
        return defaults().texts("noticesSent").value_or(std::vector<std::string>{});
    }

    RecordingLog log;
    // Qt keeps connections by name and hands out the existing one for a name it knows, so a unique
    // name keeps the tests apart. It is declared before `client`, which is opened with it.
    const QString clientName = QStringLiteral("notices-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, clientName);
    std::shared_ptr<DesktopNotifications> desktop;
    std::unique_ptr<BackupModel> model;
};

// The key carries the backup's id: "B" gives "full-B", which is what the record of sent notices is
// compared with.
Notice full(const std::string& backupId) {
    return Notice{.kind = Notice::Kind::full("Drive"), .key = NoticePlan::fullKey(backupId)};
}

TEST_F(NotificationTest, APostReachesTheServerAsTheApplicationsNotification) {
    FakeNotificationServer server;
    const Notifier notifier = DesktopNotifications::live(makeDesktop());
    EXPECT_TRUE(notifier.ask());
    EXPECT_FALSE(notifier.refused());

    EXPECT_TRUE(notifier.post("full-B", "Drive is full", "Free some room on it."));
    EXPECT_TRUE(notifier.post("stale-5", "No backup in 7 days", "Connect your drive."));
    // The posts return before the server has them, so the test runs the event loop until both have
    // arrived.
    ASSERT_TRUE(spinUntil([&] { return server.notifications().size() == 2; }));
    const FakeNotificationServer::Notification first = server.notifications()[0];
    EXPECT_EQ(first.appName.toStdString(), Words::appName());
    // An id of 0 means a new notification that replaces no other, and the timeout of -1 below
    // leaves it to the server how long to show it.
    EXPECT_EQ(first.replacesId, 0u);
    EXPECT_EQ(first.icon.toStdString(), appId);
    EXPECT_EQ(first.summary.toStdString(), "Drive is full");
    EXPECT_EQ(first.body.toStdString(), "Free some room on it.");
    EXPECT_TRUE(first.actions.isEmpty());
    EXPECT_EQ(first.hints, (QVariantMap{{QStringLiteral("desktop-entry"), QString::fromStdString(appId)}}));
    EXPECT_EQ(first.timeout, -1);
    EXPECT_EQ(server.notifications()[1].summary.toStdString(), "No backup in 7 days");

    // The server is asked about itself once, and what it is goes to the log.
    EXPECT_EQ(server.capabilityAsks(), 1);
    EXPECT_EQ(server.informationAsks(), 1);
    const auto entries = log.entries();
    EXPECT_TRUE(std::ranges::any_of(entries, [](const larkspur::Log::Entry& entry) {
        return entry.category == "notices" && entry.message == "notifications go to fake 1.0 by tests";
    }));
}

TEST_F(NotificationTest, AClickOnOneOfOurNoticesOpensTheAppWhereTheServerShowsActions) {
    for (const bool actions : {true, false}) {
        SCOPED_TRACE(actions ? "a server with actions" : "a server without actions");
        FakeNotificationServer server(
            {.capabilities = actions ? QStringList{QStringLiteral("body"), QStringLiteral("actions")}
                                     : QStringList{QStringLiteral("body")}});
        int opened = 0;
        makeDesktop()->openAppWith([&] { ++opened; });
        EXPECT_TRUE(desktop->post("full-B", "Drive is full", "Free some room on it."));
        // The server has answered the first Notify once it has taken the second.
        EXPECT_TRUE(desktop->post("stale-5", "No backup in 7 days", "Connect your drive."));
        ASSERT_TRUE(spinUntil([&] { return server.notifications().size() == 2; }));
        // The list holds pairs of an action's key and its label. "default" is the key for a click
        // on the notification itself, and a server without actions is offered none.
        const QStringList offered = server.notifications()[0].actions;
        EXPECT_EQ(offered, actions ? QStringList({QStringLiteral("default"), QString::fromStdString(Words::key::menuOpen())})
                                   : QStringList());

        // Another application's notification (an id the server never gave us) and another
        // action open nothing; then the click on ours.
        server.invoke(7, QStringLiteral("default"));
        server.invoke(1, QStringLiteral("snooze"));
        // The click that counts is sent last. Once it has been handled the two before it have been
        // too, so a total of 1 shows that they opened nothing.
        server.invoke(1, QStringLiteral("default"));
        if (actions) {
            // Waiting for at least one lets a count that is too high reach the comparison below
            // instead of timing out here.
            ASSERT_TRUE(spinUntil([&] { return opened >= 1; }));
        } else {
            // Nothing can signal that a click was ignored, so the event loop runs for a fixed 300
            // milliseconds. The condition is never true and the result is not used.
            spinUntil([] { return false; }, std::chrono::milliseconds(300));
        }
        EXPECT_EQ(opened, actions ? 1 : 0);
        makeDesktop();  // lets go of `opened` before it goes
    }
}

TEST_F(NotificationTest, TheBodyIsEscapedOnlyForAServerThatTakesMarkup) {
    struct Case {
        const char* name;
        QStringList capabilities;
        std::string body;
    };
    // The same body goes to both servers. With body-markup its `<`, `>` and `&` must arrive as
    // entities; without it the text must arrive unchanged, or the user would read the entities.
    const Case cases[] = {
        {"markup", {QStringLiteral("body"), QStringLiteral("body-markup")}, "A&lt;b&gt;&amp;"},
        {"plain text", {QStringLiteral("body")}, "A<b>&"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeNotificationServer server({.capabilities = c.capabilities});
        const Notifier notifier = DesktopNotifications::live(makeDesktop());
        EXPECT_TRUE(notifier.post("look-B-1f", "Fish & <Chips>", "A<b>&"));
        ASSERT_TRUE(spinUntil([&] { return server.notifications().size() == 1; }));
        EXPECT_EQ(server.notifications()[0].body.toStdString(), c.body);
        EXPECT_EQ(server.notifications()[0].summary.toStdString(), "Fish & <Chips>") << "a summary is never markup";
    }
}

// The notifier is tried alone first and then through a model, where a post that is refused at once
// must leave no key in the record.
TEST_F(NotificationTest, WithoutAServerNotificationsAreRefusedAndNothingIsRecorded) {
    const Notifier notifier = DesktopNotifications::live(makeDesktop());
    EXPECT_FALSE(notifier.ask());
    EXPECT_TRUE(notifier.refused());
    EXPECT_FALSE(notifier.post("full-B", "Drive is full", "Free some room on it."));

    hub::Notices& notices = *makeModel().notices();
    notices.postNotice(full("B"));
    EXPECT_TRUE(sent().empty());
    notices.refreshNoticesRefused();
    EXPECT_TRUE(notices.noticesRefused());
}

TEST_F(NotificationTest, ANoticeTheServerDoesNotShowLeavesTheRecordAsItWasAndRefusesNotices) {
    for (const bool leaves : {false, true}) {
        SCOPED_TRACE(leaves ? "the server left before the call" : "the server failed");
        // The record starts with an older key, so putting it back can be told from emptying it.
        defaults().set("noticesSent", std::vector<std::string>{"stale-5"});
        // The optional lets the test take the server off the bus in the middle of a round. Only
        // the round in which it stays makes Notify fail.
        std::optional<FakeNotificationServer> server(std::in_place,
                                                     FakeNotificationServer::Behaviour{.notifyFails = !leaves});
        hub::Notices& notices = *makeModel().notices();
        if (leaves) {
            // One notice is shown; then the server goes, and the next notice is posted before
            // the news of it has come.
            notices.postNotice(full("A"));
            ASSERT_TRUE(spinUntil([&] { return server->notifications().size() == 1; }));
            server.reset();
        }
        // Taken after the first notice has been shown, so in the round where the server leaves,
        // what that notice did to the record has to survive as well.
        const std::vector<std::string> before = sent();
        notices.postNotice(full("B"));
        // Calling back() on an empty vector is undefined, so the test stops here if the key was
        // not taken.
        ASSERT_FALSE(sent().empty());
        EXPECT_EQ(sent().back(), "full-B") << "taken at once, before the answer";

        ASSERT_TRUE(spinUntil([&] { return notices.noticesRefused(); }));
        // The answer has come by now, and the key taken early is gone again, so the same notice is
        // not held to have been shown.
        EXPECT_EQ(sent(), before);
        if (server) {
            // The server notes the call even though it fails it. One entry means that the failed
            // post was not tried again.
            EXPECT_EQ(server->notifications().size(), 1u);
        }
    }
}

TEST_F(NotificationTest, AServerIsSeenWhenItStartsAndWhenItStops) {
    const Notifier notifier = DesktopNotifications::live(makeDesktop());
    EXPECT_FALSE(notifier.ask());

    std::optional<FakeNotificationServer> server(std::in_place);
    // News of the server comes over the bus, so the answer changes only once the event loop has
    // run. The same notifier is used throughout and has to follow the change by itself.
    ASSERT_TRUE(spinUntil([&] { return notifier.ask(); }));
    EXPECT_FALSE(notifier.refused());
    EXPECT_TRUE(notifier.post("full-B", "Drive is full", "Free some room on it."));
    ASSERT_TRUE(spinUntil([&] { return server->notifications().size() == 1; }));

    server.reset();
    ASSERT_TRUE(spinUntil([&] { return notifier.refused(); }));
    // Once the stop is known a post returns false straight away, unlike one made before the news,
    // which is accepted and fails later.
    EXPECT_FALSE(notifier.post("full-C", "Drive is full", "Free some room on it."));
}

}  // namespace
}  // namespace orrery::test
