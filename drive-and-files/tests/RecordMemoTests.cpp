// The closing's memo of the record files (RecordMemo) over a real catalog database and a
// real backup folder: after a run that changed nothing, the next closing in the same process
// takes every record as found without reading it, and any change the records could depend
// on sends the closing back to making, hashing and comparing them.
#include "OrreryCore/catalog/BackupFiles.h"
#include "OrreryCore/run/BackupDriver.h"
#include "drive-and-files/CatalogStore.h"
#include "drive-and-files/FileDriveWriter.h"
#include "drive-and-files/tests/ForwardingDrive.h"
#include "drive-and-files/tests/WriterFixture.h"
#include "testing/FaultyCalls.h"
#include "testing/ScriptedPhotoSource.h"
#include "testing/SwitchedNetworkWatch.h"
#include "testing/TempDir.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace orrery::test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> records = {std::string(BackupFiles::checksumsName), std::string(BackupFiles::manifestName),
                                          std::string(BackupFiles::readmeName), std::string(BackupFiles::catalog)};

// The real writer, counting for each path the looks at its bytes (hashes asked or
// announced) and the files placed or written there.
class CountingDrive : public ForwardingDrive {
public:
    explicit CountingDrive(std::shared_ptr<FileDriveWriter> real) : ForwardingDrive(std::move(real)) {}

    int64_t reads(const std::string& path) const { return count(reads_, path); }
    int64_t writes(const std::string& path) const { return count(writes_, path); }

    std::optional<std::string> sha256(const std::string& p, const std::function<bool()>& c) override {
        note(reads_, p);
        return real().sha256(p, c);
    }
    std::optional<std::string> currentSha256(const std::string& p) override {
        note(reads_, p);
        return real().currentSha256(p);
    }
    void hashAhead(const std::vector<std::string>& paths) noexcept override {
        for (const std::string& p : paths) note(reads_, p);
        real().hashAhead(paths);
    }
    std::optional<std::string> settledStamp(const std::string& p, const std::optional<std::string>& h) override {
        return real().settledStamp(p, h);
    }
    PartHandle makeReadBackPart() override { return real().makeReadBackPart(); }
    void place(const PartHandle& p, const std::string& path, std::optional<Date> m, const std::optional<std::string>& r,
               bool f) override {
        note(writes_, path);
        real().place(p, path, m, r, f);
    }
    void write(ByteView b, const std::string& p, const std::optional<std::string>& r) override {
        note(writes_, p);
        real().write(b, p, r);
    }

private:
    void note(std::map<std::string, int64_t>& counts, const std::string& path) {
        std::scoped_lock hold(lock_);
        ++counts[path];
    }
    int64_t count(const std::map<std::string, int64_t>& counts, const std::string& path) const {
        std::scoped_lock hold(lock_);
        const auto it = counts.find(path);
        return it == counts.end() ? 0 : it->second;
    }

    mutable std::mutex lock_;
    std::map<std::string, int64_t> reads_;   // guarded by lock_
    std::map<std::string, int64_t> writes_;  // guarded by lock_
};

std::string recordMemoPhotoBytes(int n) {
    std::string bytes;
    for (int k = 0; k < 400 + n; ++k) bytes += static_cast<char>('a' + (k * 7 + n) % 26);
    return bytes;
}

