// The claim of the application's name on a session bus that stalls or ends under it.
#include "Orrery/shell/SingleInstance.h"

#include "testing/PrivateBus.h"

#include <QDBusConnection>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <ostream>

namespace orrery::test {
namespace {

struct BusFault {
    const char* name;
    // Stopped, the daemon reads nothing and answers nothing; killed, its connections end.
    bool ends;
    friend void PrintTo(const BusFault& fault, std::ostream* out) { *out << fault.name; }
};

class SingleInstanceClaim : public ::testing::TestWithParam<BusFault> {};

TEST_P(SingleInstanceClaim, OnABusThatStallsOrEndsFailsWithinItsPatience) {
    PrivateBus bus;
    const QString name = QStringLiteral("claimer-") + GetParam().name;
    QDBusConnection connection = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), name);
    ASSERT_TRUE(connection.isConnected());
    ::kill(bus.pid(), SIGSTOP);
    if (GetParam().ends) ::kill(bus.pid(), SIGKILL);

    ApplicationBus served([] {});
    const auto started = std::chrono::steady_clock::now();
    const auto claim = SingleInstance::claim(connection, "org.orrery.ClaimTest", &served);
    const auto took = std::chrono::steady_clock::now() - started;
    // A stopped daemon cannot be ended politely.
    ::kill(bus.pid(), SIGKILL);

    EXPECT_EQ(claim, SingleInstance::Claim::failed);
    EXPECT_LT(took, SingleInstance::answerWithin + std::chrono::seconds(2));
    QDBusConnection::disconnectFromBus(name);
}

INSTANTIATE_TEST_SUITE_P(Faults, SingleInstanceClaim,
                         ::testing::Values(BusFault{"stalls", false}, BusFault{"ends", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orrery::test
