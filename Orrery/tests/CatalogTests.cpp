/*
 * Checks where local catalogs lie, which one the model uses for a destination, and how a missing
 * one is taken back from the drive. Changing the destination or refreshing finds that the catalog
 * is missing and queues a copy; a worker examines and copies the drive's file, and a post to the
 * main thread reads the drive's facts again. settle() plays both sides, so a test can look at the
 * state before and after the copy. A copy that succeeds leaves its identifier in "takenBack",
 * while a refused one leaves a log line and neither file nor mark.
 */
#include "Orrery/tests/DriveFixture.h"
#include "testing/model/ModelProbe.h"

#include "LarkspurKit/Sha256.h"
#include "OrreryCore/catalog/BackupFiles.h"
#include "OrreryCore/files/StateName.h"
#include "drive-and-files/CatalogStore.h"
#include "drive-and-files/Sqlite.h"
#include "testing/HostileFile.h"
#include "testing/RecordingLog.h"

#include <sqlite3.h>

#include <chrono>
#include <string>
#include <vector>

namespace orrery::test {
namespace {

using Path = std::filesystem::path;

class CatalogTest : public DriveFixture {
protected:
    // A key never written counts as an empty list.
    std::vector<std::string> takenBack() { return defaults().texts("takenBack").value_or(std::vector<std::string>{}); }
    // Runs the workers' jobs and the main thread's posts until none is left.
    void settle() {
        // The sum makes each round run both queues. What a job posts, or a post hands to the
        // workers, is picked up in the next round, and the loop ends with a round in which both
        // were empty.
        while (workers->runJobs() + scheduler->drain() > 0) {
        }
    }
    // The error lines logged since `log` began.
    static std::vector<std::string> errors(const RecordingLog& log) {
        std::vector<std::string> lines;
        for (const auto& entry : log.entries())
            if (entry.level == larkspur::Log::Level::error) lines.push_back(entry.message);
        return lines;
    }
    // Every catalog database under the home folder, outside the volume.
    std::vector<Path> localCatalogs() {
        std::vector<Path> found;
        // The volume is skipped because the drive's own catalog would otherwise count as a local
        // one. The order of the result is that of the directory walk, so with several files
        // compare the number or the members, not the sequence.
        for (const auto& item : std::filesystem::recursive_directory_iterator(home.home()))
            if (item.path().extension() == ".sqlite" && !item.path().string().starts_with(volume.path().string()))
                found.push_back(item.path());
        return found;
    }
};

TEST_F(CatalogTest, TheTwoCatalogLocations) {
    const auto model = makeModel();
    const Path catalogs = stateFolder() / "catalogs";
    EXPECT_EQ(model->catalogs().forBackup("0F0E5C1A-29B4-4C2B-9D1E-6A7B8C9D0E1F"),
              catalogs / "0F0E5C1A-29B4-4C2B-9D1E-6A7B8C9D0E1F.sqlite");
    // A folder without an identifier is named by the first 16 hex digits, 64 bits, of the SHA-256
    // of its path.
    const std::string hash = larkspur::Sha256::hexOf(std::string_view("/media/alice/X/Photos")).substr(0, 16);
    // The path is put into one plain form before it is hashed. Otherwise a trailing slash or a dot
    // would give the same folder a second, empty catalog.
    for (const char* spelling : {"/media/alice/X/Photos", "/media/alice/X/Photos/", "/media/alice/X/./Photos",
                                 "/media/alice/X/Photos/.", "/media/alice/Y/../X/Photos"})
        EXPECT_EQ(model->catalogs().forFolder(spelling), catalogs / (hash + ".sqlite")) << spelling;
    // A relative path is first completed with the current directory.
    const std::string here = std::filesystem::current_path().string() + "/Photos";
    EXPECT_EQ(model->catalogs().forFolder("Photos").filename(),
              larkspur::Sha256::hexOf(std::string_view(here)).substr(0, 16) + ".sqlite");
}

TEST_F(CatalogTest, TheFactsComeFromTheRecordAndTheCatalogFoundForIt) {
    const Path photos = folder("Photos");
    auto model = makeModel();
    model->drive()->changeDestination(photos);
    // With neither a record nor a catalog the facts are empty, and the layout falls back to the
    // options.
    EXPECT_EQ(model->drive()->facts(), BackupModel::Facts{});
    EXPECT_FALSE(model->rules().hasBackupRecord());
    EXPECT_EQ(model->rules().layoutKind(), LayoutKind::yearThenAlbum);  // the options'

    writeCatalog(model->catalogs().forFolder(photos), {"a.jpg"}, LayoutKind::byDate);
    {
        // The inner block closes the store before refresh() reads the same file.
        CatalogStore store(model->catalogs().forFolder(photos), false);
        store.setCarry(JobCarry{.files = 2});
    }
    model->drive()->refresh();
    EXPECT_EQ(model->drive()->facts().catalog, model->catalogs().forFolder(photos));
    EXPECT_EQ(model->drive()->facts().layout, LayoutKind::byDate);
    EXPECT_EQ(model->drive()->facts().carry, JobCarry{.files = 2});
    EXPECT_TRUE(model->rules().hasBackupRecord());
    EXPECT_EQ(model->rules().layoutKind(), LayoutKind::byDate);

    // The catalog of the remembered identifier comes first, and the record's layout wins.
    writeCatalog(model->catalogs().forBackup("B1"), {"a.jpg"}, LayoutKind::yearThenAlbum);
    ModelProbe(*model).setBackupRef(BackupModel::BackupRef{.path = photos.string(), .id = "B1"});
    model->drive()->refresh();
    EXPECT_EQ(model->drive()->facts().catalog, model->catalogs().forBackup("B1"));
    // The folder's catalog still holds a carry of 2 files. None here shows that the facts come
    // from one catalog alone and are not merged.
    EXPECT_EQ(model->drive()->facts().carry, std::nullopt);
    writeInfo(photos, "B1", LayoutKind::byDate);
    model->drive()->refresh();
    // The two answers differ on purpose: the facts keep what the catalog says, while the rules
    // prefer the layout in the drive's record.
    EXPECT_EQ(model->drive()->facts().layout, LayoutKind::yearThenAlbum);
    EXPECT_EQ(model->rules().layoutKind(), LayoutKind::byDate);

    // A file that is no database is still the catalog found, with nothing read from it, and
    // one line in the log naming it, with the database's text.
    std::filesystem::remove(model->catalogs().forBackup("B1"));
    // The file must not be empty, because SQLite opens an empty file as a new database without
    // complaint. Filler of this size is read as a header and rejected.
    writeFile(model->catalogs().forBackup("B1"), std::string(4096, 'x'));
    // Recording starts after the setup, so that only lines from the refresh are counted.
    const RecordingLog log;
    model->drive()->refresh();
    EXPECT_EQ(model->drive()->facts().catalog, model->catalogs().forBackup("B1"));
    EXPECT_EQ(model->drive()->facts().layout, std::nullopt);
    const auto lines = errors(log);
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_TRUE(lines[0].starts_with("the catalog " + model->catalogs().forBackup("B1").string() + " could not be "))
        << lines[0];
    EXPECT_TRUE(lines[0].ends_with(": file is not a database")) << lines[0];
}

TEST_F(CatalogTest, AMissingLocalCatalogIsTakenBackFromTheDriveOnce) {
    const Path photos = folder("Photos");
    writeInfo(photos, "B1");
    writeDriveCatalog(photos, {"2024/a.jpg"});
    // Read before the model exists, so the hash below is that of the drive's file as it was before
    // the copy.
    const std::string driveBytes = readFile(photos / std::string(BackupFiles::catalog));
    // With the destination already stored, building the model is enough to start the copy;
    // changeDestination() is not needed.
    defaults().set("destination", photos.string());
    const auto model = makeModel();

    // The copy is a worker's: the main thread goes on meanwhile, and no run starts a new
    // catalog in its place. Once it is there, the drive's facts are read again with it.
    const Path local = model->catalogs().forBackup("B1");
    EXPECT_TRUE(model->catalogs().takingBack());
    EXPECT_FALSE(std::filesystem::exists(local));
    EXPECT_EQ(model->drive()->facts().catalog, std::nullopt);
    settle();
    EXPECT_FALSE(model->catalogs().takingBack());
    ASSERT_TRUE(std::filesystem::exists(local));
    const auto taken = CatalogStore(local, true).load();
    ASSERT_TRUE(taken && taken->own);
    // The new local catalog records the hash of the drive's copy it came from.
    EXPECT_EQ(taken->own->at(std::string(BackupFiles::catalog)), larkspur::Sha256::hexOf(std::string_view(driveBytes)));
    EXPECT_EQ(taken->entries.size(), 1u);
    EXPECT_EQ(takenBack(), std::vector<std::string>{"B1"});
    EXPECT_EQ(model->drive()->facts().catalog, local);

    // Once there, it is the backup's catalog: nothing is copied or marked again.
    defaults().set("takenBack", std::vector<std::string>{});
    model->drive()->refresh();
    EXPECT_FALSE(model->catalogs().takingBack());
    settle();
    EXPECT_TRUE(takenBack().empty());
    EXPECT_EQ(localCatalogs(), std::vector<Path>{local});
}

TEST_F(CatalogTest, ADrivesCatalogThatWouldRunStatementsIsNotTakenBack) {
    const Path photos = folder("Photos");
    writeInfo(photos, "B1");
    writeDriveCatalog(photos, {"2024/a.jpg"});
    {
        sqlite::Connection db((photos / std::string(BackupFiles::catalog)).string(), SQLITE_OPEN_READWRITE, "raw");
        // The file is otherwise a valid catalog with its entries. Taken back as it is, the trigger
        // would empty the table whenever an entry is added.
        db.execute("CREATE TRIGGER t AFTER INSERT ON entries BEGIN DELETE FROM entries; END");
    }
    const Path empty = folder("Empty");
    writeInfo(empty, "B2");
    // SQLite accepts an empty file, so the refusal has to come from checking the content, not from
    // a failed open.
    writeFile(empty / std::string(BackupFiles::catalog), "");
    const auto model = makeModel();
    for (const Path& destination : {photos, empty}) {
        // A new log for each destination, so each refusal is matched with exactly one line.
        const RecordingLog log;
        model->drive()->changeDestination(destination);
        settle();
        EXPECT_EQ(model->drive()->facts().catalog, std::nullopt) << destination;
        EXPECT_EQ(errors(log), std::vector<std::string>{"the drive's catalog " +
                                                        (destination / std::string(BackupFiles::catalog)).string() +
                                                        " was not taken back: it is not a catalog and nothing else"});
    }
    EXPECT_TRUE(localCatalogs().empty());
    EXPECT_TRUE(takenBack().empty());
}

TEST_F(CatalogTest, AnyBackupIdentifierNamesACatalogInsideTheCatalogsFolder) {
    // These identifiers come from the drive's record and would be trouble as file names: they
    // climb out of the folder, contain a separator, are hidden, or exceed the 255 bytes Linux file
    // systems commonly allow. The explicit length keeps the zero byte inside the string, which
    // would otherwise end at "a".
    const std::string ids[] = {"../../x", "a/b", "", ".", ".hidden", std::string("a\0b", 3), std::string(300, 'i')};
    const auto model = makeModel();
    int made = 0;
    for (const std::string& id : ids) {
        const Path photos = folder("Photos " + std::to_string(++made));
        writeInfo(photos, id);
        writeDriveCatalog(photos, {"2024/a.jpg"});
        model->drive()->changeDestination(photos);
        settle();
        const Path expected = stateFolder() / "catalogs" / (StateName::of(id) + ".sqlite");
        EXPECT_EQ(model->drive()->facts().catalog, expected) << id;
    }
    const auto catalogs = localCatalogs();
    // As many files as identifiers also shows that no two of them share a name, which would mix up
    // two backups.
    EXPECT_EQ(catalogs.size(), std::size(ids));
    for (const Path& file : catalogs) EXPECT_EQ(file.parent_path(), stateFolder() / "catalogs") << file;
    EXPECT_EQ(takenBack().size(), std::size(ids));
}

TEST_F(CatalogTest, ACopyCutShortLeavesNoCatalogBehind) {
    const Path photos = folder("Photos");
    writeInfo(photos, "B1");
    writeDriveCatalog(photos, {"2024/a.jpg", "2024/b.jpg", "2024/c.jpg"});
    faulty->limitTransfers(1024);
    // Transfers of at most 1024 bytes make the copy take several writes. The first one into the
    // catalogs folder succeeds and the second reports a full disk, so a partial file exists when
    // the copy fails.
    faulty->add({.call = Call::write, .error = ENOSPC, .nth = 2, .path = "catalogs/"});
    const auto model = makeModel();
    model->drive()->changeDestination(photos);
    settle();
    EXPECT_FALSE(std::filesystem::exists(model->catalogs().forBackup("B1")));
    // The whole folder is checked, so a leftover under a temporary name would fail the test too.
    EXPECT_TRUE(std::filesystem::is_empty(stateFolder() / "catalogs"));
    EXPECT_EQ(model->drive()->facts().catalog, std::nullopt);
    // Without a mark the backup still counts as not taken back, which lets the next refresh try
    // again.
    EXPECT_TRUE(takenBack().empty());
    // The next refresh, with room again, takes it back.
    model->drive()->refresh();
    settle();
    EXPECT_EQ(model->drive()->facts().catalog, model->catalogs().forBackup("B1"));
}

// A drive's catalog is outside input: a pipe in its place, a link to a device that never
// ends or a file larger than any catalog is refused at once, with a line in the log, and
// never read on the main thread. The pipe held the main thread for good, the others filled
// the disk of the state folder.
TEST_F(CatalogTest, AHostileCatalogOnTheDriveIsRefusedOffTheMainThreadWithALogLine) {
    const auto model = makeModel();
    // The reasons stand in the same order as everyHostile, since n picks from both; a kind added
    // there needs its reason here.
    const std::string why[] = {"not a regular file", "a link in the file's place",
                               "larger than " + std::to_string(hub::LocalCatalogs::maxCatalogBytes) + " bytes"};
    for (size_t n = 0; n < everyHostile.size(); ++n) {
        SCOPED_TRACE(hostileName(everyHostile[n]));
        const Path photos = folder("Photos " + std::to_string(n));
        writeInfo(photos, "B" + std::to_string(n));
        const Path driveCopy = photos / std::string(BackupFiles::catalog);
        // One byte over the limit, the smallest size that must be refused.
        makeHostile(everyHostile[n], driveCopy, hub::LocalCatalogs::maxCatalogBytes + 1);
        const PipeRelease release(driveCopy, /*reading=*/true);
        const RecordingLog log;
        model->drive()->changeDestination(photos);
        // Changing the destination only queued the work: a copy is pending and nothing is logged
        // yet. The refusal comes from the worker, inside settle().
        EXPECT_TRUE(model->catalogs().takingBack());
        EXPECT_TRUE(errors(log).empty());
        const auto started = std::chrono::steady_clock::now();
        settle();
        // Opening a pipe for reading normally waits for a writer, so a blocking open would show up
        // here as lost time.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
        EXPECT_EQ(errors(log), std::vector<std::string>{"the drive's catalog " + driveCopy.string() +
                                                        " was not taken back: " + why[n]});
        EXPECT_EQ(model->drive()->facts().catalog, std::nullopt);
    }
    EXPECT_TRUE(localCatalogs().empty());
    EXPECT_TRUE(takenBack().empty());
}

}  // namespace
}  // namespace orrery::test
