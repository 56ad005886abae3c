// A run during which a folder of the backup is swapped, again and again, for a link to a
// folder outside it.
#include "reliability/tests/CrashHarness.h"

#include "LarkspurKit/Sha256.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>

#include <atomic>
#include <map>
#include <thread>

namespace orrery::reliability {
namespace {

// Every entry below `folder`, with the hash of what each file holds.
std::map<std::string, std::string> listing(const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        out[fs::relative(entry.path(), folder).string()] = entry.is_regular_file() ? sha256Of(entry.path()) : "folder";
    return out;
}

// Exchanges two names in one step, so that the swapped name is always either the folder or
// the link and never missing.
bool exchange(const fs::path& a, const fs::path& b) {
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

// The year folder is exchanged with a link to a folder outside as fast as it goes, from
// the first photo placed to the end of the run. Whatever the run meets, it creates nothing
// outside and leaves nothing changed there; what it records is on the drive, so that the
// checksum list passes; what it could not place it reports as skipped; and a later run
// without the swapping completes the backup.
TEST(SwappedFolderRunTest, AFolderSwappedForALinkDuringARunLeadsNothingOutside) {
    const auto photos = plainPhotos(150, 2000);
    Sandbox box;
    makeLibrary(box.library(), photos);
    const fs::path outside = box.root() / "outside";
    const fs::path year = box.backup() / "2024";
    const fs::path link = box.backup() / "2024 link";
    std::map<std::string, std::string> before;
    std::atomic<bool> running{true};
    std::atomic<int64_t> swaps{0};
    std::thread swapper;

    const Outcome outcome = box.runStoppingAt("renameExclusiveAt:1:2024/", {}, [&] {
        // The same names outside as inside: a call led outside would find them there.
        fs::create_directories(outside);
        fs::copy(year, outside, fs::copy_options::recursive);
        before = listing(outside);
        fs::create_directory_symlink(outside, link);
        swapper = std::thread([&] {
            while (running) {
                if (exchange(year, link)) ++swaps;
                std::this_thread::yield();
            }
        });
    });
    running = false;
    swapper.join();
    if (swaps % 2 == 1) {
        ASSERT_TRUE(exchange(year, link));
    }
    ASSERT_TRUE(fs::is_symlink(link) && !fs::is_symlink(year));
    fs::remove(link);

    EXPECT_GT(swaps, 0);
    EXPECT_EQ(listing(outside), before) << outcome.report.dump();
    ASSERT_FALSE(outcome.killed) << outcome.errors;
    ASSERT_TRUE(outcome.report.is_object()) << outcome.errors;
    if (outcome.finished()) {
        const int64_t copied = outcome.report["copied"];
        const int64_t skipped = outcome.report["skipped"];
        EXPECT_EQ(copied + skipped, 150) << outcome.report.dump();
    }
    expectSoundBackup(box);

    const Outcome again = box.run();
    ASSERT_TRUE(again.finished()) << again.report.dump() << again.errors;
    int64_t recorded = 0;
    for (const auto& [id, entry] : box.storedCatalog().entries) recorded += !entry.liveFiles().empty();
    EXPECT_EQ(recorded, 150);
    expectSoundBackup(box);
    EXPECT_EQ(listing(outside), before);
}

}  // namespace
}  // namespace orrery::reliability
