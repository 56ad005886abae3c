/*
 * Exercises the closing stage of a backup run against an in-memory drive and catalog store. A test
 * fills the drive, the store, the run's catalog and the library snapshot with the same entries,
 * changes one side, closes, and compares what ended up where. The order pinned here is relayout
 * moves, removal of emptied folders, checksum list, file dates, albums, old details files,
 * manifest, README, the entries-done callback, and last the catalog copy. A few tests skip the
 * stage and call the checksum builders or the album step directly.
 */
#include "OrreryCore/run/RunClosing.h"

#include "LarkspurKit/Sha256.h"
#include "OrreryCore/catalog/BackupFiles.h"
#include "OrreryCore/catalog/ChecksumList.h"
#include "OrreryCore/texts/Words.h"
#include "testing/MemoryCatalogStore.h"
#include "testing/MemoryDrive.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace orrery;
using orrery::test::CatalogOp;
using orrery::test::DriveOp;
using orrery::test::MemoryCatalogStore;
using orrery::test::MemoryDrive;

namespace {

using Own = std::map<std::string, std::string>;

std::string closingHash(std::string_view bytes) { return larkspur::Sha256::hexOf(bytes); }

// The default bytes have to stay the same as the text the fixture's add puts on the drive, so that
// the recorded size and hash agree with the file found there.
CatalogFile closingFile(std::string path, std::string_view bytes = "photo", Role role = Role::original()) {
    return CatalogFile{.path = std::move(path),
                       .role = std::move(role),
                       .size = static_cast<int64_t>(bytes.size()),
                       .sha256 = closingHash(bytes)};
}

// Base and original name are the same for each entry, whatever paths its files have; tests tell
// entries apart by id and path. Albums stay unset, which is not the same as an empty list: the
// album step stores an entry when it goes from unset to empty.
CatalogEntry closingEntry(std::string id, std::vector<CatalogFile> files, std::optional<Date> created = std::nullopt) {
    return CatalogEntry{.asset = AssetRow{.id = std::move(id), .created = created},
                        .base = "IMG_1",
                        .files = std::move(files),
                        .complete = true,
                        .original = "IMG_1.JPG"};
}

const std::string checksums = "Backup info/checksums.sha256";

// Holds one run's worth of state. Tests edit the members between add and close, and closeWith
// hands them to a newly built closing stage, so a test may close more than once on the same drive
// and catalog.
struct RunClosingTest : ::testing::Test {
    MemoryDrive drive;
    MemoryCatalogStore store;
    Catalog catalog{.layout = LayoutKind::byDate, .own = Own{}};
    std::optional<StopReason> stopSoFar;  // the run's stop as the copying left it
    std::vector<std::string> conflicts;
    RunClosing::Outcome closed;
    // What the stop callbacks answer. They capture the fixture and read this when called, so a
    // value set just before close takes effect.
    std::optional<StopReason> asked;
    RunSettings settings{Layout::make(LayoutKind::byDate, Calendar{}, std::nullopt), Date{}};
    RunPreparation::Prepared prepared;
    // This and createdDates are references into prepared, so they must be declared after it, and
    // emptying them empties what the stage was given.
    LibrarySnapshot& snapshot = prepared.snapshot;
    std::map<std::string, std::optional<Date>>& createdDates = prepared.createdDates;
    // Stands in for the unfinished ids, the vacated folders and the names taken on the drive, so
    // nothing may be inserted into it.
    std::set<std::string> none;
    std::vector<BackupRunTypes::Skip> lateSkips;

    RunClosingTest() { store.setLayout(LayoutKind::byDate); }

    // Puts one entry in all the places a run would know it from. Files are written to the drive
    // even when marked gone. A change made to the catalog's entry afterwards reaches neither the
    // store nor the snapshot nor createdDates, and tests use that gap to give the stage something
    // to do.
    void add(CatalogEntry e, bool onDrive = true) {
        if (onDrive)
            for (const CatalogFile& f : e.files) drive.putFile(f.path, "photo");
        // Keeps the date as it was when added. A test that later sets the catalog's date to
        // 737'000'000 while this still says 100 has made a changed date.
        createdDates[e.asset.id] = e.asset.created;
        snapshot.assets.push_back(e.asset);
        store.put(e);
        // Must come last, since it moves the entry the lines above still read.
        catalog.entries[e.asset.id] = std::move(e);
    }

