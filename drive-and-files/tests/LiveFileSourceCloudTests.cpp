/*
 * Checks how the live file source downloads, evicts and reports items kept in a cloud. A fake
 * cloud decides after how many status reads an item becomes current, and a fake clock stands still
 * until a test moves it. Downloads that have to wait run on a second thread while the test thread
 * steps the clock from one deadline to the next, so the number of waits and the time passed are
 * exact and cost no real time.
 */
#include "OrreryCore/model/FileError.h"
#include "drive-and-files/tests/SourceFixture.h"

#include <atomic>
#include <system_error>
#include <thread>

namespace orrery::test {
namespace {

using platform::cloud::DownloadStatus;
namespace fs = std::filesystem;

class SourceCloudTest : public SourceTest {
protected:
    // Deck.key is a folder of two files that the tests keep in the cloud, download and evict as
    // one item; plain.txt is no cloud item.
    SourceCloudTest() {
        put("Deck.key/a", "slide one");
        put("Deck.key/b", "slide two");
        put("plain.txt", "plain");
    }

    // Runs the download on its own thread while this one moves the clock to each wait's
    // end, never further; returns what the download threw (null when it returned).
    std::exception_ptr downloadOnClock(const std::string& item, std::stop_source stop = {},
                                       const std::function<void()>& duringWait = {}) {
        std::atomic<bool> done = false;
        std::exception_ptr thrown;
        std::jthread task([&] {
            try {
                source().download(item, stop.get_token());
            } catch (...) {
                thrown = std::current_exception();
            }
            // Set only after `thrown` is written. The other thread reads `thrown` once it has seen
            // this flag, so the two never use it at the same time.
            done = true;
        });
        while (!done) {
            const std::vector<larkspur::Clock::Instant> deadlines = clock.deadlines();
            // No deadline means the download is not waiting yet. One that is not after the present
            // has already been reached and its waiter just has not woken; counting it again would
            // make `waits` too high.
            if (deadlines.empty() || deadlines.front() <= clock.now()) {
                std::this_thread::yield();
                continue;
            }
            // Runs before the clock moves, so the download is still inside its wait.
            if (duringWait) duringWait();
            ++waits;
            clock.advance(deadlines.front() - clock.now());
        }
        return thrown;
    }

