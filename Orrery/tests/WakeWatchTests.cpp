#include "Orrery/WakeWatch.h"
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
    auto stop = wake.watch([&] { ++woke; });
    // The watch's subscription reaches the bus in its own time: wake it until it is heard.
    ASSERT_TRUE(spinUntil([&] {
        prepareForSleep(false);
        return woke > 0;
    }));
    woke = 0;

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

TEST(WakeWithoutLogind, NeverCallsAndNothingThrows) {
    test::PrivateBus bus;
    const QString name = QStringLiteral("wake-lonely-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QDBusConnection client = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), name);
        int woke = 0;
        for (const QDBusConnection& connection : {client, QDBusConnection(QStringLiteral("orrery-no-such-bus"))}) {
            const WakeWatch wake = WakeWatch::live(connection);
            WakeWatch::Stop stop;
            EXPECT_NO_THROW(stop = wake.watch([&] { ++woke; }));
            EXPECT_NO_THROW(stop());
        }
        EXPECT_EQ(woke, 0);
    }
    QDBusConnection::disconnectFromBus(name);
}

}  // namespace