    void close(const std::set<std::string>& unfinished = {}) { closeWith(store, unfinished, none); }

    // Runs the stage with a store of the test's choosing; the moves and the records get that same
    // store, so its log sees their calls as well. Entries added earlier went to the fixture's own
    // store, and a different one starts without them unless the test puts them there.
    void closeWith(CatalogStoring& with, const std::set<std::string>& unfinished, const std::set<std::string>& vacated,
                   std::function<void()> entriesDone = {}) {
        MoveStep moves(drive, with, catalog, [this] { return asked; });
        RecordWriter records(drive, with, catalog, false, conflicts);
        RunClosing closing(drive, with, catalog, moves, records, [this] { return asked; });
        prepared.options.takenOnDrive = none;
        prepared.vacatedExtras = vacated;
        closed = closing.close({.settings = settings,
                                .prepared = prepared,
                                .unfinished = unfinished,
                                .lateSkips = lateSkips,
                                .stopSoFar = stopSoFar,
                                .entriesDone = std::move(entriesDone)});
        // The stage returns a failure inside its outcome. Throwing it again makes an unexpected
        // one fail the test, and since closed is already assigned, the rest of the outcome can
        // still be read.
        if (closed.error) std::rethrow_exception(closed.error);
    }
};

// A path with a backslash or a line feed has that character written as two, and its whole line
// gets a leading backslash before the hash. So back\slash.JPG becomes back\\slash.JPG, while the
// plain a.JPG line has neither change.
TEST(RunClosingChecksums, LinesInTheStandardFormatEscapedWhereNeeded) {
    const std::vector<CatalogFile> files = {closingFile("2024/05/a.JPG", "a"), closingFile("2024/05/back\\slash.JPG", "b"),
                                            closingFile("2024/05/line\nfeed.JPG", "c")};
    EXPECT_EQ(BackupFiles::checksumLines({&files[0], &files[1], &files[2]}), closingHash("a") + "  2024/05/a.JPG\n" + "\\" + closingHash("b") +
                                                    "  2024/05/back\\\\slash.JPG\n" + "\\" + closingHash("c") +
                                                    "  2024/05/line\\nfeed.JPG\n");
}

TEST(RunClosingChecksums, ALongListIsItsLinesInOrder) {
    // Long enough to be written in several slices, with escaped paths here and there.
    std::vector<CatalogFile> files;
    for (int i = 0; i < 50000; ++i) {
        std::string name = "2024/05/IMG_" + std::to_string(i);
        // Multiples of 997 get a backslash and multiples of 1499 a line feed. Below 50000 only 0
        // is a multiple of both, so the first path carries both escapes.
        if (i % 997 == 0) name += "\\x";
        if (i % 1499 == 0) name += "\ny";
        files.push_back(closingFile(name + ".JPG", std::to_string(i % 17)));
    }
    // The pointers are taken in a second loop because the vector may move its elements while it is
    // still growing.
    std::vector<const CatalogFile*> list;
    std::string expected;
    for (const CatalogFile& f : files) {
        list.push_back(&f);
        expected += BackupFiles::checksumLines({&f});
    }
    // Compared inside EXPECT_TRUE so that a mismatch does not print two texts of several
    // megabytes.
    EXPECT_TRUE(BackupFiles::checksumLines(list) == expected);
}

// Being gone does not take a file off the list; having been altered does. The file merely set
// aside stays, and so does one whose whole entry is gone. Sorting is by byte value, so "B" (0x42)
// comes before "a" (0x61).
TEST(RunClosingChecksums, EveryFileButAlteredOnesSortedByPath) {
    Catalog catalog;
    CatalogFile altered = closingFile("2024/05/c.JPG");
    altered.gone = true;
    altered.alteredTo = closingHash("changed");
    CatalogFile setAside = closingFile("2024/05/a.JPG");
    setAside.gone = true;
    catalog.entries["x"] = closingEntry("x", {closingFile("2024/05/b.JPG"), altered});
    catalog.entries["y"] = closingEntry("y", {setAside, closingFile("2024/05/B.JPG")});
    catalog.entries["y"].gone = true;
    std::vector<std::string> paths;
    for (const CatalogFile* f : BackupFiles::checksumFiles(catalog)) paths.push_back(f->path);
    EXPECT_EQ(paths, (std::vector<std::string>{"2024/05/B.JPG", "2024/05/a.JPG", "2024/05/b.JPG"}));
}

TEST(RunClosingChecksums, FromTheManifestRowsTheOrderIsStillByPathBytes) {
    // The manifest orders by composed form, the checksum list by the path as recorded:
    // a decomposed "e" with its accent sorts before "f" here and after it there.
    Catalog catalog;
    // Decomposed, the name starts with "e" (0x65), which is below "f" (0x66). Composed, the letter
    // would start with 0xC3 and sort above it.
    catalog.entries["x"] = closingEntry("x", {closingFile("2024/05/f.JPG"), closingFile("2024/05/e\xCC\x81.JPG")});
    catalog.entries["y"] = closingEntry("y", {closingFile("2024/05/a.JPG"), closingFile("2024/05/f.JPG")});
    const auto rows = BackupFiles::fileRows(catalog.entries);
    // Both sides are lists of pointers, so this asks for the very same file objects in the same
    // order, not just for equal paths.
    EXPECT_EQ(BackupFiles::checksumFiles(rows), BackupFiles::checksumFiles(catalog));
    std::vector<std::string> paths;
    for (const CatalogFile* f : BackupFiles::checksumFiles(rows)) paths.push_back(f->path);
    EXPECT_EQ(paths, (std::vector<std::string>{"2024/05/a.JPG", "2024/05/e\xCC\x81.JPG", "2024/05/f.JPG",
                                               "2024/05/f.JPG"}));
    // Both entries record f.JPG. Entry x precedes y in the catalog, so x's file takes index 2 and
    // y's index 3.
    EXPECT_EQ(BackupFiles::checksumFiles(rows)[2], &catalog.entries.at("x").files[0]);  // equal paths in catalog order
}

// Here the stop was known before closing began, unlike a stop asked for during it, which still
// lets the records be written.
TEST_F(RunClosingTest, ADriveThatLeftGetsNothingWrittenButTheLateSkipsAreReported) {
    add(closingEntry("a", {closingFile("2024/05/Originals and extras/IMG_1.JPG")}));  // would be relaid out
    lateSkips.push_back(BackupRunTypes::Skip{.asset = "a",
                                             .reason = BackupRunTypes::Skip::Reason::readBack()});
    stopSoFar = StopReason::driveLeft();
    // A copy of the whole drive content, so a move, a removal or a new record would each show as a
    // difference.
    const auto before = drive.files();
    close();
    EXPECT_EQ(drive.files(), before);
    EXPECT_EQ(closed.skipped.size(), 1u);
    EXPECT_EQ(store.calls(CatalogOp::putOwn), 0);
}

// Entry a is moved up out of the extras folder, while b, equally misplaced, stays put because its
// id is among the unfinished ones. That leaves exactly one move to count.
TEST_F(RunClosingTest, ACleanCloseWritesEveryRecordAndRelaysOutMisplacedFiles) {
    add(closingEntry("a", {closingFile("2024/05/Originals and extras/IMG_1.JPG")}));
    add(closingEntry("b", {closingFile("2024/05/Originals and extras/IMG_2.JPG")}));
    close({"b"});  // b's copy job did not complete

    EXPECT_EQ(catalog.entries.at("a").files[0].path, "2024/05/IMG_1.JPG");
    EXPECT_TRUE(drive.exists("2024/05/IMG_1.JPG"));
    EXPECT_EQ(catalog.entries.at("b").files[0].path, "2024/05/Originals and extras/IMG_2.JPG");
    // The new path has to reach the store as well, or the next load would look for the file in its
    // old place.
    EXPECT_EQ(store.entries().at("a"), catalog.entries.at("a"));
    EXPECT_EQ(closed.moves.moved, 1);

    // The expected text is built from the catalog after the move, so a list written before
    // relayout would fail here with the old path.
    EXPECT_EQ(drive.bytes(checksums), BackupFiles::checksumLines(BackupFiles::checksumFiles(catalog)));
    for (const char* record : {"Backup info/checksums.sha256", "Backup info/manifest.csv", "Backup info/README.txt",
                               "Backup info/catalog.sqlite"}) {
        ASSERT_TRUE(drive.bytes(record)) << record;
        // The recorded hash must be that of the bytes on the drive. It is how a later run can tell
        // a record it wrote from one edited since.
        EXPECT_EQ(catalog.own->at(record), closingHash(*drive.bytes(record))) << record;
    }
    EXPECT_EQ(store.load()->own, catalog.own);
    // The README names the application by its display name.
    EXPECT_EQ(drive.bytes("Backup info/README.txt"), BackupFiles::readme(LayoutKind::byDate, Words::appName()));
    EXPECT_FALSE(closed.stop);
    EXPECT_TRUE(conflicts.empty());
}

TEST_F(RunClosingTest, TheReadmeOnTheDriveHoldsNoControlCharacterButTheLineEndsForEveryLibraryKind) {
    const std::pair<const char*, LibraryTraits> kinds[] = {
        {"Pictures folder", {.plainFolder = true, .cloud = false, .hidden = false}},
        {"library with a cloud", {.plainFolder = false, .cloud = true, .hidden = true}},
    };
    for (const auto& [name, library] : kinds) {
        SCOPED_TRACE(name);
        // Removed before each close so that the text checked below was written by this round and
        // not left by the one before.
        drive.remove("Backup info/README.txt");
        settings.library = library;
        close();
        const auto written = drive.bytes("Backup info/README.txt");
        ASSERT_TRUE(written);
        // Read as unsigned char, so the bytes of UTF-8 letters count as 0x80 and above. As plain
        // char they could be negative and fail the test against 0x20.
        for (const unsigned char c : *written) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c != 0x7F)) << "byte " << int(c);
        if (library.plainFolder) {
            EXPECT_NE(written->find("your Pictures folder, made by"), std::string::npos);
        }
    }
}

