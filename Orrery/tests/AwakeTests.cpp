/*
 * Exercises SystemAwake's hold and release against a fake logind on a private bus. A hold is
 * answered asynchronously, so the tests spin the event loop until the awaited state appears, then
 * compare the client's view (held, asking) with the calls and open locks the fake counted. The
 * last test uses a connection that was never opened, where nothing is ever asked.
 */
#include "Orrery/system/SystemAwake.h"
#include "Orrery/tests/EventLoop.h"
#include "Orrery/tests/FakeLogind.h"

#include "testing/PrivateBus.h"
#include "testing/RecordingLog.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QUuid>

#include <gtest/gtest.h>

using namespace orrery;
using orrery::test::FakeLogind;
using orrery::test::spinUntil;

namespace {

class AwakeOverBus : public ::testing::Test {
protected:
    // Qt keeps named connections in a process-wide registry, so the name has to be removed by
    // hand. This body runs before the members are destroyed, while clientName and the bus still
    // exist.
    ~AwakeOverBus() override { QDBusConnection::disconnectFromBus(clientName); }


    // Returns once logind has handled every call the client sent before.
    void settle() {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                                           QStringLiteral("/org/freedesktop/login1"),
                                                           QStringLiteral("org.freedesktop.login1.Manager"),
                                                           QStringLiteral("Settle"));
        // D-Bus keeps the order of messages between one sender and one receiver, so the reply to
        // this last call proves the earlier ones arrived. A failed ASSERT here leaves only
        // settle(), not the test that called it.
        QDBusPendingCallWatcher watcher(client.asyncCall(call));
        ASSERT_TRUE(spinUntil([&] { return watcher.isFinished(); }));
        ASSERT_FALSE(watcher.isError()) << watcher.error().message().toStdString();
    }

    size_t loggedLines() const { return log.entries().size(); }

    test::RecordingLog log;
    test::PrivateBus bus;
    QString clientName = QStringLiteral("awake-client-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Declared after bus and clientName because it is built from both. The random name matters:
    // connectToBus with a name already in use would hand back the old connection.
    QDBusConnection client = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), clientName);
};

TEST_F(AwakeOverBus, HoldingTwiceAsksLogindOnceAndOneReleaseEndsTheLock) {
    ASSERT_TRUE(client.isConnected());
    FakeLogind logind(bus.address());
    SystemAwake awake(client, "Orrery test", larkspur::Log("org.orrery.test", "awake"));
    awake.hold();
    awake.hold();
    ASSERT_TRUE(spinUntil([&] { return awake.isHeld(); }));
    // The second hold came while the request was still out, this one comes with the lock in hand;
    // neither may send another call.
    awake.hold();
    EXPECT_FALSE(awake.isAsking());
    settle();
    EXPECT_EQ(logind.calls(), (std::vector<FakeLogind::Call>{
                                  {.what = "sleep:idle", .who = "Orrery test", .why = "Backing up photos", .mode = "block"}}));
    EXPECT_EQ(logind.openLocks(), 1);

    awake.release();
    EXPECT_FALSE(awake.isHeld());
    // The lock is a file descriptor, and logind learns of its closing only afterwards, hence the
    // wait.
    EXPECT_TRUE(spinUntil([&] { return logind.openLocks() == 0; }));
    EXPECT_EQ(loggedLines(), 0u);
}

TEST_F(AwakeOverBus, AReleaseWithoutAHoldDoesNothing) {
    FakeLogind logind(bus.address());
    SystemAwake awake(client, "Orrery test", larkspur::Log("org.orrery.test", "awake"));
    awake.release();
    settle();
    EXPECT_TRUE(logind.calls().empty());
    EXPECT_FALSE(awake.isHeld());

    // The stray release must not be counted against this hold.
    awake.hold();
    ASSERT_TRUE(spinUntil([&] { return awake.isHeld(); }));
    EXPECT_EQ(logind.calls().size(), 1u);
}

TEST_F(AwakeOverBus, AReleaseBeforeLogindRepliesClosesTheLockWhenItArrives) {
    FakeLogind logind(bus.address());
    SystemAwake awake(client, "Orrery test", larkspur::Log("org.orrery.test", "awake"));
    awake.hold();
    // The event loop has not run since the hold, so the reply cannot have been handled yet.
    awake.release();
    ASSERT_TRUE(spinUntil([&] { return !awake.isAsking(); }));
    EXPECT_FALSE(awake.isHeld());
    EXPECT_EQ(logind.calls().size(), 1u);
    EXPECT_TRUE(spinUntil([&] { return logind.openLocks() == 0; }));

    awake.hold();
    awake.release();
    awake.hold();
    ASSERT_TRUE(spinUntil([&] { return awake.isHeld(); })) << "the last word was to hold";
    // One call from the first part and one for hold, release, hold together: the last hold takes
    // over the request already under way.
    EXPECT_EQ(logind.calls().size(), 2u);
}

TEST_F(AwakeOverBus, WithoutLogindNothingIsHeldNothingThrowsAndOneLineIsLogged) {
    SystemAwake awake(client, "Orrery test", larkspur::Log("org.orrery.test", "awake"));
    // No fake is started, so each request fails. The second round shows that a repeated failure
    // adds no line to the log.
    for (int round = 0; round < 2; ++round) {
        EXPECT_NO_THROW(awake.hold());
        ASSERT_TRUE(spinUntil([&] { return !awake.isAsking(); }));
        EXPECT_FALSE(awake.isHeld());
        EXPECT_NO_THROW(awake.release());
    }
    ASSERT_EQ(loggedLines(), 1u);
    EXPECT_EQ(log.entries()[0].category, "awake");
    EXPECT_EQ(log.entries()[0].level, larkspur::Log::Level::notice) << "a session without logind is no fault";
}

TEST(AwakeWithoutBus, HoldAndReleaseDoNothingAndTheFirstHoldLogsOnce) {
    test::RecordingLog log;
    // Naming a connection that does not exist gives a disconnected one, so the state can be
    // checked at once, without spinning.
    SystemAwake awake(QDBusConnection(QStringLiteral("orrery-no-such-bus")), "Orrery test",
                      larkspur::Log("org.orrery.test", "awake"));
    for (int round = 0; round < 2; ++round) {
        EXPECT_NO_THROW(awake.hold());
        EXPECT_FALSE(awake.isHeld());
        EXPECT_FALSE(awake.isAsking());
        EXPECT_NO_THROW(awake.release());
    }
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, larkspur::Log::Level::notice);
}

}  // namespace
