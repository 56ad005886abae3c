// The bus client without Qt, on a private bus whose daemon answers as the server: a reply
// of one text, an error with its name and message, a reply of another shape, a text that
// is no UTF-8, and a bus that is not there.
#include "platform/bus/Client.h"

#include "testing/BusRelay.h"
#include "testing/PrivateBus.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

namespace platform::bus {
namespace {

using namespace std::chrono_literals;

MethodCall daemonCall(std::string method, std::vector<std::string> arguments = {}) {
    return MethodCall{.destination = "org.freedesktop.DBus",
                      .path = "/org/freedesktop/DBus",
                      .interface = "org.freedesktop.DBus",
                      .method = std::move(method),
                      .arguments = std::move(arguments)};
}

TEST(BusClient, AnswersWithTheRepliesTextOrTheErrorItGot) {
    const orrery::test::PrivateBus privateBus;
    Client client = Client::at(privateBus.address());
    ASSERT_FALSE(client.failure()) << *client.failure();

    const Answer id = client.call(daemonCall("GetId"), 5s);
    ASSERT_TRUE(id.text) << id.errorMessage;
    EXPECT_EQ(id.text->size(), 32u) << *id.text;
    EXPECT_EQ(id.errorName, "");

    const Answer owner = client.call(daemonCall("GetNameOwner", {"org.example.Nobody"}), 5s);
    EXPECT_FALSE(owner.text);
    EXPECT_EQ(owner.errorName, "org.freedesktop.DBus.Error.NameHasNoOwner");
    EXPECT_NE(owner.errorMessage.find("org.example.Nobody"), std::string::npos) << owner.errorMessage;

    // The bus starts the service of a name no one owns; with no service file for it, it
    // says so.
    const Answer unknown = client.call(
        MethodCall{.destination = "org.example.Nobody", .path = "/", .interface = "org.example.I", .method = "M"}, 5s);
    EXPECT_FALSE(unknown.text);
    EXPECT_EQ(unknown.errorName, "org.freedesktop.DBus.Error.ServiceUnknown");
    EXPECT_NE(unknown.errorMessage.find("org.example.Nobody"), std::string::npos) << unknown.errorMessage;
}

TEST(BusClient, AReplyOfAnotherShapeOrAnArgumentThatIsNoTextIsNoAnswer) {
    const orrery::test::PrivateBus privateBus;
    Client client = Client::at(privateBus.address());
    ASSERT_FALSE(client.failure()) << *client.failure();

    const Answer names = client.call(daemonCall("ListNames"), 5s);
    EXPECT_FALSE(names.text);
    EXPECT_EQ(names.errorMessage, "the reply holds \"as\", not one text");

    const Answer mangled = client.call(daemonCall("GetNameOwner", {"org.example.\xff"}), 5s);
    EXPECT_FALSE(mangled.text);
    EXPECT_TRUE(mangled.errorMessage.starts_with("the call cannot be made: ")) << mangled.errorMessage;
    // The connection still serves.
    EXPECT_TRUE(client.call(daemonCall("GetId"), 5s).text);
}

TEST(BusClient, ABusThatIsNotThereIsAFailureThatSaysWhereAndWhy) {
    const orrery::test::TempDir folder;
    const std::string address = "unix:path=" + (folder.path() / "no-bus").string();
    Client client = Client::at(address);
    ASSERT_TRUE(client.failure());
    EXPECT_EQ(*client.failure(), address + ": No such file or directory");
    const Answer answer = client.call(daemonCall("GetId"), 5s);
    EXPECT_FALSE(answer.text);
    EXPECT_EQ(answer.errorMessage, *client.failure());
}

// A socket that takes the connection and never answers is no bus once the patience has run
// out; a bus that ends while a call waits fails the call and the connection.
TEST(BusClient, ABusThatNeverAnswersOrEndsDuringACallIsAFailure) {
    const orrery::test::PrivateBus privateBus;
    {
        const orrery::test::BusRelay silent(privateBus.address(), "", orrery::test::BusRelay::Then::hold);
        const auto started = std::chrono::steady_clock::now();
        const Client client = Client::at(silent.address(), 1s);
        EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
        ASSERT_TRUE(client.failure());
        EXPECT_EQ(*client.failure(), silent.address() + ": no answer within 1 s");
    }

    // The bus waits for a service that never comes up; it ends meanwhile.
    orrery::test::writeFile(privateBus.serviceFolder() / "org.example.Slow.service",
                            "[D-BUS Service]\nName=org.example.Slow\nExec=/bin/sleep 60\n");
    Client client = Client::at(privateBus.address());
    ASSERT_FALSE(client.failure()) << *client.failure();
    const std::jthread ender([&privateBus] {
        std::this_thread::sleep_for(300ms);
        ::kill(privateBus.pid(), SIGKILL);
    });
    const Answer answer = client.call(
        MethodCall{.destination = "org.example.Slow", .path = "/", .interface = "org.example.I", .method = "M"}, 30s);
    EXPECT_FALSE(answer.text);
    ASSERT_TRUE(client.failure());
    EXPECT_TRUE(client.failure()->starts_with(privateBus.address() + ": ")) << *client.failure();
    EXPECT_EQ(answer.errorMessage, *client.failure());
}

}  // namespace
}  // namespace platform::bus