TEST_F(RunClosingTest, AmongManyEntriesInPlaceEveryMisplacedOneIsRelaidOut) {
    // Enough entries that which of them may move is asked in several slices.
    std::set<std::string> misplaced;
    for (int i = 0; i < 20000; ++i) {
        // Starting at 100000 gives the ids equal length, so their order as text in the catalog map
        // is also their order by number.
        const std::string id = "id" + std::to_string(100000 + i);
        const std::string name = "IMG_" + std::to_string(i) + ".JPG";
        // Picks the first, the last and one in between, plus 7, 4118, 8229, 12340 and 16451: eight
        // in all, spread so that they do not sit together in one slice.
        const bool out = i == 0 || i == 12345 || i == 19999 || i % 4111 == 7;
        if (out) misplaced.insert(id);
        add(closingEntry(id, {closingFile((out ? "2024/05/Originals and extras/" : "2024/05/") + name)}));
    }
    close();
    EXPECT_EQ(closed.moves.moved, static_cast<int>(misplaced.size()));
    for (const auto& [id, e] : catalog.entries) {
        ASSERT_EQ(e.files.size(), 1u);
        EXPECT_TRUE(e.files[0].path.starts_with("2024/05/IMG_")) << id;
        EXPECT_TRUE(drive.exists(e.files[0].path)) << id;
    }
    // Fetched once before the loop, since the map holds 20000 entries.
    const std::map<std::string, CatalogEntry> stored = store.entries();
    for (const std::string& id : misplaced) EXPECT_EQ(stored.at(id), catalog.entries.at(id)) << id;
}

