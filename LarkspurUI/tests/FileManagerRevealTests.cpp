#include "LarkspurUI/FileManagerReveal.h"

#include "TestApplication.h"

#include <gtest/gtest.h>


namespace larkspur {
namespace {

using test::processEventsUntil;

const std::vector<Url> items = {*Url::parse("file:///photos/2024/a%20b.jpg"), *Url::parse("file:///photos/c.jpg")};

// Reveals `items` on `bus` and waits for the answer; returns the folders opened instead.
std::vector<Url> revealAndWait(const QDBusConnection& bus) {
    std::vector<Url> opened;
    bool finished = false;
    auto* watcher = FileManagerReveal::reveal(items, bus, [&](const Url& folder) { opened.push_back(folder); });
    if (watcher == nullptr) return opened;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [&] { finished = true; });
    EXPECT_TRUE(processEventsUntil([&] { return finished; }));
    return opened;
}

TEST(FileManagerReveal, OpensTheFolderWithoutABus) {
    test::testApplication();
    EXPECT_EQ(revealAndWait(QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "none")),
              std::vector<Url>{*Url::parse("file:///photos/2024")});
    QDBusConnection::disconnectFromBus("none");
}

}  // namespace
}  // namespace larkspur
