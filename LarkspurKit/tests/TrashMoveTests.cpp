/*
 * Checks moving files into a trash folder or the system trash and putting them back, on real files
 * in temporary folders. A move picks a free name first and then renames, and the rename must
 * refuse a taken target, since another caller may take the name in between. Failures arrive as a
 * thrown error that carries a comparable value. The tests therefore look at both the failure and
 * the files, which must be left as they were after a refusal. Tests that need a second volume are
 * skipped when it cannot be mounted.
 */
#include "LarkspurKit/TrashMove.h"

#include "testing/TempDir.h"
#include "testing/TempHome.h"
#include "testing/TmpfsVolume.h"

#include <gtest/gtest.h>

#include <barrier>
#include <set>
#include <thread>

namespace larkspur {
namespace {

namespace fs = std::filesystem;
using orrery::test::readFile;
using orrery::test::TempDir;
using orrery::test::TempHome;
using Volume = orrery::test::TmpfsVolume;
using orrery::test::writeFile;
using TrashMove::Failure;

// The failure `move` throws, or none when it throws nothing.
template <class Move>
std::optional<Failure> failureOf(Move move) {
    // Only the module's own error is turned into a value. Any other exception passes through and
    // fails the test, so it cannot be mistaken for an expected refusal.
    try {
        move();
    } catch (const TrashMove::Error& error) {
        return error.failure();
    }
    return std::nullopt;
}

TEST(TrashMove, AFreeNameNumbersTheStemBeforeTheLastExtension) {
    const fs::path folder = "/f";
    struct Case {
        const char* name;
        std::set<std::string> taken;
        const char* expected;
    };
    // Numbers start at 2, so with "photo.jpg" and "photo 2.jpg" taken the result is "photo 3.jpg".
    // Only the last extension is split off, hence "archive.tar 2.gz". A leading dot starts no
    // extension and a trailing dot leaves none, so for ".bashrc" and "odd." the number goes at the
    // very end.
    const Case cases[] = {
        {"photo.jpg", {}, "photo.jpg"},
        {"photo.jpg", {"photo.jpg", "photo 2.jpg"}, "photo 3.jpg"},
        {"notes", {"notes", "notes 2"}, "notes 3"},
        {"archive.tar.gz", {"archive.tar.gz"}, "archive.tar 2.gz"},
        {".bashrc", {".bashrc"}, ".bashrc 2"},
        {"odd.", {"odd."}, "odd. 2"},
    };
    for (const auto& c : cases) {
        // The callback gets the full candidate path, while the case lists bare names; no file is
        // touched.
        const auto taken = [&](const fs::path& path) { return c.taken.contains(path.filename().string()); };
        EXPECT_EQ(TrashMove::freeName(c.name, folder, taken), folder / c.expected) << c.name;
    }
}

TEST(TrashMove, ToFolderTakesTheFirstFreeNameAndReplacesNothing) {
    TempDir dir;
    writeFile(dir / "item/photo.jpg", "mine");
    writeFile(dir / "bin/photo.jpg", "one");
    writeFile(dir / "bin/photo 2.jpg", "two");
    EXPECT_EQ(TrashMove::toFolder(dir / "item/photo.jpg", dir / "bin"), dir / "bin/photo 3.jpg");
    EXPECT_EQ(readFile(dir / "bin/photo 3.jpg"), "mine");
    EXPECT_EQ(readFile(dir / "bin/photo.jpg"), "one");
    EXPECT_EQ(readFile(dir / "bin/photo 2.jpg"), "two");
    EXPECT_FALSE(TrashMove::lexists(dir / "item/photo.jpg"));
}

TEST(TrashMove, PutBackRefusesAnythingAtThePlaceEvenADanglingLink) {
    TempDir dir;
    writeFile(dir / "bin/a.txt", "a");
    // The link's target does not exist, so a check that follows links would report the place as
    // free.
    fs::create_symlink(dir / "nowhere", dir / "a.txt");
    EXPECT_EQ(failureOf([&] { TrashMove::putBack(dir / "bin/a.txt", dir / "a.txt"); }), Failure::occupied());
    EXPECT_EQ(readFile(dir / "bin/a.txt"), "a");
    EXPECT_TRUE(fs::is_symlink(dir / "a.txt"));
}

TEST(TrashMove, PutBackRecreatesTheFoldersThatWereDeleted) {
    TempDir dir;
    writeFile(dir / "bin/a.txt", "a");
    TrashMove::putBack(dir / "bin/a.txt", dir / "gone/deeper/a.txt");
    EXPECT_EQ(readFile(dir / "gone/deeper/a.txt"), "a");
    EXPECT_FALSE(TrashMove::lexists(dir / "bin/a.txt"));
}

TEST(TrashMove, TheRenameMapsItsFailures) {
    TempDir dir;
    writeFile(dir / "a", "a");
    writeFile(dir / "b", "b");
    EXPECT_EQ(failureOf([&] { TrashMove::rename(dir / "a", dir / "b"); }), Failure::occupied());
    EXPECT_EQ(readFile(dir / "b"), "b");
    // A system error without a failure of its own keeps its errno, which also shows up in the
    // error's text.
    EXPECT_EQ(failureOf([&] { TrashMove::rename(dir / "missing", dir / "c"); }), Failure::failed(ENOENT));
    EXPECT_EQ(TrashMove::Error(Failure::failed(ENOENT)).what(), "failed(" + std::to_string(ENOENT) + ")");
}

TEST(TrashMove, TwoVolumesAreRefusedBeforeAnyRename) {
    TempDir dir;
    Volume volume(dir / "volume");
    SKIP_UNLESS_MOUNTED(volume);
    writeFile(volume.at / "a.txt", "a");
    fs::create_directories(dir / "bin");
    EXPECT_FALSE(TrashMove::sameVolume(volume.at / "a.txt", dir / "bin"));
    EXPECT_EQ(failureOf([&] { TrashMove::toFolder(volume.at / "a.txt", dir / "bin"); }), Failure::otherVolume());
    EXPECT_EQ(readFile(volume.at / "a.txt"), "a");
    EXPECT_TRUE(fs::is_empty(dir / "bin"));
    // The rename itself says the same when asked across volumes.
    EXPECT_EQ(failureOf([&] { TrashMove::rename(volume.at / "a.txt", dir / "bin/a.txt"); }), Failure::otherVolume());
}

TEST(TrashMove, NoTrashOnAReadOnlyVolumeOrOneThatCannotBeAsked) {
    TempDir dir;
    Volume volume(dir / "volume");
    SKIP_UNLESS_MOUNTED(volume);
    writeFile(volume.at / "a.txt", "a");
    ASSERT_TRUE(volume.makeReadOnly());
    EXPECT_EQ(failureOf([&] { TrashMove::toSystemTrash(volume.at / "a.txt"); }), Failure::noTrash());
    EXPECT_EQ(readFile(volume.at / "a.txt"), "a");
    // Here the folder itself is missing, so there is no volume to ask; the answer is the same as
    // for a read-only one.
    EXPECT_EQ(failureOf([&] { TrashMove::toSystemTrash(dir / "no folder/a.txt"); }), Failure::noTrash());
}

TEST(TrashMove, TwoCallersRacingForOneFreeNameNeverOverwrite) {
    TempDir dir;
    writeFile(dir / "one/photo.jpg", "one");
    writeFile(dir / "two/photo.jpg", "two");
    fs::create_directories(dir / "bin");
    std::barrier bothNamed(2);
    // Each thread writes its own element, and they are read after the block below has joined both
    // threads, so no lock is needed.
    std::optional<Failure> failures[2];
    auto move = [&](int i, const fs::path& item) {
        const fs::path target = TrashMove::freeName("photo.jpg", dir / "bin", TrashMove::lexists);
        bothNamed.arrive_and_wait();  // both chose the same free name before either moves
        failures[i] = failureOf([&] { TrashMove::rename(item, target); });
    };
    {
        std::jthread a(move, 0, dir / "one/photo.jpg");
        std::jthread b(move, 1, dir / "two/photo.jpg");
    }
    // Either thread may lose. If neither had failed, this would pick 1 and the next check would
    // fail, so a silent overwrite cannot pass.
    const int loser = failures[0] ? 0 : 1;
    EXPECT_EQ(failures[loser], Failure::occupied());
    EXPECT_EQ(failures[1 - loser], std::nullopt);
    const std::string losing = loser == 0 ? "one" : "two";
    // The loser's file is still at its source with its own text, and the bin holds the winner's.
    EXPECT_EQ(readFile(dir / losing / "photo.jpg"), losing);
    EXPECT_EQ(readFile(dir / "bin/photo.jpg"), loser == 0 ? "two" : "one");
}

TEST(TrashMove, ARoundTripThroughTheHomeTrash) {
    TempHome home;
    const fs::path data = home.home() / "data";
    // Points the home trash into the temporary home, so the test leaves the user's real trash
    // alone.
    home.set("XDG_DATA_HOME", data.string());
    const fs::path item = home.home() / "Documents/report.txt";
    writeFile(item, "report");
    ASSERT_TRUE(TrashMove::hasSystemTrash(item));

    // The returned path is the item's original one, not its place in the trash, which is why the
    // trashed path is put together by hand below.
    EXPECT_EQ(TrashMove::toSystemTrash(item), item);
    EXPECT_FALSE(TrashMove::lexists(item));
    const fs::path trashed = data / "Trash/files/report.txt";
    EXPECT_EQ(readFile(trashed), "report");
    const std::string info = readFile(data / "Trash/info/report.txt.trashinfo");
    EXPECT_NE(info.find("[Trash Info]"), std::string::npos) << info;
    EXPECT_NE(info.find("Path="), std::string::npos) << info;

    TrashMove::putBack(trashed, item);
    EXPECT_EQ(readFile(item), "report");
}

}  // namespace
}  // namespace larkspur