// A stop asked for while closing prevents the moves and is reported in the outcome, but the
// checksum list and the catalog copy are still written, describing the files where they lie.
TEST_F(RunClosingTest, AStopSkipsTheRelayoutButNotTheRecords) {
    add(closingEntry("a", {closingFile("2024/05/Originals and extras/IMG_1.JPG")}));
    asked = StopReason::user();
    close();
    EXPECT_EQ(closed.stop, StopReason::user());
    EXPECT_EQ(catalog.entries.at("a").files[0].path, "2024/05/Originals and extras/IMG_1.JPG");
    EXPECT_TRUE(drive.bytes(checksums));
    EXPECT_TRUE(drive.bytes("Backup info/catalog.sqlite"));
}

// The number goes before the extension, giving IMG_1 (2).JPG, and the catalog must record that
// name. The file already there keeps its bytes.
TEST_F(RunClosingTest, ARelayoutTargetTakenByAForeignFileGoesToTheNextFreeName) {
    add(closingEntry("a", {closingFile("2024/05/Originals and extras/IMG_1.JPG")}));
    drive.putFile("2024/05/IMG_1.JPG", "the user's");
    close();
    EXPECT_EQ(catalog.entries.at("a").files[0].path, "2024/05/IMG_1 (2).JPG");
    EXPECT_EQ(drive.bytes("2024/05/IMG_1.JPG"), "the user's");
}