    int waits = 0;
};

TEST_F(SourceCloudTest, AnItemAlreadyCurrentReturnsAfterOneStatusReadWithoutWaiting) {
    cloud->keepInCloud("Deck.key", {.currentAfter = 1});
    EXPECT_EQ(downloadOnClock("Deck.key"), nullptr);
    EXPECT_EQ(waits, 0);
    EXPECT_EQ(cloud->statusReads("Deck.key"), 1);
    EXPECT_EQ(readAll({.path = "Deck.key/a"}), "slide one") << "the real bytes are back";

    // An item that is no cloud item is current as it is.
    EXPECT_EQ(downloadOnClock("plain.txt"), nullptr);
    // `waits` adds up over all downloads of a test, so 0 here covers both.
    EXPECT_EQ(waits, 0);
}

TEST_F(SourceCloudTest, AnItemBecomingCurrentAfterThreeReadsWaitsTwice) {
    cloud->keepInCloud("Deck.key", {.currentAfter = 3});
    EXPECT_EQ(downloadOnClock("Deck.key"), nullptr);
    // The first two reads find the item not current and each is followed by a wait; the third
    // finds it current.
    EXPECT_EQ(waits, 2);
    EXPECT_EQ(cloud->statusReads("Deck.key"), 3);
}

TEST_F(SourceCloudTest, AnItemNeverCurrentFailsAtTheTwelveHundredthWait) {
    cloud->keepInCloud("Deck.key", {.currentAfter = std::nullopt});
    const larkspur::Clock::Instant start = clock.now();
    const std::exception_ptr thrown = downloadOnClock("Deck.key");
    ASSERT_TRUE(thrown);
    try {
        std::rethrow_exception(thrown);
    } catch (const FileError& e) {
        EXPECT_EQ(e.domain(), "NSCocoaErrorDomain");
        EXPECT_EQ(e.code(), 256);
    } catch (...) {
        ADD_FAILURE() << "not the generic file-read error";
    }
    // 1200 waits that take 600 seconds in all are half a second each. There are as many reads as
    // waits, so the status is read before each wait and not once more after the last.
    EXPECT_EQ(waits, 1200);
    EXPECT_EQ(cloud->statusReads("Deck.key"), 1200);
    EXPECT_EQ(std::chrono::duration<double>(clock.now() - start).count(), 600.0);
}

// Being local and being current are separate: once the bytes are here isLocal answers true, yet
// download goes on waiting for the newest version.
TEST_F(SourceCloudTest, DownloadedButNotCurrentIsLocalWhileTheDownloadWaitsOnUntilStopped) {
    cloud->keepInCloud("Deck.key", {.currentAfter = std::nullopt, .meanwhile = DownloadStatus::downloaded});
    EXPECT_FALSE(source().isLocal("Deck.key"));
    std::stop_source stop;
    std::vector<bool> localWhileWaiting;
    const std::exception_ptr thrown = downloadOnClock("Deck.key", stop, [&] {
        localWhileWaiting.push_back(source().isLocal("Deck.key"));
        // The helper got a copy of this stop source, and copies share one state, so the request
        // reaches the waiting download. It comes in the third wait, which gives the three answers
        // expected below.
        if (localWhileWaiting.size() == 3) stop.request_stop();
    });
    EXPECT_THROW(std::rethrow_exception(thrown), Cancelled);
    EXPECT_EQ(localWhileWaiting, std::vector<bool>(3, true));
}

TEST_F(SourceCloudTest, AFailedDownloadRequestFailsWithItsError) {
    cloud->keepInCloud("Deck.key", {.downloadFails = true});
    EXPECT_THROW(source().download("Deck.key", {}), std::system_error);
    // The error comes from the request itself, before any status is read, so no clock has to be
    // moved.
    EXPECT_EQ(cloud->statusReads("Deck.key"), 0);
    EXPECT_THROW(source().download("Missing.key", {}), std::system_error);
}

TEST_F(SourceCloudTest, AnEvictedItemReadsAsPlaceholdersOfTheSameSizeUntilDownloaded) {
    const std::string before = readAll({.path = "Deck.key/a"});
    cloud->keepInCloud("Deck.key");
    const std::string placeholder = readAll({.path = "Deck.key/a"});
    EXPECT_EQ(placeholder.size(), before.size());
    // The size does not give a placeholder away; only the content differs.
    EXPECT_NE(placeholder, before);

    // Called on this thread with nobody moving the clock, so it has to finish without a wait.
    source().download("Deck.key", {});
    EXPECT_TRUE(source().isLocal("Deck.key"));
    EXPECT_EQ(cloud->localNow(), 1);
    source().evict("Deck.key");
    EXPECT_FALSE(source().isLocal("Deck.key"));
    EXPECT_EQ(readAll({.path = "Deck.key/a"}), placeholder);
    EXPECT_EQ(cloud->evictions("Deck.key"), 1);
    EXPECT_EQ(cloud->mostLocalAtOnce(), 1);
}

TEST_F(SourceCloudTest, EvictFailuresComeThrough) {
    cloud->keepInCloud("Deck.key", {.evictFails = true});
    EXPECT_THROW(source().evict("Deck.key"), std::system_error);
    EXPECT_THROW(source().evict("plain.txt"), std::system_error) << "only a cloud item can be handed back";
}

// Both an item that does not exist and one that is no cloud item answer true.
TEST_F(SourceCloudTest, AnItemWhoseStateCannotBeFoundCountsAsLocal) {
    EXPECT_TRUE(source().isLocal("Missing.key"));
    EXPECT_TRUE(source().isLocal("plain.txt"));
}

TEST_F(SourceCloudTest, WithoutACloudEveryItemIsLocalAndCurrent) {
    // Hides the fixture's source() with one that is given no cloud. Downloading then has nothing
    // to do and succeeds, while evicting still fails because there is nowhere to hand the item
    // back to.
    LiveFileSource source("Documents", root().string(), {.calls = calls, .clock = &clock});
    const SourceListing listing = source.list({});
    ASSERT_EQ(listing.files.size(), 3u);
    for (const SourceFile& file : listing.files) EXPECT_TRUE(file.local) << file.path;
    EXPECT_TRUE(source.isLocal("Deck.key"));
    EXPECT_NO_THROW(source.download("Deck.key", {}));
    EXPECT_THROW(source.evict("Deck.key"), std::system_error);
}

}  // namespace
}  // namespace orrery::test
