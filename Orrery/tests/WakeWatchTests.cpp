#include "Orrery/system/WakeWatch.h"
#include "Orrery/tests/EventLoop.h"
#include "Orrery/tests/FakeBusService.h"

#include "testing/PrivateBus.h"

#include <QUuid>

#include <gtest/gtest.h>

using namespace orrery;
using orrery::test::FakeBusService;
using orrery::test::spinUntil;

namespace {

const QString logindName = QStringLiteral("org.freedesktop.login1");

class WakeOverBus : public ::testing::Test {
protected:
    ~WakeOverBus() override { QDBusConnection::disconnectFromBus(clientName); }

    // Sends PrepareForSleep(sleeping) and returns once the client has handled it.
    void prepareForSleep(bool sleeping) {
        logind.send(QStringLiteral("PrepareForSleep"), {sleeping});
        logind.roundTrip(client);
    }

    // Watches `wake` with a callback counting into `woke`, and returns once the watch is
    // heard: its subscription reaches the bus in its own time, so logind wakes it until then.
    // `woke` is 0 again after.
    WakeWatch::Stop heardWatch(const WakeWatch& wake, int& woke) {
        auto stop = wake.watch([&woke] { ++woke; });
        EXPECT_TRUE(spinUntil([&] {
            prepareForSleep(false);
            return woke > 0;
        }));
        woke = 0;
        return stop;
    }

    test::PrivateBus bus;
    QString clientName = QStringLiteral("wake-client-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDBusConnection client = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), clientName);
    FakeBusService logind{bus.address(),
                          {.service = logindName,
                           .path = QStringLiteral("/org/freedesktop/login1"),
                           .interface = QStringLiteral("org.freedesktop.login1.Manager")}};
};

TEST_F(WakeOverBus, OnlyTheEndOfASleepCallsWokeAndNothingComesAfterTheStop) {
    const WakeWatch wake = WakeWatch::live(client);
    int woke = 0;
    auto stop = heardWatch(wake, woke);
    prepareForSleep(true);
    EXPECT_EQ(woke, 0);
    prepareForSleep(false);
    EXPECT_EQ(woke, 1);

    // A signal already received and not yet handed over is dropped too.
    logind.send(QStringLiteral("PrepareForSleep"), {false});
    stop();
    logind.roundTrip(client);
    EXPECT_EQ(woke, 1);
}

// Only logind tells of sleep: the same signal from any other process calls nothing.
TEST_F(WakeOverBus, ASleepSignalFromAnotherProcessThanLogindCallsNothing) {
    FakeBusService imposter{bus.address(),
                            {.service = QStringLiteral("org.example.Imposter"),
                             .path = QStringLiteral("/org/freedesktop/login1"),
                             .interface = QStringLiteral("org.freedesktop.login1.Manager")}};
    const WakeWatch wake = WakeWatch::live(client);
    int woke = 0;
    auto stop = heardWatch(wake, woke);
    imposter.send(QStringLiteral("PrepareForSleep"), {false});
    imposter.roundTrip(client);
    logind.roundTrip(client);
    EXPECT_EQ(woke, 0);
}

TEST(WakeWithoutABus, WatchingAndStoppingThrowNothing) {
    const WakeWatch wake = WakeWatch::live(QDBusConnection(QStringLiteral("orrery-no-such-bus")));
    WakeWatch::Stop stop;
    EXPECT_NO_THROW(stop = wake.watch([] {}));
    EXPECT_NO_THROW(stop());
}

}  // namespace
