// The claim of the application's name on a session bus that stalls or ends under it.
#include "Orrery/shell/SingleInstance.h"

#include "testing/PrivateBus.h"

#include <QDBusConnection>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <ostream>
#include <thread>

namespace orrery::test {
namespace {

struct BusFault {
    const char* name;
    // Stopped, the daemon reads nothing and answers nothing; killed, its connections end:
    // before the claim asks, or while it waits for the answer.
    enum class Then { stays, ends, endsWhileAsked } then;
    SingleInstance::Claim claim;
    friend void PrintTo(const BusFault& fault, std::ostream* out) { *out << fault.name; }
};

class SingleInstanceClaim : public ::testing::TestWithParam<BusFault> {};

TEST_P(SingleInstanceClaim, OnABusThatStallsOrEndsFailsWithinItsPatience) {
    PrivateBus bus;
    const QString name = QStringLiteral("claimer-") + GetParam().name;
    QDBusConnection connection = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), name);
    ASSERT_TRUE(connection.isConnected());
    ::kill(bus.pid(), SIGSTOP);
    if (GetParam().then == BusFault::Then::ends) ::kill(bus.pid(), SIGKILL);
    std::jthread killer;
    if (GetParam().then == BusFault::Then::endsWhileAsked)
        killer = std::jthread([&bus] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ::kill(bus.pid(), SIGKILL);
        });

    ApplicationBus served([] {});
    const auto started = std::chrono::steady_clock::now();
    const auto claim = SingleInstance::claim(connection, "org.orrery.ClaimTest", &served);
    const auto took = std::chrono::steady_clock::now() - started;
    if (killer.joinable()) killer.join();
    // A stopped daemon cannot be ended politely.
    ::kill(bus.pid(), SIGKILL);

    EXPECT_EQ(claim, GetParam().claim);
    EXPECT_LT(took, SingleInstance::answerWithin + std::chrono::seconds(2));
    QDBusConnection::disconnectFromBus(name);
}

INSTANTIATE_TEST_SUITE_P(Faults, SingleInstanceClaim,
                         ::testing::Values(BusFault{"stalls", BusFault::Then::stays, SingleInstance::Claim::unanswered},
                                           BusFault{"ends", BusFault::Then::ends, SingleInstance::Claim::failed},
                                           BusFault{"endsWhileAsked", BusFault::Then::endsWhileAsked,
                                                    SingleInstance::Claim::failed}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orrery::test
