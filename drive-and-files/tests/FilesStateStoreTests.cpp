/*
 * Exercises a store that keeps one JSON catalog per backup id, one shared ledger and a notes file
 * per backup id, in a temporary folder made anew for each test. The tests either save through the
 * store and read back, or plant bytes on disk and watch how they are taken. The load calls give
 * empty state for what is missing or damaged, and the read calls tell the two apart. The calls
 * that fetch state ahead of a save also leave a damaged file moved aside, so that the save cannot
 * overwrite it.
 */
#include "drive-and-files/FilesStateStore.h"
#include "OrreryCore/files/StateName.h"

#include "OrreryCore/files/FilesBackup.h"
#include "testing/HostileFile.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

namespace orrery {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

const std::string backupId = "4C1C8B2E-3D42-4A8B-9C8E-2F0A1B3C4D5E";

// Members are built in the order declared: dir must stay first, since the other two take their
// paths from it.
struct FilesStateStoreTest : ::testing::Test {
    TempDir dir;
    FilesStateStore store{dir / "state"};
    // Spelled out by hand rather than asked of the store, so a change to the layout on disk fails
    // here.
    std::filesystem::path catalogFile = dir / ("state/files/" + backupId + ".json");
};

FilesCatalog::Entry entryFor(std::string sourcePath) {
    // The date tests precision: doubles of this size lie about 1.2e-7 apart, so adding 1e-7 lands
    // on the next one after 787000000.1. Rounded to microseconds when written, it would come back
    // as another number and the equality checks would fail.
    return {.source = "Desktop", .sourcePath = std::move(sourcePath), .size = 7,
            .modified = larkspur::Date{787000000.1 + 1e-7}, .sha256 = std::string(64, 'c')};
}

TEST_F(FilesStateStoreTest, SavedStateLoadsBackExactly) {
    FilesCatalog catalog;
    catalog.entries["Desktop/a.txt"] = entryFor("a.txt");
    catalog.entries["Desktop/b.txt"] = entryFor("b.txt");
    catalog.entries["Desktop/b.txt"].gone = true;
    const PulledLedger ledger{.pulled = {{"iCloud Drive", {"Report.pages", "x.txt"}}}};

    store.saveCatalog(backupId, catalog);
    store.saveLedger(ledger);
    EXPECT_EQ(store.loadCatalog(backupId), catalog);
    EXPECT_EQ(store.loadLedger(), ledger);
    EXPECT_TRUE(std::filesystem::exists(dir / "state/files/pulled.json"));

    // Empty state is written out as a file holding an empty object, replacing all that was there;
    // the file is not removed.
    store.saveCatalog(backupId, {});
    store.saveLedger({});
    EXPECT_EQ(readFile(catalogFile), R"({"entries":{}})");
    EXPECT_EQ(readFile(dir / "state/files/pulled.json"), R"({"pulled":{}})");
}

TEST_F(FilesStateStoreTest, ACatalogWrittenInManyPiecesLoadsBackExactly) {
    // Several megabytes of entries: the file is written piece by piece as it is encoded.
    FilesCatalog catalog;
    for (int i = 0; i < 20000; ++i) {
        // The quotes must be escaped and each é takes two bytes, so a piece may end in the middle
        // of either. The number keeps the keys distinct: 12345 gives folder 123 and the name
        // Résumé "12345".txt.
        const std::string path = "folder " + std::to_string(i / 100) + "/R\xC3\xA9sum\xC3\xA9 \"" + std::to_string(i) + "\".txt";
        catalog.entries["Desktop/" + path] = entryFor(path);
    }
    store.saveCatalog(backupId, catalog);
    // Makes sure the catalog really is large: 2 MiB over 20000 entries is about 105 bytes each,
    // and the hash alone takes 64.
    EXPECT_GT(std::filesystem::file_size(catalogFile), 2u << 20);
    EXPECT_EQ(store.loadCatalog(backupId), catalog);
}

TEST_F(FilesStateStoreTest, MissingOrUndecodableFilesLoadEmpty) {
    EXPECT_EQ(store.loadCatalog(backupId), FilesCatalog{});
    EXPECT_EQ(store.loadLedger(), PulledLedger{});
    // Valid JSON, but the entry has no modified date. One such entry empties the whole catalog.
    // The ledger below fails likewise, with a number where a name belongs.
    writeFile(catalogFile, R"({"entries":{"Desktop/a":{"source":"Desktop","sourcePath":"a","size":1,"sha256":"x","gone":false}}})");
    writeFile(dir / "state/files/pulled.json", R"({"pulled":{"Desktop":[1]}})");
    EXPECT_EQ(store.loadCatalog(backupId), FilesCatalog{});
    EXPECT_EQ(store.loadLedger(), PulledLedger{});
    // A folder where the file should be cannot be read.
    std::filesystem::remove(catalogFile);
    std::filesystem::create_directories(catalogFile);
    EXPECT_EQ(store.loadCatalog(backupId), FilesCatalog{});
}

TEST_F(FilesStateStoreTest, OnlyANoSuchFileIsMissingAndADamagedOneIsMovedAsideBeforeASave) {
    using Found = FilesStateStore::Found;
    const auto ledgerFile = dir / "state/files/pulled.json";
    EXPECT_EQ(store.readCatalog(backupId).found, Found::missing);
    EXPECT_EQ(store.readLedger().found, Found::missing);
    // Asking for state to save when there is none creates nothing, not even the folder.
    EXPECT_EQ(store.catalogToSave(backupId), FilesCatalog{});
    EXPECT_FALSE(std::filesystem::exists(dir / "state/files"));

    writeFile(catalogFile, R"({"entries":{}})");
    writeFile(ledgerFile, R"({"pulled":{}})");
    EXPECT_EQ(store.readCatalog(backupId).found, Found::sound);
    EXPECT_EQ(store.readLedger().found, Found::sound);

    // Damaged twice: the second goes under a name with the seconds, never over the first.
    FilesStateStore timed{dir / "state", liveSystemCalls(), [] { return larkspur::Date::fromUnix(1'700'000'000.7); }};
    // The first parses as JSON but lacks most of an entry's fields; the second is cut off after
    // its opening brace.
    const std::string damaged[] = {R"({"entries":{"Desktop/a":{"source":"Desktop"}}})", "{"};
    for (const std::string& bytes : damaged) {
        writeFile(catalogFile, bytes);
        EXPECT_EQ(timed.readCatalog(backupId).found, Found::damaged);
        EXPECT_EQ(timed.catalogToSave(backupId), FilesCatalog{});
        EXPECT_FALSE(std::filesystem::exists(catalogFile));
    }
    EXPECT_EQ(readFile(dir / ("state/files/" + backupId + ".damaged.json")), damaged[0]);
    // The clock reads 1700000000.7 and the name takes the whole seconds only.
    EXPECT_EQ(readFile(dir / ("state/files/" + backupId + ".damaged-1700000000.json")), damaged[1]);

    writeFile(ledgerFile, R"({"pulled":{"Desktop":[1]}})");
    EXPECT_EQ(timed.ledgerToSave(), PulledLedger{});
    EXPECT_EQ(readFile(dir / "state/files/pulled.damaged.json"), R"({"pulled":{"Desktop":[1]}})");

    // A folder where the file should be cannot be read: damaged, not missing.
    std::filesystem::create_directories(catalogFile);
    EXPECT_EQ(store.readCatalog(backupId).found, Found::damaged);
}

// Files far larger than any the store writes (sparse: they take no room) are set aside
// unread, each with a log line: read whole they took the application down at every launch.
TEST_F(FilesStateStoreTest, AnOversizedFileIsSetAsideUnreadWithALogLine) {
    const auto ledgerFile = dir / "state/files/pulled.json";
    // Writing one byte creates the file, and resizing then extends it with zeros that need no disk
    // space.
    const auto sparse = [](const std::filesystem::path& file, uintmax_t size) {
        writeFile(file, "{");
        std::filesystem::resize_file(file, size);
    };
    std::vector<std::string> lines;
    FilesStateStore logged{dir / "state", liveSystemCalls(), &larkspur::Date::now,
                           [&](const std::string& line) { lines.push_back(line); }};

    sparse(ledgerFile, uintmax_t{40} << 30);
    sparse(catalogFile, FilesStateStore::maxCatalogBytes + 1);
    sparse(dir / ("state/files/" + backupId + ".placed"), FilesStateStore::maxCatalogBytes + 1);
    const auto ledger = logged.readLedger();
    EXPECT_EQ(ledger.found, FilesStateStore::Found::damaged);
    EXPECT_EQ(ledger.why, "larger than " + std::to_string(FilesStateStore::maxLedgerBytes) + " bytes");
    // Oversized notes count as no notes, and the log lines expected below include none for them.
    EXPECT_TRUE(logged.placed(backupId).empty());
    EXPECT_EQ(logged.ledgerToSave(), PulledLedger{});
    EXPECT_EQ(logged.catalogToSave(backupId), FilesCatalog{});

    EXPECT_FALSE(std::filesystem::exists(ledgerFile));
    EXPECT_EQ(std::filesystem::file_size(dir / "state/files/pulled.damaged.json"), uintmax_t{40} << 30);
    EXPECT_EQ(std::filesystem::file_size(dir / ("state/files/" + backupId + ".damaged.json")),
              FilesStateStore::maxCatalogBytes + 1);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "files/pulled.json could not be read (larger than 67108864 bytes) and was moved to "
                         "pulled.damaged.json",
                         "files/" + backupId + ".json could not be read (larger than 1073741824 bytes) and was moved to " +
                             backupId + ".damaged.json"}));

    // At the bound a file is still read.
    writeFile(ledgerFile, R"({"pulled":{}})");
    std::filesystem::resize_file(ledgerFile, FilesStateStore::maxLedgerBytes);
    // The padding zeros after the JSON keep it from decoding. This reason, in place of the one
    // about size, shows that a file of exactly the bound passed the size check.
    EXPECT_EQ(logged.readLedger().why, "it does not decode");
}

// The notes of the files being placed are appended to as a state file is read: what is no
// regular file within the bound in their place is refused at once, so that nothing is
// placed unnoted, and the failure says why. A pipe there held a files run up for good.
TEST_F(FilesStateStoreTest, NotesThatAreNoRegularFileWithinTheBoundAreRefusedAtOnce) {
    const auto notes = store.placedFile(backupId);
    // Matched by index with everyHostile, so the two must keep the same order.
    const std::string why[] = {"not a regular file", "a link in the file's place",
                               "larger than " + std::to_string(FilesStateStore::maxCatalogBytes) + " bytes"};
    for (size_t n = 0; n < test::everyHostile.size(); ++n) {
        SCOPED_TRACE(test::hostileName(test::everyHostile[n]));
        // Clears the previous round's obstacle; on the first round there is nothing to remove,
        // which is no error. The last one, the oversized file, stays for the size check after the
        // loop.
        std::filesystem::remove(notes);
        test::makeHostile(test::everyHostile[n], notes, FilesStateStore::maxCatalogBytes + 1);
        const test::PipeRelease release(notes, /*reading=*/false);
        const auto started = std::chrono::steady_clock::now();
        try {
            store.notePlacing(backupId, "Desktop/a", entryFor("a"));
            ADD_FAILURE() << "noted";
        } catch (const std::system_error& error) {
            EXPECT_NE(std::string(error.what()).find(notes.string() + " (" + why[n] + ")"), std::string::npos)
                << error.what();
        }
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    }
    // The refused note added no bytes.
    EXPECT_EQ(std::filesystem::file_size(notes), FilesStateStore::maxCatalogBytes + 1);
    // At the bound a note is still added.
    std::filesystem::resize_file(notes, FilesStateStore::maxCatalogBytes);
    // The bound applies to the size before the note is appended, so this one may take the file
    // past it.
    EXPECT_NO_THROW(store.notePlacing(backupId, "Desktop/a", entryFor("a")));
}

TEST_F(FilesStateStoreTest, AFailedSaveIsIgnoredAndLeavesWhatWasThere) {
    // A folder in the file's place cannot be replaced, even by root.
    writeFile(dir / "state/files/pulled.json/kept", "kept");
    // A failed ledger save is silent, whereas notePlacing throws when it cannot write.
    EXPECT_NO_THROW(store.saveLedger(PulledLedger{.pulled = {{"Desktop", {"a"}}}}));
    EXPECT_EQ(readFile(dir / "state/files/pulled.json/kept"), "kept");
    EXPECT_EQ(store.loadLedger(), PulledLedger{});
}

TEST_F(FilesStateStoreTest, SourcePathsSpelledOtherwiseStillFindTheirEntries) {
    const std::string nfd = "Cafe\xCC\x81.txt";
    const std::string notUtf8 = "bad\xFF.txt";
    const std::vector<std::string> paths = {nfd, notUtf8};
    // Gone entries hold the plain names, so that a path that did not find its entry would
    // get " (3)" rather than its own " (2)".
    FilesCatalog catalog;
    for (const std::string key : {"Desktop/Caf\xC3\xA9.txt", "Desktop/bad\xEF\xBF\xBD.txt"}) {
        // The whole key serves as source path here, so these entries match neither of the paths
        // looked up.
        catalog.entries[key] = entryFor(key);
        catalog.entries[key].gone = true;
    }
    // Both plain names are taken, so each path is given " (2)" and recorded under it.
    for (const auto& [path, key] : FilesBackup::drivePaths(paths, "Desktop", catalog))
        catalog.entries[std::string(key)] = entryFor(std::string(path));
    store.saveCatalog(backupId, catalog);

    const FilesCatalog loaded = store.loadCatalog(backupId);
    ASSERT_EQ(loaded.entries.size(), 4u);
    // The paths must come through JSON well enough to be matched again, including the byte that is
    // not UTF-8. Otherwise " (2)" would look taken by another file.
    const auto again = FilesBackup::drivePaths(paths, "Desktop", loaded);
    EXPECT_EQ(again.at(nfd), "Desktop/Caf\xC3\xA9 (2).txt");
    EXPECT_EQ(again.at(notUtf8), "Desktop/bad\xEF\xBF\xBD (2).txt");
}

TEST_F(FilesStateStoreTest, AnIdentifierThatIsNotOnePlainNameNamesAFileInsideTheFolder) {
    // The explicit length keeps the zero byte inside the last identifier; without it the string
    // would end at "a".
    for (const std::string& id : std::vector<std::string>{"../x", "", ".", "..", "a/b", std::string("a\0b", 3)})
        EXPECT_EQ(store.catalogFile(id), dir / ("state/files/" + StateName::of(id) + ".json")) << id;

    // Joined to the folder as it stands, "../x" would lead to this very file. It must stay
    // unchanged while the catalog saved under that identifier still loads back.
    writeFile(dir / "state/x.json", R"({"entries":{}})");
    FilesCatalog catalog;
    catalog.entries["Desktop/a"] = entryFor("a");
    store.saveCatalog("../x", catalog);
    EXPECT_EQ(readFile(dir / "state/x.json"), R"({"entries":{}})");
    EXPECT_EQ(store.loadCatalog("../x"), catalog);
    // The notes file follows the same rule: it can be read back, yet nothing appears one folder
    // up.
    store.notePlacing("../y", "Desktop/a", entryFor("a"));
    EXPECT_EQ(store.placed("../y").size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir / "state/y.placed"));
}

}  // namespace
}  // namespace orrery