// A change made by another program: an SQL statement through a connection of its own.
void changeFromOutside(const fs::path& database, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

class RecordMemoRun : public ::testing::Test {
public:  // the table of changes below reaches in
    TempDir dir;
    fs::path backup = dir / "Backup";
    fs::path database = dir / "catalogs/backup.sqlite";
    std::shared_ptr<ScriptedPhotoSource> source = std::make_shared<ScriptedPhotoSource>();
    RunSettings settings{Layout::make(LayoutKind::byDate, Calendar{}, std::nullopt), Date{737'000'000}};
    std::shared_ptr<CountingDrive> drive;  // of the last run
    RunReport report;

    RecordMemoRun() {
        fs::create_directories(backup);
        fs::create_directories(database.parent_path());
        settings.floor = 0;
        settings.info = BackupInfo::make("5B1E2C4A-0000-4000-8000-0000000000AA", LayoutKind::byDate);
        for (int i = 1; i <= 3; ++i) addPhoto(i);
    }

    void addPhoto(int i) {
        const std::string n = std::to_string(i);
        source->add(AssetRow{.id = "A" + n, .created = Date{737'000'000.0 + i * 86'400}},
                    {ScriptedResource::of(1, "IMG_" + n + ".JPG", recordMemoPhotoBytes(i))});
    }

    // One run as the application makes it: a new writer and store over the same folder and
    // database, in this process. Then the clock moves past the tick of its last change, as
    // it has long done between two nightly runs. The folder is read as a volume that keeps
    // fine times, whatever the test machine's temporary folder lies on: which volumes the
    // writer trusts is its own tests' matter.
    void run(const fs::path& folder, const fs::path& catalog) {
        auto calls = std::make_shared<FaultyCalls>();
        calls->setMountInfo(mountTable(folder, "ext4", folder == backup ? "sdz1" : "sdy1"));
        drive = std::make_shared<CountingDrive>(FileDriveWriter::open(folder.string(), {.calls = std::move(calls)}));
        auto store = std::make_shared<CatalogStore>(catalog, false);
        BackupDriver driver({source, drive, store, std::make_shared<SwitchedNetworkWatch>()}, settings);
        report = driver.run();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    void run() { run(backup, database); }

    // Two runs: the first writes the records, the second finds them, reading each, and the
    // memo keeps what it found.
    void settle() {
        run();
        ASSERT_EQ(report.stop, std::nullopt);
        run();
        ASSERT_EQ(report.stop, std::nullopt);
        for (const std::string& record : records) ASSERT_GE(drive->reads(record), 1) << record;
    }

    bool readNone() const {
        for (const std::string& record : records)
            if (drive->reads(record) != 0) return false;
        return true;
    }

    std::map<std::string, std::string> own() {
        CatalogStore store(database, false);
        return store.load().value().own.value_or(std::map<std::string, std::string>{});
    }

    std::map<std::string, std::string> recordFiles(const fs::path& folder) {
        std::map<std::string, std::string> out;
        for (const auto& item : fs::directory_iterator(folder / "Backup info"))
            if (item.is_regular_file()) out[item.path().filename().string()] = readFile(item.path());
        return out;
    }

    std::map<std::string, std::pair<ino_t, int64_t>> recordStatus() {
        std::map<std::string, std::pair<ino_t, int64_t>> out;
        for (const std::string& record : records) {
            struct ::stat status {};
            if (::stat((backup / record).c_str(), &status) == 0)
                out[record] = {status.st_ino, status.st_ctim.tv_sec * 1'000'000'000 + status.st_ctim.tv_nsec};
        }
        return out;
    }
};

TEST_F(RecordMemoRun, ARunThatChangedNothingFindsEveryRecordWithoutReadingItAndLeavesWhatAFullPassLeaves) {
    settle();
    const auto filesBefore = recordFiles(backup);
    const auto statusBefore = recordStatus();
    const auto ownBefore = own();

    run();
    EXPECT_EQ(report.stop, std::nullopt);
    EXPECT_TRUE(report.conflicts.empty());
    EXPECT_TRUE(readNone());
    for (const std::string& record : records) EXPECT_EQ(drive->writes(record), 0) << record;
    EXPECT_EQ(recordFiles(backup), filesBefore);
    EXPECT_EQ(recordStatus(), statusBefore);
    EXPECT_EQ(own(), ownBefore);

    // It goes on holding; and a closing that cannot trust what was kept (the database's
    // times moved, as a touch moves them), reading every record, leaves the very same state.
    run();
    EXPECT_TRUE(readNone());
    fs::last_write_time(database, fs::file_time_type::clock::now());
    run();
    for (const std::string& record : records) EXPECT_GE(drive->reads(record), 1) << record;
    EXPECT_EQ(report.stop, std::nullopt);
    EXPECT_TRUE(report.conflicts.empty());
    EXPECT_EQ(recordFiles(backup), filesBefore);
    EXPECT_EQ(recordStatus(), statusBefore);
    EXPECT_EQ(own(), ownBefore);
}

// Each change after the memo was kept; what the next run must then show of the records.
struct Change {
    std::string name;
    std::function<void(RecordMemoRun&)> make;
    std::function<void(RecordMemoRun&)> expect;
};

TEST_F(RecordMemoRun, AnyChangeTheRecordsMayDependOnSendsTheClosingTheFullWay) {
    const auto readAll = [](RecordMemoRun& t) {
        for (const std::string& record : records) EXPECT_GE(t.drive->reads(record), 1) << record;
    };
    const std::vector<Change> changes = {
        {"a photo the run copies writes the catalog",
         [](RecordMemoRun& t) { t.addPhoto(9); },
         [&](RecordMemoRun& t) {
             readAll(t);
             EXPECT_EQ(t.report.copied, 1);
             const std::string list = readFile(t.backup / std::string(BackupFiles::checksumsName));
             EXPECT_NE(list.find("IMG_9.JPG"), std::string::npos) << list;
         }},
        {"another program writes the catalog",
         [](RecordMemoRun& t) {
             changeFromOutside(t.database, "INSERT OR REPLACE INTO state (key, value) VALUES ('recent', '[\"A1\"]')");
         },
         [&](RecordMemoRun& t) {
             readAll(t);
             EXPECT_EQ(t.drive->writes(std::string(BackupFiles::catalog)), 1);
         }},
        {"the catalog is put back from the drive's copy",
         [](RecordMemoRun& t) {
             // The copy, replacing the database file whole: the same content in a new file.
             fs::remove(fs::path(t.database.string() + "-wal"));
             fs::copy_file(t.backup / std::string(BackupFiles::catalog), t.dir / "restored.sqlite");
             fs::rename(t.dir / "restored.sqlite", t.database);
         },
         readAll},
        {"the calendar's time zone changes",
         [](RecordMemoRun& t) { t.settings.layout.calendar.timeZone = "Pacific/Kiritimati"; },
         readAll},
        {"the manifest is edited on the drive",
         [](RecordMemoRun& t) { writeFile(t.backup / std::string(BackupFiles::manifestName), "mine\n"); },
         [](RecordMemoRun& t) {
             EXPECT_GE(t.drive->reads(std::string(BackupFiles::manifestName)), 1);
             EXPECT_EQ(t.report.conflicts, std::vector<std::string>{std::string(BackupFiles::manifestName)});
             EXPECT_EQ(readFile(t.backup / std::string(BackupFiles::manifestName)), "mine\n");
             // A record in conflict is never kept: every later run meets the conflict again,
             // while the others are found without a read once the catalog has settled.
             t.run();
             t.run();
             EXPECT_EQ(t.report.conflicts, std::vector<std::string>{std::string(BackupFiles::manifestName)});
             EXPECT_GE(t.drive->reads(std::string(BackupFiles::manifestName)), 1);
             EXPECT_EQ(t.drive->reads(std::string(BackupFiles::checksumsName)), 0);
             EXPECT_EQ(t.drive->reads(std::string(BackupFiles::catalog)), 0);
         }},
        {"the checksum list is removed from the drive",
         [](RecordMemoRun& t) { fs::remove(t.backup / std::string(BackupFiles::checksumsName)); },
         [](RecordMemoRun& t) {
             EXPECT_EQ(t.drive->writes(std::string(BackupFiles::checksumsName)), 1);
             EXPECT_TRUE(fs::exists(t.backup / std::string(BackupFiles::checksumsName)));
         }},
        {"the README is replaced by a file of the same bytes",
         [](RecordMemoRun& t) {
             const fs::path readme = t.backup / std::string(BackupFiles::readmeName);
             writeFile(t.dir / "README.txt", readFile(readme));
             fs::rename(t.dir / "README.txt", readme);
         },
         [](RecordMemoRun& t) {
             EXPECT_GE(t.drive->reads(std::string(BackupFiles::readmeName)), 1);
             EXPECT_EQ(t.drive->writes(std::string(BackupFiles::readmeName)), 0);
         }},
        {"the README is edited and its modification time put back",
         [](RecordMemoRun& t) {
             const fs::path readme = t.backup / std::string(BackupFiles::readmeName);
             struct ::stat before {};
             ASSERT_EQ(::stat(readme.c_str(), &before), 0);
             std::string bytes = readFile(readme);
             bytes[0] = bytes[0] == 'x' ? 'y' : 'x';
             writeFile(readme, bytes);
             const struct ::timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, readme.c_str(), times, 0), 0);
         },
         [](RecordMemoRun& t) {
             EXPECT_GE(t.drive->reads(std::string(BackupFiles::readmeName)), 1);
             // The user's file stays; the backup's goes beside it.
             EXPECT_TRUE(fs::exists(t.backup / "Backup info/README (2).txt"));
             // A record at a numbered name is never kept: later runs look at both names again,
             // and find it there; the others are found without a read.
             const std::string numbered = "Backup info/README (2).txt";
             t.run();
             t.run();
             EXPECT_TRUE(t.report.conflicts.empty());
             EXPECT_GE(t.drive->reads(std::string(BackupFiles::readmeName)), 1);
             EXPECT_GE(t.drive->reads(numbered), 1);
             EXPECT_EQ(t.drive->writes(numbered), 0);
             EXPECT_EQ(t.drive->reads(std::string(BackupFiles::checksumsName)), 0);
             EXPECT_TRUE(t.own().contains(numbered));
         }},
    };
    int round = 0;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // A new backup each time: a folder and a catalog the memo has never seen.
        fs::remove_all(backup);
        fs::create_directories(backup);
        database = dir / "catalogs" / ("backup-" + std::to_string(++round) + ".sqlite");
        settings.layout.calendar = Calendar{};
        settle();
        run();
        ASSERT_TRUE(readNone()) << "the memo did not hold before the change";
        change.make(*this);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        run();
        change.expect(*this);
        // The catalog's copy on the drive is the database as it stands.
        if (report.conflicts.empty()) {
            CatalogStore store(database, false);
            std::string image;
            store.streamSnapshot([&](ByteView piece) { image += asText(piece); });
            EXPECT_TRUE(readFile(backup / std::string(BackupFiles::catalog)) == image) << "the catalog's copy is stale";
        }
    }
}

TEST_F(RecordMemoRun, AnotherBackupWithTheSameContentFindsNothingKept) {
    settle();
    run();
    ASSERT_TRUE(readNone());
    // The backup folder and its catalog copied elsewhere, byte for byte and with their times.
    const fs::path otherBackup = dir / "Other";
    const fs::path otherDatabase = dir / "catalogs/other.sqlite";
    fs::copy(backup, otherBackup, fs::copy_options::recursive);
    fs::copy_file(database, otherDatabase);
    fs::copy_file(fs::path(database.string() + "-own"), fs::path(otherDatabase.string() + "-own"));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    run(otherBackup, otherDatabase);
    EXPECT_EQ(report.stop, std::nullopt);
    for (const std::string& record : records) EXPECT_GE(drive->reads(record), 1) << record;
    // The first backup's memo still holds for it.
    run();
    EXPECT_TRUE(readNone());
}

}  // namespace
}  // namespace orrery::test