// Three independent steps in one close. Only a's date changes after add, so IMG_1 is dated anew,
// while IMG_0, being gone, and b's file, whose date is unchanged, are left alone.
TEST_F(RunClosingTest, DatesAlbumsAndOldDetailsFiles) {
    CatalogFile setAside = closingFile("2024/05/IMG_0.JPG");
    setAside.gone = true;
    add(closingEntry("a", {closingFile("2024/05/IMG_1.JPG"), setAside}, Date{100}));
    add(closingEntry("b", {closingFile("2024/05/IMG_2.JPG")}, Date{100}));
    catalog.entries.at("a").asset.created = Date{737'000'000};
    // Entry b is in no album of the snapshot, so this old list must be replaced by an empty one,
    // not kept.
    catalog.entries.at("b").albums = std::vector<std::string>{"Old album"};
    snapshot.albums = {AlbumRow{.id = "1", .title = "Zoo", .members = {"a"}},
                       AlbumRow{.id = "2", .title = "Paris", .members = {"a"}}};

    drive.putFile("Photo details.csv", "unedited");
    drive.putFile("Photo details (2).csv", "edited by the user");
    // The first hash matches the file on the drive, so that file is unedited and may be removed.
    // The second is of other text, so the file counts as edited and is kept and reported. Either
    // way its name leaves the list of own files.
    catalog.own = Own{{"Photo details.csv", closingHash("unedited")}, {"Photo details (2).csv", closingHash("as written")}};

    close();

    EXPECT_EQ(drive.date("2024/05/IMG_1.JPG"), Date{737'000'000});
    EXPECT_NE(drive.date("2024/05/IMG_0.JPG"), Date{737'000'000});
    EXPECT_NE(drive.date("2024/05/IMG_2.JPG"), Date{737'000'000});

    // Titles are stored sorted, not in the order the snapshot lists the albums.
    EXPECT_EQ(store.entries().at("a").albums, (std::vector<std::string>{"Paris", "Zoo"}));
    EXPECT_EQ(store.entries().at("b").albums, std::vector<std::string>{});

    EXPECT_FALSE(drive.exists("Photo details.csv"));
    EXPECT_EQ(drive.bytes("Photo details (2).csv"), "edited by the user");
    EXPECT_EQ(closed.keptDetails, 1);
    EXPECT_FALSE(catalog.own->contains("Photo details.csv"));
    EXPECT_FALSE(catalog.own->contains("Photo details (2).csv"));
}

