#include "Orrery/system/PowerWatch.h"
#include "Orrery/tests/EventLoop.h"
#include "Orrery/tests/FakeBusService.h"

#include "testing/PrivateBus.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace orrery;
using orrery::test::FakeBusService;
using orrery::test::spinUntil;

namespace {

const QString upowerName = QStringLiteral("org.freedesktop.UPower");
const QString profilesName = QStringLiteral("org.freedesktop.UPower.PowerProfiles");
const QString olderProfilesName = QStringLiteral("net.hadess.PowerProfiles");

class PowerOverBus : public ::testing::Test {
protected:
    // The services go first, while the bus they're connected to is still there. Qt keeps named
    // connections for the whole process, so this one has to be dropped by name.
    ~PowerOverBus() override {
        services.clear();
        QDBusConnection::disconnectFromBus(clientName);
    }

    FakeBusService& upower(bool onBattery) {
        return start({.service = upowerName,
                      .path = QStringLiteral("/org/freedesktop/UPower"),
                      .interface = upowerName,
                      .properties = {{QStringLiteral("OnBattery"), onBattery}}});
    }
    FakeBusService& profiles(const QString& name, const QString& path, const QString& profile) {
        return start({.service = name, .path = path, .interface = name,
                      .properties = {{QStringLiteral("ActiveProfile"), profile}}});
    }
    FakeBusService& profiles(const QString& profile) {
        return profiles(profilesName, QStringLiteral("/org/freedesktop/UPower/PowerProfiles"), profile);
    }
    FakeBusService& olderProfiles(const QString& profile) {
        return profiles(olderProfilesName, QStringLiteral("/net/hadess/PowerProfiles"), profile);
    }

    // The name is copied out before object is moved from. The map keeps one service for each name:
    // starting a name that is still present returns the service already there, so a restart needs
    // end() first.
    FakeBusService& start(FakeBusService::Object object) {
        const QString name = object.service;
        return *services.emplace(name, std::make_unique<FakeBusService>(bus.address(), std::move(object))).first->second;
    }
    // Destroys the service, so a reference that start() returned for this name must not be used
    // afterwards.
    void end(const QString& name) { services.erase(name); }

    // Returns once every running service has answered what the watcher asked before.
    void settle() {
        for (const auto& [name, service] : services) service->roundTrip(client);
    }

    // The order of these members matters: client is built from the bus address and clientName, so
    // both must be declared before it. The random part of the name keeps one test from picking up
    // another's connection.
    test::PrivateBus bus;
    QString clientName = QStringLiteral("power-client-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDBusConnection client = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), clientName);
    std::map<QString, std::unique_ptr<FakeBusService>> services;
    std::vector<Power> seen;
};

// Off battery with the balanced profile equals a default Power, so reading the first values calls
// nothing and seen starts empty.
TEST_F(PowerOverBus, EachChangeOfEitherValueCallsChangedOnceAndNowAnswersIt) {
    FakeBusService& battery = upower(false);
    FakeBusService& profile = profiles(QStringLiteral("balanced"));
    const PowerWatch power = PowerWatch::live(client);
    auto stop = power.watch([&] { seen.push_back(power.now()); });
    settle();
    EXPECT_EQ(power.now(), Power{});

    battery.set(QStringLiteral("OnBattery"), true);
    ASSERT_TRUE(spinUntil([&] { return seen.size() == 1; }));
    EXPECT_EQ(power.now(), (Power{.battery = true, .lowPower = false}));
    profile.set(QStringLiteral("ActiveProfile"), QStringLiteral("power-saver"));
    ASSERT_TRUE(spinUntil([&] { return seen.size() == 2; }));
    // If this repeated value caused a call, seen would gain an extra {true, true} entry and the
    // comparison below would fail.
    battery.set(QStringLiteral("OnBattery"), true);  // no change
    profile.set(QStringLiteral("ActiveProfile"), QStringLiteral("performance"));
    ASSERT_TRUE(spinUntil([&] { return seen.size() == 3; }));
    EXPECT_EQ(seen, (std::vector<Power>{{.battery = true, .lowPower = false},
                                        {.battery = true, .lowPower = true},
                                        {.battery = true, .lowPower = false}}));

    stop();
    battery.set(QStringLiteral("OnBattery"), false);
    // The change is heard (the value is still kept current) but calls nothing.
    ASSERT_TRUE(spinUntil([&] { return power.now() == Power{}; }));
    // Gives a late callback the chance to arrive before the count is checked.
    settle();
    EXPECT_EQ(seen.size(), 3u) << "no call after the stop";
}

// The older service says power-saver throughout, so lowPower shows which name is being followed:
// false once the current name answers balanced, and true again when that service ends and the
// older answer counts once more. Waiting after each step keeps the five states in seen apart.
TEST_F(PowerOverBus, TheOlderProfilesNameCountsUntilTheCurrentNameAnswers) {
    olderProfiles(QStringLiteral("power-saver"));
    const PowerWatch power = PowerWatch::live(client);
    auto stop = power.watch([&] { seen.push_back(power.now()); });
    ASSERT_TRUE(spinUntil([&] { return power.now().lowPower; }));

    // A daemon that starts under the current name is read and heard, and its answer wins.
    FakeBusService& current = profiles(QStringLiteral("balanced"));
    ASSERT_TRUE(spinUntil([&] { return !power.now().lowPower; }));
    current.set(QStringLiteral("ActiveProfile"), QStringLiteral("power-saver"));
    ASSERT_TRUE(spinUntil([&] { return power.now().lowPower; }));
    current.set(QStringLiteral("ActiveProfile"), QStringLiteral("balanced"));
    ASSERT_TRUE(spinUntil([&] { return !power.now().lowPower; }));
    end(profilesName);
    ASSERT_TRUE(spinUntil([&] { return power.now().lowPower; }));
    EXPECT_EQ(seen, (std::vector<Power>{{.lowPower = true},
                                        {.lowPower = false},
                                        {.lowPower = true},
                                        {.lowPower = false},
                                        {.lowPower = true}}));
}

// The watch is added only after both first values have been read, so seen holds just what follows.
// The two services end one after the other and may be heard as separate changes, so only the last
// state is compared, not the number of calls.
TEST_F(PowerOverBus, ServicesThatStopCountAsMainsWithoutPowerSavingAndOneThatStartsIsRead) {
    upower(true);
    profiles(QStringLiteral("power-saver"));
    const PowerWatch power = PowerWatch::live(client);
    ASSERT_TRUE(spinUntil([&] { return power.now() == Power{.battery = true, .lowPower = true}; }));
    auto stopWatch = power.watch([&] { seen.push_back(power.now()); });

    end(upowerName);
    end(profilesName);
    ASSERT_TRUE(spinUntil([&] { return power.now() == Power{}; }));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), Power{});

    // Only the battery service returns. The profile service stays ended, so lowPower remains
    // false.
    upower(true);
    ASSERT_TRUE(spinUntil([&] { return power.now().battery; }));
    EXPECT_EQ(seen.back(), (Power{.battery = true, .lowPower = false}));
}

}  // namespace
