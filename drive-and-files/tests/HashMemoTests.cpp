/*
 * Checks how file hashes are remembered by path and file status, and how a list of files is hashed
 * ahead on another thread. The memo half builds statuses by hand, so that one field at a time can
 * differ. The hashing half puts a gate in place of real hashing: a test lets a number of files
 * through, waits for a named one and then looks at what was hashed. A wait that should return at
 * once would hang the test if it did not.
 */
#include "drive-and-files/HashAhead.h"
#include "drive-and-files/HashMemo.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace orrery::test {
namespace {

// Modification and change times get the same value, so passing 0 nanoseconds makes both whole
// seconds.
struct ::stat statusOf(ino_t inode, long nanoseconds = 5) {
    struct ::stat status {};
    status.st_mode = S_IFREG | 0644;
    status.st_dev = 1;
    status.st_ino = inode;
    status.st_size = 10;
    status.st_mtim = {.tv_sec = 100, .tv_nsec = nanoseconds};
    status.st_ctim = {.tv_sec = 100, .tv_nsec = nanoseconds};
    return status;
}

TEST(HashMemoTest, TheNewestHashOfEachOfTheLastFewFilesIsRemembered) {
    HashMemo memo;
    // The loop runs one past the limit: with i from 0 to kept it stores kept + 1 files, which
    // pushes out exactly one, "/b/0".
    for (size_t i = 0; i <= HashMemo::kept; ++i) memo.remember("/b/" + std::to_string(i), statusOf(i), "h" + std::to_string(i));
    EXPECT_EQ(memo.remembered("/b/0"), std::nullopt);  // the oldest went first
    ASSERT_TRUE(memo.remembered("/b/1"));
    EXPECT_EQ(memo.remembered("/b/1")->sha256, "h1");
    // A file hashed again is remembered once, with its new hash, and as the newest.
    memo.remember("/b/1", statusOf(1), "again");
    // This pushes out the oldest again. Had hashing "/b/1" anew only changed its hash in place,
    // "/b/1" would go now; because it became the newest, "/b/2" goes instead.
    memo.remember("/b/new", statusOf(20), "n");
    EXPECT_EQ(memo.remembered("/b/1")->sha256, "again");
    EXPECT_EQ(memo.remembered("/b/2"), std::nullopt);
    memo.forget("/b/1");
    EXPECT_EQ(memo.remembered("/b/1"), std::nullopt);
    EXPECT_EQ(memo.remembered("/b/new")->status.st_ino, 20u);
}

TEST(HashMemoTest, AStatusStandsForTheContentOnlyUnchangedWithFineTimesOnAFineVolume) {
    const struct ::stat before = statusOf(7);
    // Each entry alters one field. The change time counts as well as the modification time,
    // because a program can set the latter back after rewriting a file.
    const std::function<void(struct ::stat&)> changes[] = {
        [](struct ::stat& s) { s.st_dev = 2; },          [](struct ::stat& s) { s.st_ino = 8; },
        [](struct ::stat& s) { s.st_size = 11; },        [](struct ::stat& s) { s.st_mtim.tv_sec = 101; },
        [](struct ::stat& s) { s.st_mtim.tv_nsec = 6; }, [](struct ::stat& s) { s.st_ctim.tv_sec = 101; },
        [](struct ::stat& s) { s.st_ctim.tv_nsec = 6; },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(i);
        struct ::stat now = before;
        changes[i](now);
        EXPECT_FALSE(HashMemo::unchanged(before, now));
        EXPECT_FALSE(HashMemo::statusTells(true, before, now));
    }
    EXPECT_TRUE(HashMemo::unchanged(before, before));
    EXPECT_TRUE(HashMemo::statusTells(true, before, before));
    EXPECT_FALSE(HashMemo::statusTells(false, before, before));  // a volume of coarse times
    // Equal times without a fraction may come from a clock that counts whole seconds, where two
    // writes within one second look alike. The statuses match, yet they do not vouch for the
    // content.
    const struct ::stat whole = statusOf(7, 0);                  // times without a fraction
    EXPECT_TRUE(HashMemo::unchanged(whole, whole));
    EXPECT_FALSE(HashMemo::statusTells(true, whole, whole));
    struct ::stat folder = before;
    folder.st_mode = S_IFDIR | 0755;
    EXPECT_FALSE(HashMemo::statusTells(true, folder, folder));
}

// A hashing that waits at a gate before each file and records what it hashed, on which thread.
struct GatedHashing {
    void operator()(const std::string& path, const std::stop_token& stop) {
        std::unique_lock guard(lock);
        // The wait takes the stop token, so a stop wakes it even while the gate is shut. Without
        // that, a HashAhead that ends with a file at the gate could not finish its thread.
        changed.wait(guard, stop, [&] { return open > 0; });
        if (stop.stop_requested()) return;
        --open;
        hashed.push_back(path);
        thread = std::this_thread::get_id();
        // The path is recorded before the throw, so a failed file still shows up in done().
        if (path == "fails") throw std::runtime_error("unreadable");
    }
    void let(int files) {
        {
            std::scoped_lock guard(lock);
            open += files;
        }
        changed.notify_all();
    }
    std::vector<std::string> done() {
        std::scoped_lock guard(lock);
        return hashed;
    }

    std::mutex lock;
    std::condition_variable_any changed;
    int open = 0;                       // guarded by lock
    std::vector<std::string> hashed;    // guarded by lock
    std::thread::id thread;             // guarded by lock
};

TEST(HashAheadTest, FilesAreHashedInOrderOnAThreadOfTheirOwnAndACallerWaitsOnlyForItsFile) {
    GatedHashing gate;
    HashAhead ahead([&](const std::string& path, const std::stop_token& stop) { gate(path, stop); });
    ahead.waitFor("a");  // nothing listed: no wait
    ahead.start({"a", "fails", "c"});
    // Not in the list, so this must return while "a" is still held at the gate.
    ahead.waitFor("elsewhere");
    // Two passes let "a" and "fails" through and keep "c" at the gate, so the list checked below
    // cannot already hold a third name.
    gate.let(2);
    ahead.waitFor("fails");  // a failure is passed over
    EXPECT_EQ(gate.done(), (std::vector<std::string>{"a", "fails"}));
    gate.let(1);
    ahead.waitFor("c");
    EXPECT_EQ(gate.done(), (std::vector<std::string>{"a", "fails", "c"}));
    EXPECT_NE(gate.thread, std::this_thread::get_id());
    // The next list waits for the last to end.
    gate.let(1);
    ahead.start({"d"});
    ahead.waitFor("d");
    EXPECT_EQ(gate.done().back(), "d");
}

// The gate is never opened. Leaving the inner scope destroys the HashAhead, whose stop ends any
// wait at the gate before a path is recorded; the gate is declared outside so that it outlives the
// thread using it.
TEST(HashAheadTest, GoingStopsTheFileAtWorkAndLeavesTheRest) {
    GatedHashing gate;
    {
        HashAhead ahead([&](const std::string& path, const std::stop_token& stop) { gate(path, stop); });
        ahead.start({"a", "b", "c"});
    }
    EXPECT_TRUE(gate.done().empty());
}

}  // namespace
}  // namespace orrery::test