// The snapshot lists assets in the library's order, not by identifier; entries are stored
// in the snapshot's order, once each, and only when their albums change.
TEST_F(RunClosingTest, AlbumsStoredInTheSnapshotsOrderOnlyWhereChanged) {
    // Notes the id of each entry put before passing it on. The entries below are added through the
    // fixture's own store, so this list starts empty and shows only what the album step stores.
    struct OrderedStore : MemoryCatalogStore {
        std::vector<std::string> stored;
        void put(const CatalogEntry& e) override {
            stored.push_back(e.asset.id);
            MemoryCatalogStore::put(e);
        }
    } ordered;
    for (const char* id : {"d", "b", "c", "a", "e"}) add(closingEntry(id, {closingFile(std::string("2024/05/") + id + ".JPG")}));
    snapshot.assets.push_back(snapshot.assets[1]);  // "b" listed twice
    catalog.entries.at("a").albums = std::vector<std::string>{"Same", "Same"};
    catalog.entries.at("c").albums = std::vector<std::string>{};
    // A gone entry is left as it is: e is a member of Beach, yet its albums stay unset and it is
    // not stored.
    catalog.entries.at("e").gone = true;
    // Two albums may share a title, and each counts, so b ends with Beach, Same, Same. Entry a
    // already has that pair and is not stored again. The member unknown to the snapshot is passed
    // over.
    snapshot.albums = {AlbumRow{.id = "1", .title = "Same", .members = {"a", "b", "not in the snapshot"}},
                       AlbumRow{.id = "2", .title = "Beach", .members = {"b", "e"}},
                       AlbumRow{.id = "3", .title = "Same", .members = {"a", "b"}}};

    MoveStep moves(drive, ordered, catalog, [] { return std::nullopt; });
    RecordWriter records(drive, ordered, catalog, false, conflicts);
    // Called directly, so no other step of closing can add puts of its own to the list.
    RunClosing(drive, ordered, catalog, moves, records, [] { return std::nullopt; }).recordAlbums(snapshot);

    EXPECT_EQ(ordered.stored, (std::vector<std::string>{"d", "b"}));
    EXPECT_EQ(catalog.entries.at("d").albums, std::vector<std::string>{});
    EXPECT_EQ(catalog.entries.at("b").albums, (std::vector<std::string>{"Beach", "Same", "Same"}));
    EXPECT_EQ(catalog.entries.at("a").albums, (std::vector<std::string>{"Same", "Same"}));
    EXPECT_EQ(catalog.entries.at("c").albums, std::vector<std::string>{});
    EXPECT_EQ(catalog.entries.at("e").albums, std::nullopt);
}

// With a catalog large enough that the checksum list and the manifest are built on a
// thread of their own, the drive still sees every call in the order of the steps, the
// texts are written where they always were, and they hold what relayout made of the files.
TEST_F(RunClosingTest, ALargeCatalogKeepsTheOrderOfDriveCallsAndStoresAndTheTextsFollowRelayout) {
    // Writes down how many drive calls had been made at each put, which lets store calls be placed
    // among the drive's.
    struct LoggedStore : MemoryCatalogStore {
        const MemoryDrive* drive = nullptr;
        std::vector<std::pair<std::string, size_t>> puts;  // entry, drive calls made before it
        void put(const CatalogEntry& e) override {
            puts.emplace_back(e.asset.id, drive->calls().size());
            MemoryCatalogStore::put(e);
        }
    } logged;
    // Must be set before closing, because put reads the drive's call list through this pointer.
    logged.drive = &drive;
    for (int i = 0; i < 5000; ++i) {
        const std::string id = "id" + std::to_string(10000 + i);
        const std::string folder = i == 3 ? "2024/05/Originals and extras/" : "2024/05/";
        add(closingEntry(id, {closingFile(folder + "IMG_" + std::to_string(i) + ".JPG")}, Date{100}));
    }
    catalog.entries.at("id10007").asset.created = Date{737'000'000};
    // Empty lists rather than unset ones, so the album step has nothing to change except for
    // id10009, the only member of Zoo.
    for (auto& [id, e] : catalog.entries) e.albums = std::vector<std::string>{};
    snapshot.albums = {AlbumRow{.id = "1", .title = "Zoo", .members = {"id10009"}}};
    drive.putFolder("2023/01/Originals and extras");
    drive.putFile("Photo details.csv", "unedited");
    catalog.own = Own{{"Photo details.csv", closingHash("unedited")}};
    const std::set<std::string> vacated = {"2023/01/Originals and extras"};

    closeWith(logged, none, vacated);

    // Only these operations are compared, so reads and the calls that place the catalog copy may
    // vary without failing the test.
    const std::set<DriveOp> looked = {DriveOp::move, DriveOp::removeFolderIfEmpty, DriveOp::write, DriveOp::setDate,
                                      DriveOp::removeDetailsFile};
    std::vector<std::string> seen;
    size_t setDateAt = 0;
    size_t removeDetailsAt = 0;
    const std::vector<orrery::test::DriveCall> calls = drive.calls();
    for (size_t i = 0; i < calls.size(); ++i) {
        if (!looked.contains(calls[i].op)) continue;
        if (calls[i].op == DriveOp::setDate) setDateAt = i;
        if (calls[i].op == DriveOp::removeDetailsFile) removeDetailsAt = i;
        seen.push_back(std::string(orrery::test::driveOpName(calls[i].op)) + " " + calls[i].path);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "move 2024/05/Originals and extras/IMG_3.JPG -> 2024/05/IMG_3.JPG",
                        "removeFolderIfEmpty 2023/01/Originals and extras",
                        "removeFolderIfEmpty 2024/05/Originals and extras",
                        "write Backup info/checksums.sha256",
                        "setDate 2024/05/IMG_7.JPG",
                        "removeDetailsFile Photo details.csv",
                        "write Backup info/manifest.csv",
                        "write Backup info/README.txt",
                    }));
    // The album's store comes between the dates and the tidying of old details files.
    ASSERT_FALSE(logged.puts.empty());
    EXPECT_EQ(logged.puts.back().first, "id10009");
    // The number is a count and setDateAt an index. If the date were set by call 10, a put right
    // after it would record 11. A put made before the details file is removed records at most that
    // call's index.
    EXPECT_GT(logged.puts.back().second, setDateAt);
    EXPECT_LE(logged.puts.back().second, removeDetailsAt);

    EXPECT_EQ(catalog.entries.at("id10003").files[0].path, "2024/05/IMG_3.JPG");
    EXPECT_TRUE(drive.bytes(checksums) == BackupFiles::checksumLines(BackupFiles::checksumFiles(catalog)));
    EXPECT_TRUE(drive.bytes("Backup info/manifest.csv") ==
                BackupFiles::manifest(catalog.entries, settings.layout.calendar));
    EXPECT_TRUE(conflicts.empty());
}

