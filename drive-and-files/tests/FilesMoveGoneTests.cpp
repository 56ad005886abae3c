/*
 * Checks how copies whose source file is gone are moved aside on the drive. FilesBackup::moveGone
 * goes through the catalog for one source, moves each gone copy to the same path under "Removed
 * from Desktop" and drops its entry. The catalog is changed in place as the move proceeds, so the
 * tests look at both the files and the entries left, also when the drive fails halfway.
 */
#include "OrreryCore/files/FilesBackup.h"
#include "WriterFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace orrery::test {
namespace {

struct MoveGoneTest : WriterTest {
    // A copy on the drive at `key` with a gone entry of the Desktop.
    void goneCopy(const std::string& key, const std::string& bytes = "copy") {
        writeFile(dir / key, bytes);
        goneEntry(key);
    }
    void goneEntry(const std::string& key) {
        // The key must begin with "Desktop/": substr(8) cuts those 8 characters, so
        // "Desktop/a/b.txt" gives "a/b.txt".
        catalog.entries[key] = {.source = "Desktop", .sourcePath = key.substr(8), .size = 4, .sha256 = sha("copy"),
                                .gone = true};
    }
    int64_t move() { return FilesBackup::moveGone("Desktop", w(), catalog); }

    FilesCatalog catalog;
};

TEST_F(MoveGoneTest, MovesACopyIntoTheRemovedFolderMirroringItsPath) {
    goneCopy("Desktop/a/b.txt");
    catalog.entries["Desktop/live.txt"] = {.source = "Desktop", .sourcePath = "live.txt"};
    catalog.entries["Documents/a/b.txt"] = {.source = "Documents", .sourcePath = "a/b.txt", .gone = true};

    EXPECT_EQ(move(), 1);
    EXPECT_EQ(file("Removed from Desktop/a/b.txt"), "copy");
    EXPECT_FALSE(std::filesystem::exists(dir / "Desktop/a/b.txt"));
    // The entry that is not gone and the gone one of Documents both stay: the move needs the flag
    // and the source to match.
    EXPECT_EQ(catalog.entries.size(), 2u);
    EXPECT_FALSE(catalog.entries.contains("Desktop/a/b.txt"));
}

TEST_F(MoveGoneTest, TakesTheNextFreeNumberAndNeverReplaces) {
    goneCopy("Desktop/a/b.txt");
    writeFile(dir / "Removed from Desktop/a/b.txt", "older");
    writeFile(dir / "Removed from Desktop/a/b (2).txt", "older 2");
    goneCopy("Desktop/README", "readme");
    writeFile(dir / "Removed from Desktop/README", "older");

    EXPECT_EQ(move(), 2);
    // The plain name and (2) are taken, so (3) is next. The number goes before the extension, or
    // at the end for a name without one, as with README below.
    EXPECT_EQ(file("Removed from Desktop/a/b (3).txt"), "copy");
    EXPECT_EQ(file("Removed from Desktop/a/b.txt"), "older");
    EXPECT_EQ(file("Removed from Desktop/a/b (2).txt"), "older 2");
    EXPECT_EQ(file("Removed from Desktop/README (2)"), "readme");
    EXPECT_TRUE(catalog.entries.empty());
}

TEST_F(MoveGoneTest, ACopyDeletedByHandDropsItsEntryUncounted) {
    goneEntry("Desktop/deleted.txt");
    goneCopy("Desktop/kept.txt");
    // Only kept.txt had a copy to move. The entry of deleted.txt is dropped too, since there is
    // nothing left for it to describe.
    EXPECT_EQ(move(), 1);
    EXPECT_TRUE(catalog.entries.empty());
}

TEST_F(MoveGoneTest, AnEntryThatFindsNoFreeNameAmongAThousandStaysGone) {
    goneCopy("Desktop/x.txt");
    writeFile(dir / "Removed from Desktop/x.txt", "taken");
    // With the plain name written above, the numbers 2 to 1000 make a thousand taken names.
    for (int n = 2; n <= 1000; ++n) writeFile(dir / ("Removed from Desktop/x (" + std::to_string(n) + ").txt"), "taken");
    EXPECT_EQ(move(), 0);
    ASSERT_TRUE(catalog.entries.contains("Desktop/x.txt"));
    EXPECT_TRUE(catalog.entries.at("Desktop/x.txt").gone);
    EXPECT_EQ(file("Desktop/x.txt"), "copy");
}

TEST_F(MoveGoneTest, ADriveThatLeavesEndsTheMoveKeepingWhatMoved) {
    // Opens the writer before the fault is added, so that nothing done while opening can run into
    // it.
    w();
    goneCopy("Desktop/a.txt");
    goneCopy("Desktop/b.txt");
    goneCopy("Desktop/c.txt");
    // The first rename, of a.txt, goes through and the second, of b.txt, fails.
    calls->add({.call = Call::renameExclusiveAt, .error = ENODEV, .nth = 2, .times = 0});

    // The failure is thrown, so the count of moved copies does not reach the caller; the catalog
    // has already lost the entry of a.txt and is what tells how far the move got.
    EXPECT_EQ(failureOf([&] { move(); }), DriveFailure::gone());
    EXPECT_EQ(file("Removed from Desktop/a.txt"), "copy");
    EXPECT_FALSE(catalog.entries.contains("Desktop/a.txt"));
    EXPECT_TRUE(catalog.entries.at("Desktop/b.txt").gone);
    EXPECT_TRUE(catalog.entries.at("Desktop/c.txt").gone);
}

}  // namespace
}  // namespace orrery::test
