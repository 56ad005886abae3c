// Whole photos runs over a scripted library (and, for the first and second run, also over
// the fixture library folder read by the live source) into a real folder with a real
// catalog database: after every run the checksum list passes `sha256sum -c` in the backup
// folder and Check My Backup finds the backup clean.
#include "OrreryCore/catalog/BackupCheck.h"
#include "OrreryCore/run/BackupDriver.h"
#include "LarkspurKit/Sha256.h"
#include "OrreryCore/catalog/ChecksumList.h"
#include "OrreryCore/run/RunClosing.h"
#include "drive-and-files/CatalogStore.h"
#include "drive-and-files/FileDriveWriter.h"
#include "drive-and-files/tests/ForwardingDrive.h"
#include "photos-source/LivePhotoSource.h"
#include "platform/photos/LibraryFolder.h"
#include "testing/ScriptedPhotoSource.h"
#include "testing/SwitchedNetworkWatch.h"
#include "testing/TempDir.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>

namespace orrery::test {
namespace {

namespace fs = std::filesystem;

// The real writer with its free room answered by the test.
class RoomedDrive : public ForwardingDrive {
public:
    RoomedDrive(std::shared_ptr<FileDriveWriter> real, int64_t free) : ForwardingDrive(std::move(real)), free_(free) {}
    int64_t freeBytes() override { return free_; }

private:
    int64_t free_;
};

// The real writer, gone once it has placed its first photo: no part is made after it.
class LeavingDrive : public ForwardingDrive {
public:
    using ForwardingDrive::ForwardingDrive;
    PartHandle makePart() override {
        if (placed_) throw DriveError(DriveFailure::gone());
        return ForwardingDrive::makePart();
    }
    void place(const PartHandle& part, const std::string& path, std::optional<Date> modified,
               const std::optional<std::string>& replacing, bool fullSync) override {
        ForwardingDrive::place(part, path, modified, replacing, fullSync);
        if (!path.starts_with("Backup info/")) placed_ = true;
    }

private:
    std::atomic<bool> placed_ = false;
};

std::string photoBytes(int n) {
    std::string bytes;
    for (int k = 0; k < 500 + n; ++k) bytes += static_cast<char>('a' + (k * 11 + n) % 26);
    return bytes;
}

class PhotosRun : public ::testing::Test {
protected:
    TempDir dir;
    fs::path backup = dir / "Backup";
    fs::path database = dir / "catalogs/backup.sqlite";
    std::shared_ptr<ScriptedPhotoSource> source = std::make_shared<ScriptedPhotoSource>();
    std::shared_ptr<PhotoSource> photos = source;  // what the runs read
    RunSettings settings{Layout::make(LayoutKind::byDate, Calendar{}, std::nullopt), Date{737'000'000}};
    std::optional<int64_t> free;  // the real room when absent