// The caller may give up the entries, the snapshot and the creation dates once it is told
// the stage is done with them: the catalog copy after that point needs none of them.
TEST_F(RunClosingTest, EntriesDoneComesAfterTheTextRecordsAndTheCopyNeedsNoEntryAfterIt) {
    add(closingEntry("a", {closingFile("2024/05/Originals and extras/IMG_1.JPG")}, Date{100}));
    add(closingEntry("b", {closingFile("2024/05/IMG_2.JPG")}));
    catalog.entries.at("a").asset.created = Date{737'000'000};
    snapshot.albums = {AlbumRow{.id = "1", .title = "Zoo", .members = {"b"}}};
    std::vector<orrery::test::DriveCall> before;
    int told = 0;
    // Empties everything the stage may no longer need and copies the calls made so far, so a later
    // use of an entry would show in the results below.
    closeWith(store, none, none, [&] {
        ++told;
        before = drive.calls();
        catalog.entries.clear();
        snapshot = {};
        createdDates.clear();
    });
    EXPECT_EQ(told, 1);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before.back(), (orrery::test::DriveCall{.op = DriveOp::write, .path = "Backup info/README.txt"}));
    EXPECT_FALSE(std::ranges::any_of(before, [](const orrery::test::DriveCall& call) {
        return call.op == DriveOp::place;
    }));  // the catalog copy had not begun
    ASSERT_TRUE(drive.bytes("Backup info/catalog.sqlite"));
    EXPECT_EQ(catalog.own->at("Backup info/catalog.sqlite"), closingHash(*drive.bytes("Backup info/catalog.sqlite")));
    EXPECT_TRUE(conflicts.empty());
    EXPECT_FALSE(closed.stop);
}

// A store whose settled state is what it holds, and which keeps a catalog handed back to it
// in that state.
struct KeepingStore : MemoryCatalogStore {
    std::optional<Catalog> kept;

    std::optional<SettledState> settledState() override {
        const std::vector<std::byte> held = snapshot();
        return SettledState{.catalog = "memory",
                            .version = std::string(reinterpret_cast<const char*>(held.data()), held.size())};
    }
    void keep(Catalog catalog, const SettledState& state) override {
        // A catalog is accepted only if the store still holds what it held when the state was
        // taken; otherwise it is dropped.
        if (settledState() == state) kept = std::move(catalog);
    }
};

