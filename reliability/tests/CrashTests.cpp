// A real backup in a child process, killed with SIGKILL at chosen system calls or failed
// by the fault layer, then looked at from outside, and run again to its end.
#include "reliability/tests/CrashHarness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orrery::reliability {
namespace {

// Ten photos in batches of at most three.
const std::vector<std::string> smallBatches{"--batch-files", "3"};

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The moments of a commit that matter. The run's first full flush places backup.json; each
// batch then makes two. So: before the first batch's first full flush, between its two
// (its files renamed, not yet durable), between the second batch's two, before the first
// and a later rename of a part, and in the middle of writing parts.
const std::vector<std::string> commitKillPoints{"syncfs:2", "syncfs:3", "syncfs:5", "renameExclusiveAt:1:2024/",
                                                "renameExclusiveAt:5:2024/", "write:7:.part"};

TEST(CrashTest, AKillDuringTheFirstRunLeavesOnlyWholeFilesAndRecordsOnlyDurableOnes) {
    const auto photos = plainPhotos(10);
    for (const std::string& point : commitKillPoints) {
        SCOPED_TRACE(point);
        Sandbox box;
        makeLibrary(box.library(), photos);
        const Outcome outcome = box.run(with(smallBatches, {"--kill", point}));
        ASSERT_TRUE(outcome.killed) << "exit " << outcome.exitCode << " " << outcome.report.dump() << outcome.errors;
        expectRecordedFilesIntact(box);
        expectNoPartialFile(box, photos);
        int64_t recorded = 0;
        for (const auto& [id, entry] : box.storedCatalog().entries) recorded += static_cast<int64_t>(entry.liveFiles().size());
        // Nothing is recorded before the first batch's second full flush; the first batch
        // is, once the second batch flushes.
        if (point == "syncfs:2" || point == "syncfs:3" || point == "renameExclusiveAt:1:2024/") {
            EXPECT_EQ(recorded, 0);
        }
        if (point == "syncfs:5") {
            EXPECT_GE(recorded, 1);
        }
        EXPECT_LT(recorded, 10);
    }
}

TEST(CrashTest, AfterAKillTheRerunCompletesTheBackupSoundly) {
    const auto photos = plainPhotos(10);
    std::vector<std::string> points = commitKillPoints;
    // While the record files are written at the end, and between placing the last batch and
    // saving its entries.
    points.insert(points.end(), {"renameExclusiveAt:1:Backup info/checksums", "renameExclusiveAt:1:Backup info/manifest",
                                 "renameExclusiveAt:1:Backup info/catalog.sqlite"});
    for (const std::string& point : points) {
        SCOPED_TRACE(point);
        Sandbox box;
        makeLibrary(box.library(), photos);
        const Outcome killed = box.run(with(smallBatches, {"--kill", point}));
        ASSERT_TRUE(killed.killed) << killed.report.dump() << killed.errors;
        expectRecordedFilesIntact(box);

        const Outcome rerun = box.run(smallBatches);
        ASSERT_TRUE(rerun.finished()) << rerun.report.dump() << rerun.errors;
        EXPECT_TRUE(rerun.report["conflicts"].empty()) << rerun.report.dump();
        expectSoundBackup(box);
        EXPECT_EQ(box.storedCatalog().entries.size(), photos.size());
    }
}

// A run that adds photos to a backup places a new checksum list, manifest and catalog copy
// over the last run's, each by a rename that comes before the record of its hash. Killed
// just before or just after each rename, the drive stays this backup's: Check My Backup
// finds no record changed, and the next run, with more photos still, completes there and
// brings every record up to date.
TEST(CrashTest, AKillAroundEachRecordOfTheClosingLeavesTheDriveThisBackups) {
    for (const std::string record : {"checksums.sha256", "manifest.csv", "catalog.sqlite"}) {
        for (const std::string kill : {"--kill", "--kill-after"}) {
            SCOPED_TRACE(kill + " " + record);
            Sandbox box;
            makeLibrary(box.library(), plainPhotos(4));
            ASSERT_TRUE(box.run().finished());
            makeLibrary(box.library(), plainPhotos(6));
            const Outcome killed = box.run({kill, "renameAt:1:Backup info/" + record});
            ASSERT_TRUE(killed.killed) << killed.report.dump() << killed.errors;
            for (const BackupCheck::Changed& changed : checkBackup(box).changed) ADD_FAILURE() << "changed: " << changed.path;

            makeLibrary(box.library(), plainPhotos(8));
            const Outcome rerun = box.run();
            ASSERT_TRUE(rerun.finished()) << rerun.report.dump() << rerun.errors;
            EXPECT_TRUE(rerun.report["conflicts"].empty()) << rerun.report.dump();
            expectSoundBackup(box);
            EXPECT_EQ(box.storedCatalog().entries.size(), 8U);
        }
    }
}

// What keeps a killed run's own catalog copy does not keep another library's: put in its
// place after the kill, it stops the next run, which writes nothing.
TEST(CrashTest, AfterAKillAnotherLibrarysCatalogOnTheDriveIsStillRefused) {
    Sandbox theirs;
    makeLibrary(theirs.library(), plainPhotos(3, 3000));
    ASSERT_TRUE(theirs.run().finished());

    Sandbox box;
    makeLibrary(box.library(), plainPhotos(4));
    ASSERT_TRUE(box.run().finished());
    makeLibrary(box.library(), plainPhotos(6));
    ASSERT_TRUE(box.run({"--kill-after", "renameAt:1:Backup info/catalog.sqlite"}).killed);
    fs::copy_file(theirs.backup() / "Backup info/catalog.sqlite", box.backup() / "Backup info/catalog.sqlite",
                  fs::copy_options::overwrite_existing);
    const std::vector<std::string> before = box.files();

    makeLibrary(box.library(), plainPhotos(8));
    const Outcome rerun = box.run();
    EXPECT_TRUE(rerun.stopped("otherLibrary")) << rerun.report.dump() << rerun.errors;
    EXPECT_EQ(box.files(), before);
}

TEST(CrashTest, AKillWhileMovingFilesIntoAlbumFoldersLeavesARecoverableBackup) {
    // A backed-up library whose photos then join albums: the next run moves their files.
    auto photos = plainPhotos(6);
    Sandbox box;
    makeLibrary(box.library(), photos);
    ASSERT_TRUE(box.run().finished());
    std::vector<LibraryAlbum> albums{{.id = "A1", .title = "Trip", .members = {"P1", "P2", "P3", "P4"}}};
    makeLibrary(box.library(), photos, albums);
    const Outcome killed = box.run({"--kill", "renameExclusiveAt:2:Trip"});
    ASSERT_TRUE(killed.killed) << killed.report.dump() << killed.errors;
    expectRecordedFilesIntact(box);
    const Outcome rerun = box.run();
    ASSERT_TRUE(rerun.finished()) << rerun.report.dump() << rerun.errors;
    expectSoundBackup(box);
}

TEST(CrashTest, AKillAroundARelayoutRenameLeavesARecoverableBackup) {
    // Photos backed up unedited, then edited in the library: the next run copies each edit
    // into the extras folder, and its closing swaps them, each original stepping aside into
    // the extras folder before its edit takes the photo's name. Killed just before the first
    // of those renames, and just after it (before its folder is flushed or the catalog
    // knows), the rerun ends with the arrangement done and the backup sound.
    const std::string aside = "Originals and extras/IMG_1001.JPG";
    const auto original = plainPhotos(3);
    auto edited = original;
    for (LibraryPhoto& photo : edited) {
        photo.edited = true;
        photo.resources.push_back({.type = 5, .filename = "FullSizeRender.jpg", .bytes = "edit of " + photo.id});
    }
    std::vector<LibraryPhoto> all = original;
    all.insert(all.end(), edited.begin(), edited.end());
    for (const std::string kill : {"--kill", "--kill-after"}) {
        SCOPED_TRACE(kill);
        Sandbox box;
        makeLibrary(box.library(), original);
        ASSERT_TRUE(box.run().finished());
        makeLibrary(box.library(), edited);
        const Outcome killed = box.run({kill, "renameExclusiveAt:1:" + aside});
        ASSERT_TRUE(killed.killed) << killed.report.dump() << killed.errors;
        expectNoPartialFile(box, all);
        if (kill == "--kill") {
            expectRecordedFilesIntact(box);
            EXPECT_FALSE(fs::exists(box.backup() / "2024/05" / aside));
        } else {
            // Renamed, and the catalog not told yet: the original is whole at its new name,
            // where the next run looks for it.
            const Catalog catalog = box.storedCatalog();
            const auto& files = catalog.entries.at("P1").files;
            const auto recorded = std::ranges::find(files, "2024/05/IMG_1001.JPG", &CatalogFile::path);
            ASSERT_NE(recorded, files.end());
            EXPECT_FALSE(fs::exists(box.backup() / recorded->path));
            EXPECT_EQ(sha256Of(box.backup() / "2024/05" / aside), recorded->sha256);
        }

        const Outcome rerun = box.run();
        ASSERT_TRUE(rerun.finished()) << rerun.report.dump() << rerun.errors;
        EXPECT_TRUE(rerun.report["conflicts"].empty()) << rerun.report.dump();
        expectSoundBackup(box);
        EXPECT_EQ(box.storedCatalog().entries.size(), original.size());
        for (const auto& [id, entry] : box.storedCatalog().entries) {
            for (const CatalogFile& file : entry.liveFiles()) {
                // Each edit shows under the photo's name, its original in the extras folder.
                const bool isEdit = file.role == Role::edited();
                EXPECT_EQ(file.path.find("/Originals and extras/") == std::string::npos, isEdit) << file.path;
            }
        }
    }
}

}  // namespace
}  // namespace orrery::reliability