    PhotosRun() {
        fs::create_directories(backup);
        fs::create_directories(database.parent_path());
        settings.floor = 0;
        settings.info = BackupInfo::make("5B1E2C4A-0000-4000-8000-000000000001", LayoutKind::byDate);
        for (int i = 1; i <= 4; ++i) {
            const std::string n = std::to_string(i);
            source->add(AssetRow{.id = "A" + n, .created = Date{737'000'000.0 + i * 86'400}},
                        {ScriptedResource::of(1, "IMG_" + n + ".JPG", photoBytes(i))});
        }
    }

    RunReport run() {
        std::shared_ptr<DriveWriter> drive = FileDriveWriter::open(backup.string());
        if (free) drive = std::make_shared<RoomedDrive>(std::static_pointer_cast<FileDriveWriter>(drive), *free);
        auto store = std::make_shared<CatalogStore>(database, false);
        BackupDriver driver({photos, drive, store, std::make_shared<SwitchedNetworkWatch>()}, settings);
        return driver.run();
    }

    // The run's backup passes the standard checksum tool and Check My Backup.
    void expectSound() {
        const std::string command = "cd '" + backup.string() + "' && sha256sum --quiet -c 'Backup info/checksums.sha256'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        CatalogStore store(database, false);
        const std::optional<Catalog> catalog = store.load();
        ASSERT_TRUE(catalog);
        auto reader = FileDriveWriter::open(backup.string());
        const BackupCheck::Report report = BackupCheck::run(*catalog, *reader, {}, [] { return false; });
        EXPECT_TRUE(report.isClean()) << report.missing.size() << " missing, " << report.changed.size()
                                      << " changed, " << report.unknown.size() << " unknown";
        EXPECT_EQ(report.ok, [&] {
            int64_t n = 0;
            for (const auto& [id, entry] : catalog->entries) n += static_cast<int64_t>(entry.files.size());
            return n;
        }());
    }

    // The inode and modification time of every record file: a file written again, even with
    // the same bytes, is a new file with a new time.
    std::map<std::string, std::pair<ino_t, int64_t>> recordStatus() {
        std::map<std::string, std::pair<ino_t, int64_t>> out;
        for (const auto& item : fs::directory_iterator(backup / "Backup info")) {
            struct ::stat status {};
            if (!item.is_regular_file() || ::stat(item.path().c_str(), &status) != 0) continue;
            out[item.path().filename().string()] = {status.st_ino,
                                                    status.st_mtim.tv_sec * 1'000'000'000 + status.st_mtim.tv_nsec};
        }
        return out;
    }

    std::map<std::string, std::string> filesOnDrive() {
        std::map<std::string, std::string> out;
        for (const auto& item : fs::recursive_directory_iterator(backup))
            if (item.is_regular_file()) out[fs::relative(item.path(), backup).string()] = readFile(item.path());
        return out;
    }
};

// The same runs over either library behind the engine's photo-source port.
enum class Library { scripted, fixtureFolder };

class WholeRun : public PhotosRun, public ::testing::WithParamInterface<Library> {
protected:
    void SetUp() override {
        if (GetParam() != Library::fixtureFolder) return;
        // A copy of the fixture library, read through the live source.
        const char* root = std::getenv("ORRERY_SOURCE_DIR");
        const fs::path library = dir / "library";
        fs::copy(fs::path(root ? root : ".") / "fixtures" / "library", library, fs::copy_options::recursive);
        photos = std::make_shared<LivePhotoSource>(std::make_shared<platform::photos::LibraryFolder>(library));
    }

    // The SHA-256 of the main original (the first resource) of every visible asset.
    std::set<std::string> originals() {
        std::set<std::string> out;
        const LibrarySnapshot snapshot = photos->snapshot({});
        std::vector<std::string> ids;
        for (const AssetRow& asset : snapshot.assets)
            if (!asset.hidden) ids.push_back(asset.id);
        for (const auto& [id, resources] : photos->resources(ids, {})) {
            if (resources.empty()) continue;
            std::string bytes;
            photos->read(resources.front(), id, true, [] {}, [&](ByteView piece) { bytes += asText(piece); }, {});
            out.insert(larkspur::Sha256::hexOf(bytes));
        }
        return out;
    }
};

TEST_P(WholeRun, AFirstRunCopiesEverythingAndASecondOneNothing) {
    const RunReport first = run();
    EXPECT_EQ(first.stop, std::nullopt);
    EXPECT_GE(first.copied, 4);
    EXPECT_EQ(first.copied, first.planned);
    EXPECT_TRUE(first.skipped.empty());
    EXPECT_TRUE(first.waitingForICloud.empty());
    EXPECT_TRUE(first.conflicts.empty());
    for (const char* record : {"backup.json", "catalog.sqlite", "checksums.sha256", "manifest.csv", "README.txt"})
        EXPECT_TRUE(fs::exists(backup / "Backup info" / record)) << record;
    std::set<std::string> copied;
    for (const auto& [path, bytes] : filesOnDrive()) copied.insert(larkspur::Sha256::hexOf(bytes));
    for (const std::string& original : originals()) EXPECT_TRUE(copied.contains(original)) << original;
    expectSound();

    // A run that changes nothing leaves every file as it was, the record files included:
    // not one of them is written again, not even with the same bytes.
    const auto before = filesOnDrive();
    const auto recordsBefore = recordStatus();
    const RunReport second = run();
    EXPECT_EQ(second.stop, std::nullopt);
    EXPECT_EQ(second.copied, 0);
    EXPECT_EQ(second.planned, 0);
    EXPECT_TRUE(second.conflicts.empty());
    EXPECT_EQ(filesOnDrive(), before);
    EXPECT_EQ(recordStatus(), recordsBefore);
    expectSound();

    // The drive's copy is this catalog without its record of the copy itself, and without
    // the notes of records about to be placed, which only the local store keeps.
    CatalogStore local(database, false);
    std::optional<Catalog> expected = local.load();
    ASSERT_TRUE(expected && expected->own);
    EXPECT_EQ(expected->own->at("Backup info/catalog.sqlite"),
              larkspur::Sha256::hexOf(readFile(backup / "Backup info/catalog.sqlite")));
    EXPECT_EQ(expected->placing, *expected->own);  // each record's hash was noted as it was placed
    expected->own->erase("Backup info/catalog.sqlite");
    expected->placing.clear();
    const std::optional<Catalog> copy = CatalogStore(backup / "Backup info/catalog.sqlite", true).load();
    EXPECT_EQ(copy, expected);
    // Check My Backup over the copy's own catalog finds nothing amiss either.
    auto reader = FileDriveWriter::open(backup.string());
    EXPECT_TRUE(BackupCheck::run(*copy, *reader, {}, [] { return false; }).isClean());
}

INSTANTIATE_TEST_SUITE_P(Libraries, WholeRun, ::testing::Values(Library::scripted, Library::fixtureFolder),
                         [](const ::testing::TestParamInfo<Library>& info) {
                             return info.param == Library::scripted ? "ScriptedSource" : "FixtureLibraryFolder";
                         });

TEST_F(PhotosRun, EditsAlbumsAndRemovals) {
    ASSERT_EQ(run().stop, std::nullopt);

    // An edit of A1, A2 into an album, A3 and A4 gone from the library.
    AssetRow edited{.id = "A1", .created = Date{737'086'400}, .adjusted = Date{737'500'000}, .edited = true};
    source->add(edited, {ScriptedResource::of(1, "IMG_1.JPG", photoBytes(1)),
                         ScriptedResource::of(2, "IMG_1.JPG", "the edit")});
    source->add(AlbumRow{.id = "L1", .title = "Paris", .members = {"A2"}});
    source->removeAsset("A3");
    settings.removedFolder = true;
    settings.removalBrake = false;  // one of four is more than the brake lets through
    const RunReport second = run();
    EXPECT_EQ(second.stop, std::nullopt);
    EXPECT_GE(second.copied, 1);
    EXPECT_EQ(second.removed, 1);
    expectSound();

    source->removeAsset("A4");
    settings.removedFolder = false;
    const RunReport third = run();
    EXPECT_EQ(third.stop, std::nullopt);
    EXPECT_EQ(third.setAside, 1);
    expectSound();

    CatalogStore store(database, false);
    const Catalog catalog = *store.load();
    EXPECT_TRUE(catalog.entries.at("A3").gone);
    EXPECT_TRUE(catalog.entries.at("A3").files.at(0).isRemoved());
    EXPECT_TRUE(fs::exists(backup / catalog.entries.at("A3").files.at(0).path));
    EXPECT_TRUE(catalog.entries.at("A4").gone);
    EXPECT_EQ(catalog.entries.at("A2").albums, std::vector<std::string>{"Paris"});
}

TEST_F(PhotosRun, AnEditedReadmeStaysAndAnEditedManifestIsAConflict) {
    ASSERT_EQ(run().stop, std::nullopt);
    writeFile(backup / "Backup info/README.txt", "my notes");
    writeFile(backup / "Backup info/manifest.csv", "my rows");
    source->addPhoto("A9", "IMG_9.JPG", photoBytes(9));  // so that the records change

    const RunReport report = run();
    EXPECT_EQ(report.stop, std::nullopt);
    EXPECT_EQ(readFile(backup / "Backup info/README.txt"), "my notes");
    EXPECT_TRUE(fs::exists(backup / "Backup info/README (2).txt"));
    EXPECT_EQ(readFile(backup / "Backup info/manifest.csv"), "my rows");
    EXPECT_EQ(report.conflicts, std::vector<std::string>{"Backup info/manifest.csv"});
    const std::string command = "cd '" + backup.string() + "' && sha256sum --quiet -c 'Backup info/checksums.sha256'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

// The application takes a lost catalog back from the drive's copy, recording the copy as the
// backup's own file with its hash; the runs after it carry on from there.
TEST_F(PhotosRun, ACatalogTakenBackFromTheDriveCarriesOn) {
    ASSERT_EQ(run().stop, std::nullopt);
    ASSERT_EQ(run().stop, std::nullopt);
    const fs::path copy = backup / "Backup info/catalog.sqlite";
    database = dir / "catalogs/taken-back.sqlite";
    fs::copy_file(copy, database);
    {
        CatalogStore store(database, false);
        std::map<std::string, std::string> own = store.load()->own.value_or(std::map<std::string, std::string>{});
        EXPECT_FALSE(own.contains("Backup info/catalog.sqlite"));
        own["Backup info/catalog.sqlite"] = larkspur::Sha256::hexOf(readFile(copy));
        store.putOwn(own);
    }
    expectSound();

    source->addPhoto("A9", "IMG_9.JPG", photoBytes(9));
    const RunReport report = run();
    EXPECT_EQ(report.stop, std::nullopt);
    EXPECT_EQ(report.copied, 1);
    EXPECT_TRUE(report.conflicts.empty());
    EXPECT_TRUE(CatalogStore(copy, true).load()->entries.contains("A9"));
    expectSound();
}

TEST_F(PhotosRun, ADamagedCatalogWritesNothing) {
    {
        CatalogStore store(database, false);
        store.setLayout(LayoutKind::byDate);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO entries VALUES ('A1', 'not a catalog entry')", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    const RunReport report = run();
    EXPECT_EQ(report.stop, StopReason::catalogDamaged());
    EXPECT_TRUE(filesOnDrive().empty());
}

TEST_F(PhotosRun, NotEnoughRoomAtItsExactBoundary) {
    settings.floor = 1'000'000;
    free = 0;
    const RunReport short1 = run();
    ASSERT_TRUE(short1.stop && short1.stop->is<StopReason::NotEnoughRoom>());
    const int64_t need = std::get<StopReason::NotEnoughRoom>(short1.stop->value).need;
    int64_t bytes = 0;
    for (int i = 1; i <= 4; ++i) bytes += static_cast<int64_t>(photoBytes(i).size());
    const int64_t unit = FileDriveWriter::open(backup.string())->allocationUnit();
    const int64_t h = bytes + 4 * (unit > 1 ? unit : 0);
    EXPECT_EQ(need, h + h / 20 + 1'000'000);

    free = need - 1;
    const RunReport short2 = run();
    EXPECT_EQ(short2.stop, StopReason::notEnoughRoom(need, need - 1));
    for (const auto& [path, bytes] : filesOnDrive()) EXPECT_TRUE(path.starts_with("Backup info/")) << path;

    free = need;
    const RunReport enough = run();
    EXPECT_EQ(enough.stop, std::nullopt);
    EXPECT_EQ(enough.copied, 4);
    expectSound();
}

// A run stopped after some photos landed, then carried on: the carried run copies the rest,
// and the photos the stopped run copied count with the backup's added files, not as found
// on the drive already.
TEST_F(PhotosRun, ACarriedOnRunCountsTheStoppedRunsPhotosOnce) {
    for (int i = 5; i <= 30; ++i) source->addPhoto("A" + std::to_string(i), "IMG_" + std::to_string(i) + ".JPG", photoBytes(i));
    // One photo a commit, so that the drive leaves with the rest still to copy.
    settings.atOnce = 1;
    settings.batchFiles = 1;
    RunReport stopped;
    {
        auto drive = std::make_shared<LeavingDrive>(std::static_pointer_cast<FileDriveWriter>(FileDriveWriter::open(backup.string())));
        BackupDriver driver({photos, drive, std::make_shared<CatalogStore>(database, false),
                             std::make_shared<SwitchedNetworkWatch>()},
                            settings);
        stopped = driver.run();
    }
    ASSERT_TRUE(stopped.stop) << "the drive left";
    ASSERT_GE(stopped.copied, 1);
    ASSERT_LT(stopped.copied, 30);

    const RunReport carried = run();
    EXPECT_EQ(carried.stop, std::nullopt);
    EXPECT_EQ(carried.carried.files, stopped.copied);
    EXPECT_EQ(carried.copiedWithCarry(), 30);
    EXPECT_EQ(carried.alreadyThere, 0) << "none of the 30 was on the drive before the backup began";
    expectSound();

    // The next photo's run finds the 30 there before it.
    source->addPhoto("A31", "IMG_31.JPG", photoBytes(31));
    const RunReport next = run();
    EXPECT_EQ(next.carried.files, 0);
    EXPECT_EQ(next.alreadyThere, 30);
}

// Names from the library never hold these characters, but a catalog may (an older
// version's names, files found on the drive): the escaped lines must read back.
TEST(ChecksumList, PathsWithALineFeedOrAReverseSolidusReadBack) {
    TempDir dir;
    std::vector<CatalogFile> files;
    for (const std::string path : {"2024/05/back\\slash.JPG", "2024/05/line\nfeed.JPG", "2024/05/plain.JPG"}) {
        writeFile(dir / path, path + " bytes");
        files.push_back(CatalogFile{.path = path, .role = Role::original(), .size = 1,
                                    .sha256 = larkspur::Sha256::hexOf(path + " bytes")});
    }
    writeFile(dir / "Backup info/checksums.sha256", BackupFiles::checksumLines({&files[0], &files[1], &files[2]}));
    const std::string command = "cd '" + dir.path().string() + "' && sha256sum --quiet -c 'Backup info/checksums.sha256'";
    EXPECT_EQ(std::system(command.c_str()), 0);

    writeFile(dir / "2024/05/line\nfeed.JPG", "changed");  // and the check can fail
    EXPECT_NE(std::system((command + " 2>/dev/null >/dev/null").c_str()), 0);
}

}  // namespace
}  // namespace orrery::test
