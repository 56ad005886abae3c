/*
 * Checks how revealing files behaves with and without a file manager on the D-Bus connection it is
 * given. Each test passes a connection to revealAndWait, which starts the reveal, waits for the
 * pending call and returns the folders handed to the fallback callback. An empty result therefore
 * means that no fallback was used, and the first test also compares the calls the bus object
 * recorded.
 */
#include "LarkspurUI/FileManagerReveal.h"

#include "PrivateBus.h"
#include "TestApplication.h"

#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QDBusVirtualObject>

#include <mutex>

namespace larkspur {
namespace {

using test::processEventsUntil;

// A file manager that records the ShowItems calls it answers.
class RecordingFileManager : public QDBusVirtualObject {
public:
    // A missing first argument would be recorded as empty text, since value(0) then gives an
    // invalid QVariant. The empty reply ends the caller's wait, and returning true tells Qt that
    // the message is handled.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const std::scoped_lock lock(mutex_);
        calls_.push_back(message.member() + " " + message.arguments().value(0).toStringList().join(" "));
        connection.send(message.createReply());
        return true;
    }
    QString introspect(const QString&) const override { return {}; }

    std::vector<QString> calls() const {
        const std::scoped_lock lock(mutex_);
        return calls_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<QString> calls_;
};

const std::vector<Url> items = {*Url::parse("file:///photos/2024/a%20b.jpg"), *Url::parse("file:///photos/c.jpg")};

// Reveals `items` on `bus` and waits for the answer; returns the folders opened instead.
std::vector<Url> revealAndWait(const QDBusConnection& bus) {
    std::vector<Url> opened;
    bool finished = false;
    auto* watcher = FileManagerReveal::reveal(items, bus, [&](const Url& folder) { opened.push_back(folder); });
    // Without a watcher no finished signal will come, so what the callback has added so far is the
    // result.
    if (watcher == nullptr) return opened;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [&] { finished = true; });
    EXPECT_TRUE(processEventsUntil([&] { return finished; }));
    return opened;
}

TEST(FileManagerReveal, AsksTheFileManagerOnTheBus) {
    test::PrivateBus bus;
    QDBusConnection service = bus.connect("file-manager");
    RecordingFileManager fileManager;
    ASSERT_TRUE(service.registerVirtualObject("/org/freedesktop/FileManager1", &fileManager));
    ASSERT_TRUE(service.registerService("org.freedesktop.FileManager1"));

    EXPECT_TRUE(revealAndWait(bus.connect("app")).empty());
    EXPECT_EQ(fileManager.calls(),
              std::vector<QString>{"ShowItems file:///photos/2024/a%20b.jpg file:///photos/c.jpg"});
}

TEST(FileManagerReveal, OpensTheFolderWhenNoFileManagerAnswers) {
    test::PrivateBus bus;
    EXPECT_EQ(revealAndWait(bus.connect("app")), std::vector<Url>{*Url::parse("file:///photos/2024")});
}

TEST(FileManagerReveal, OpensTheFolderWithoutABus) {
    test::testApplication();
    EXPECT_EQ(revealAndWait(QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "none")),
              std::vector<Url>{*Url::parse("file:///photos/2024")});
    QDBusConnection::disconnectFromBus("none");
}

}  // namespace
}  // namespace larkspur