// A run that changed nothing of the store hands its catalog back once the closing is done
// with the entries, which then leave the run's catalog; a run after which the store holds
// something else, or whose catalog holds an entry never stored, hands nothing back.
TEST_F(RunClosingTest, TheCatalogGoesBackToTheStoreOnlyWhenTheRunChangedNothingOfIt) {
    KeepingStore keeping;
    keeping.setLayout(LayoutKind::byDate);
    add(closingEntry("a", {closingFile("2024/05/IMG_1.JPG")}));
    add(closingEntry("b", {closingFile("2024/05/IMG_2.JPG")}));
    // The fixture's add filled only its own store, so this one needs the entries put separately.
    for (const auto& [id, e] : catalog.entries) keeping.put(e);
    closeWith(keeping, none, none);  // the records are written once
    EXPECT_FALSE(keeping.kept) << "no state was taken with the catalog";
    // Copied after the first close, which stored the album lists and wrote the records. Closing
    // again from here has nothing left to change.
    const Catalog whole = catalog;

    const auto closeAgain = [&](const std::function<void()>& meanwhile) {
        catalog = whole;
        keeping.kept.reset();
        // The state is taken before meanwhile runs, so whatever that does to the store counts as a
        // change made during the run.
        prepared.storeAtLoad = keeping.settledState();
        meanwhile();
        bool entriesLeft = false;
        // True when the entries have already been handed over by the time the callback is told,
        // false when the run's catalog still holds them.
        closeWith(keeping, none, none, [&] { entriesLeft = catalog.entries.empty(); });
        return entriesLeft;
    };
    EXPECT_TRUE(closeAgain([] {}));
    ASSERT_TRUE(keeping.kept);
    EXPECT_EQ(keeping.kept->entries, whole.entries);
    EXPECT_EQ(keeping.kept->albums, whole.albums);

    EXPECT_FALSE(closeAgain([&] { keeping.setRecent({"a"}); }));
    EXPECT_FALSE(keeping.kept);
    // The store itself is unchanged here; the catalog alone has an entry the store never got, and
    // that is enough to keep it back.
    EXPECT_FALSE(closeAgain([&] { catalog.entries.emplace("c", closingEntry("c", {})); }));
    EXPECT_FALSE(keeping.kept);
}

// The year folder 2022 goes entirely: an empty extras folder and a .DS_Store do not count as
// content. Folders holding a backed-up photo or the user's notes stay, and so does the empty
// 2023/06 June, named in the style of the current layout.
TEST_F(RunClosingTest, EmptyDateFoldersOfAnOlderLayout) {
    settings.layout = Layout::make(LayoutKind::byDate, Calendar{}, "en");
    add(closingEntry("a", {closingFile("2023/06/IMG_1.JPG"), closingFile("2023/06/Originals and extras/IMG_1.AAE")}));
    drive.putFile("2023/07/notes.txt", "the user's");
    drive.putFolder("2022/01/Originals and extras");
    drive.putFile("2022/01/.DS_Store", "");
    drive.putFolder("2023/06 June");

    close();

    EXPECT_TRUE(drive.exists("2023/06/IMG_1.JPG"));
    EXPECT_TRUE(drive.exists("2023/07/notes.txt"));
    EXPECT_FALSE(drive.isFolder("2022"));
    EXPECT_TRUE(drive.isFolder("2023/06 June"));
    EXPECT_EQ(closed.keptFolders, 1);
}

// The failure becomes a stop in the outcome rather than an error; close would have thrown
// otherwise.
TEST_F(RunClosingTest, ADriveThatCannotReportItsRoomAtTheEndHasLeft) {
    add(closingEntry("a", {closingFile("2024/05/IMG_1.JPG")}));
    drive.failFrom(DriveOp::freeBytes, 1, DriveFailure::gone());
    close();
    EXPECT_EQ(closed.stop, StopReason::driveLeft());
}

// Unlike a stop, a failed move comes back as an error. The checksum list is written after
// relayout, so it must not exist yet.
TEST_F(RunClosingTest, AFailingRelayoutMoveEndsTheStage) {
    add(closingEntry("a", {closingFile("2024/05/Originals and extras/IMG_1.JPG")}));
    drive.failFrom(DriveOp::move, 1, DriveFailure::gone());
    EXPECT_THROW(close(), DriveError);
    EXPECT_FALSE(drive.exists(checksums));
}

}  // namespace
