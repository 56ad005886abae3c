// The bus client without Qt, on a private bus whose daemon answers as the server: a reply
// of one text, an error with its name and message, a reply of another shape, a text that
// is no UTF-8, and a bus that is not there.
#include "platform/bus/Client.h"

#include "testing/PrivateBus.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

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

}  // namespace
}  // namespace platform::bus
