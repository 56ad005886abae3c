/*
 * Checks how a permission's grant is followed while the program runs, remembered between launches,
 * and probed for on disk. A watch compares each reading with the last and reports a change; a
 * stored key per permission lets a later launch tell a withdrawn grant from one never given. Full
 * disk access is judged by trying to open certain files, and the tests hand in a fake probe so
 * that the answer does not depend on the machine.
 */
#include "LarkspurKit/FullDiskAccess.h"
#include "LarkspurKit/GrantButton.h"
#include "LarkspurKit/GrantMemory.h"
#include "LarkspurKit/GrantWatch.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>

namespace larkspur {
namespace {

namespace fs = std::filesystem;
using orrery::test::TempDir;
using orrery::test::writeFile;
using Opened = FullDiskAccess::Opened;

TEST(GrantWatch, ReportsOnlyRealTransitions) {
    GrantWatch watch;
    // The first reading has nothing to be compared with, so it is recorded without being reported
    // as a change.
    EXPECT_EQ(watch.update(true), std::nullopt);
    EXPECT_EQ(watch.update(false), GrantWatch::Change::lost);
    EXPECT_EQ(watch.update(false), std::nullopt);
    EXPECT_EQ(watch.update(true), GrantWatch::Change::landed);
    EXPECT_EQ(watch.granted, true);
}

struct GrantMemoryTest : ::testing::Test {
    TempDir dir;
    // Its path is built from dir, so it must be declared after it; that order also keeps the
    // folder in place until the store is destroyed.
    UserDefaults defaults{dir / "defaults.json", "test"};
    const Permission& photos = Permission::photos();
};

TEST_F(GrantMemoryTest, NeverGrantedIsNoLossAndLeavesNoKey) {
    EXPECT_FALSE(GrantMemory::lostAtLaunch(photos, false, defaults));
    EXPECT_EQ(defaults.boolean("grant.photos.seen"), std::nullopt);
}

TEST_F(GrantMemoryTest, AWithdrawalAfterAGrantIsReportedOnce) {
    GrantMemory::seen(photos, true, defaults);
    EXPECT_EQ(defaults.boolean("grant.photos.seen"), true);
    GrantMemory::seen(photos, false, defaults);  // keeps the key
    EXPECT_EQ(defaults.boolean("grant.photos.seen"), true);
    // Reporting the loss also removes the key, so the same question asked again answers false.
    EXPECT_TRUE(GrantMemory::lostAtLaunch(photos, false, defaults));
    EXPECT_EQ(defaults.boolean("grant.photos.seen"), std::nullopt);
    EXPECT_FALSE(GrantMemory::lostAtLaunch(photos, false, defaults));
}

TEST_F(GrantMemoryTest, AGrantAtLaunchIsNotedAndNoLoss) {
    EXPECT_FALSE(GrantMemory::lostAtLaunch(Permission::camera(), true, defaults));
    EXPECT_EQ(defaults.boolean("grant.camera.seen"), true);
    // The store is the one on disk: a new store over the file sees the note.
    UserDefaults reopened(dir / "defaults.json", "test");
    // The first store is still alive here, so the note reached the file without waiting for that
    // store's destruction.
    EXPECT_TRUE(GrantMemory::lostAtLaunch(Permission::camera(), false, reopened));
}

TEST(GrantButton, OfferedButtons) {
    EXPECT_EQ(GrantButtons::offered(true), std::vector{GrantButton::quitAndReopen});
    EXPECT_EQ(GrantButtons::offered(false), (std::vector{GrantButton::quitAndReopen, GrantButton::openSettings}));
}

TEST(FullDiskAccess, TheFirstProbeThatIsNotMissingDecides) {
    const auto& probes = FullDiskAccess::probes();
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[0], "/Library/Application Support/com.apple.TCC/TCC.db");
    EXPECT_EQ(probes[1].filename(), "CloudTabs.db");
    struct Case {
        Opened database, tabs;
        bool granted;
        int asked;  // how many probes were opened
    };
    // A refused first file settles the answer just as an opened one does. A missing file passes
    // the question on to the second, and two missing files count as not granted.
    const Case cases[] = {
        {Opened::opened, Opened::refused, true, 1},
        {Opened::refused, Opened::opened, false, 1},
        {Opened::missing, Opened::opened, true, 2},
        {Opened::missing, Opened::refused, false, 2},
        {Opened::missing, Opened::missing, false, 2},
    };
    for (const auto& c : cases) {
        std::vector<fs::path> asked;
        const auto probe = [&](const fs::path& path) {
            asked.push_back(path);
            return path == probes[0] ? c.database : c.tabs;
        };
        EXPECT_EQ(FullDiskAccess::granted(probe, false), c.granted);
        EXPECT_EQ(asked, std::vector(probes.begin(), probes.begin() + c.asked));
    }
    int scriptedAsks = 0;
    // With true as the second argument the answer is false and no file is tried, although this
    // probe would report one as opened.
    EXPECT_FALSE(FullDiskAccess::granted([&](const fs::path&) { ++scriptedAsks; return Opened::opened; }, true));
    EXPECT_EQ(scriptedAsks, 0);
}

TEST(FullDiskAccess, OpenTellsMissingFromRefused) {
    TempDir dir;
    writeFile(dir / "readable", "x");
    EXPECT_EQ(FullDiskAccess::open(dir / "readable"), Opened::opened);
    EXPECT_EQ(FullDiskAccess::open(dir / "absent"), Opened::missing);
    // A file where a folder should be: the open fails with ENOTDIR, not ENOENT.
    EXPECT_EQ(FullDiskAccess::open(dir / "readable/inside"), Opened::refused);
    // Comes after the three checks above so that root still runs them.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder and file: no permission refuses it the open";
    writeFile(dir / "locked", "x");
    fs::permissions(dir / "locked", fs::perms::none);
    EXPECT_EQ(FullDiskAccess::open(dir / "locked"), Opened::refused);
}

}  // namespace
}  // namespace larkspur
