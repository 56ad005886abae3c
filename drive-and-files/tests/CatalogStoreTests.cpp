/*
 * Tests of the catalog store, which keeps a backup catalog in an SQLite file: a state table for
 * single values such as layout and carry, and an entries table with one JSON text per asset. Most
 * tests build entries with a shared numbered helper, write them through one store, and compare
 * what that store or a fresh one on the same file loads. Where a state can't be reached through
 * the store, a raw SQLite connection or a direct edit of the file's bytes makes it. Closing the
 * store matters before such byte edits, because recent rows may still sit in the write-ahead log
 * rather than in the database file. The tests cover round trips, the kept catalog that runs take
 * and hand back, locking, refused writes, byte-stable snapshots, and which error a broken row or
 * page gives.
 */
#include "drive-and-files/CatalogStore.h"

#include "drive-and-files/Sqlite.h"

#include "LarkspurKit/Json.h"
#include "OrreryCore/model/Failures.h"
#include "OrreryCore/texts/Words.h"
#include "testing/OtherText.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <limits>
#include <memory>

using namespace orrery;

namespace {

// Flags for connections that go around the store. Creation is included because some tests build a
// database from nothing, without the store's own tables.
constexpr int rawReadWrite = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;

// The result depends on the arguments alone, so a test can call this again with the same number to
// get the expected value instead of keeping the one it stored. For n = 7 it gives id
// "asset-00007", base "base-00007", complete false, and by default two files with paths ending in
// "asset-00007-0.HEIC" and "asset-00007-1.HEIC".
CatalogEntry entry(int n, int files = 2) {
    char id[32];
    // Padding to five digits makes text order of the ids equal to number order up to 99999, and
    // gives each base a fixed-width marker that the damage tests can search for in the file. The
    // base is built from id + 6, which skips the six characters of "asset-".
    std::snprintf(id, sizeof id, "asset-%05d", n);
    CatalogEntry e{
        .asset = AssetRow{.id = id, .created = Date{700'000'000.0 + n}, .details = {.latitude = -33.86}},
        .base = "base-" + std::string(id + 6),
        .complete = n % 2 == 0,
        .original = "IMG_" + std::to_string(n) + ".HEIC",
    };
    // The first file is the original and later ones are paired with it, so a count of 1 leaves a
    // single original and a count of 0 leaves the list empty.
    for (int f = 0; f < files; ++f)
        e.files.push_back(CatalogFile{.path = "2024/06 June/" + std::string(id) + "-" + std::to_string(f) + ".HEIC",
                                      .role = f == 0 ? Role::original() : Role::paired(),
                                      .size = 1000 + n,
                                      .sha256 = std::string(64, 'a')});
    return e;
}

std::string fileBytes(const std::filesystem::path& file) { return test::readFile(file); }

void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    // Binary mode keeps bytes that look like line ends unchanged, which a database image needs,
    // and truncation drops the tail of a longer earlier file. The stream closes on return, so the
    // caller can open the file straight away.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

TEST(CatalogStore, NewFileGetsItsFolderAndTablesAndNoCatalogUntilALayout) {
    test::TempDir dir;
    auto file = dir / "catalogs/deeper/B1.sqlite";
    // The second argument says whether the store is read-only. With false it creates the missing
    // folders "catalogs" and "deeper" as well as the file.
    CatalogStore store(file, false);
    EXPECT_TRUE(std::filesystem::exists(file));
    {
        // A separate read-only connection looks at the schema, so the check doesn't rest on what
        // the store says about itself. The braces close it before the store is used further.
        sqlite::Connection raw(file.string(), SQLITE_OPEN_READONLY, "raw");
        sqlite::Statement tables(raw, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
        std::vector<std::string> names;
        while (tables.step()) names.push_back(tables.blob(0));
        EXPECT_EQ(names, (std::vector<std::string>{"entries", "state"}));
    }
    // The layout is what makes a catalog exist: without it load gives none rather than an empty
    // catalog, so a caller can tell a new store from one whose catalog has no entries yet.
    EXPECT_FALSE(store.load());
    EXPECT_FALSE(store.layout());
    EXPECT_TRUE(store.recent().empty());
    EXPECT_FALSE(store.carry());
    store.setLayout(LayoutKind::byDate);
    EXPECT_EQ(store.load(), Catalog{.layout = LayoutKind::byDate});
    EXPECT_EQ(store.layout(), LayoutKind::byDate);
}

TEST(CatalogStore, RoundTripsACatalogOfThousandsOfEntries) {
    test::TempDir dir;
    // Fills the optional parts too, album parents, year and the own map, so that a member lost in
    // encoding or decoding shows up in the comparison.
    Catalog catalog{.layout = LayoutKind::yearThenAlbum,
                    .albums = {{"AL1", CatalogAlbum{.title = "Trip", .parents = {"Travel"}, .year = 2024,
                                                    .folder = "2024/Travel/Trip"}}},
                    .own = std::map<std::string, std::string>{{"Backup info/manifest.csv", std::string(64, 'b')}}};
    for (int n = 0; n < 3000; ++n) catalog.entries.emplace(entry(n).asset.id, entry(n));
    {
        CatalogStore store(dir / "c.sqlite", false);
        store.setLayout(catalog.layout);
        store.putAlbums(catalog.albums);
        store.putOwn(*catalog.own);
        for (const auto& [id, e] : catalog.entries) store.put(e);
        // Compared while the writing store is still open, then once more below through a second
        // store after the first has closed.
        EXPECT_EQ(store.load(), catalog);
    }
    CatalogStore again(dir / "c.sqlite", false);
    EXPECT_EQ(again.load(), catalog);

    // Same id as the stored entry 7 but with one file instead of two, so the put has to replace
    // the whole entry, not add to it.
    CatalogEntry changed = entry(7, 1);
    changed.gone = true;
    again.put(changed);
    again.remove("asset-00008");
    // Removing an id that isn't stored is no error and changes nothing: 3000 entries less
    // asset-00008 leave the 2999 expected below.
    again.remove("no such asset");
    auto loaded = again.load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->entries.size(), 2999u);
    EXPECT_EQ(loaded->entries.at("asset-00007"), changed);
    EXPECT_FALSE(loaded->entries.contains("asset-00008"));
}

// A catalog of fifty entries and an album, stored at `file` by a store that is gone (its log
// folded into the file).
Catalog storeFifty(const std::filesystem::path& file) {
    Catalog catalog{.layout = LayoutKind::byDate,
                    .albums = {{"AL1", CatalogAlbum{.title = "Trip", .folder = "2024/Trip"}}}};
    for (int n = 0; n < 50; ++n) catalog.entries.emplace(entry(n).asset.id, entry(n));
    // This store is local, so it closes on return, before the caller opens its own. The returned
    // catalog is built apart from the store and serves as the expected value.
    CatalogStore writing(file, false);
    writing.setLayout(catalog.layout);
    writing.putAlbums(catalog.albums);
    for (const auto& [id, e] : catalog.entries) writing.put(e);
    return catalog;
}

// The store's settled state once the file's times prove a later change (a clock tick or two).
std::optional<CatalogStoring::SettledState> settled(CatalogStore& store) {
    // Tries up to 400 times with 5 ms between, about two seconds in all. If the state hasn't
    // settled by then the result is empty, so callers have to assert on it before they go on.
    for (int i = 0; i < 400 && !store.settledState(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return store.settledState();
}

// A catalog loaded again while the file stands as it was is the catalog as stored, whatever
// the caller did with the one it was given; a change another process makes to the file is
// read, though this process counted none.
TEST(CatalogStore, ALoadAgainGivesTheCatalogAsStoredAlsoAfterAnotherProcessChangedIt) {
    test::TempDir dir;
    const auto file = dir / "c.sqlite";
    Catalog catalog = storeFifty(file);
    CatalogStore store(file, false);
    const auto settle = [&] { return settled(store).has_value(); };
    ASSERT_TRUE(settle());

    std::optional<Catalog> first = store.load();
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, catalog);
    // Emptying the returned catalog must not reach whatever the store keeps for later loads;
    // otherwise the next load would come back without entries and albums.
    first->entries.clear();
    first->albums.clear();
    EXPECT_EQ(store.load(), catalog);
    // A second store on the same file, opened read-only, has to give the same catalog as the
    // first.
    EXPECT_EQ(CatalogStore(file, true).load(), catalog);

    {
        // This connection plays the other process: the store doesn't see the delete as a change of
        // its own. The truncating checkpoint then moves the change from the log into the database
        // file and cuts the log to zero length.
        sqlite::Connection other(file.string(), SQLITE_OPEN_READWRITE, "other");
        other.execute("DELETE FROM entries WHERE id = 'asset-00003'; PRAGMA wal_checkpoint(TRUNCATE)");
    }
    catalog.entries.erase("asset-00003");
    // The outside change has just touched the file, so its state has to settle afresh before the
    // load is checked.
    ASSERT_TRUE(settle());
    EXPECT_EQ(store.load(), catalog);
}

// A run takes the catalog kept from the last load itself, not a copy, and hands it back
// while the store is as it was when the run took it; readers share the one kept. A catalog a
// reader still shares is copied for the run, and one handed back after the store changed
// is never what a later load gives.
TEST(CatalogStore, ARunTakesTheKeptCatalogItselfAndItComesBackOnlyWhileTheStoreIsAsItWas) {
    test::TempDir dir;
    const auto file = dir / "c.sqlite";
    Catalog catalog = storeFifty(file);
    CatalogStore store(file, false);
    // Remembered from before any take, since keep needs the state the store was in when the run
    // took the catalog.
    const std::optional<CatalogStoring::SettledState> state = settled(store);
    ASSERT_TRUE(state);

    std::shared_ptr<const Catalog> shared = store.loadShared();
    ASSERT_TRUE(shared);
    EXPECT_EQ(*shared, catalog);
    // Compares pointers, not contents: two shared loads must give one object. The next line asks
    // the same of another store on the file, so the kept catalog isn't tied to a single store
    // object.
    EXPECT_EQ(store.loadShared(), shared);
    EXPECT_EQ(CatalogStore(file, true).loadShared(), shared);
    // The entries are map nodes, which stay at their address when the map is moved but get new
    // ones when it is copied. The address of the first entry therefore tells a move from a copy in
    // the checks below.
    const CatalogEntry* kept = &shared->entries.begin()->second;

    std::optional<Catalog> taken = store.take();
    ASSERT_TRUE(taken);
    EXPECT_EQ(*taken, catalog);
    EXPECT_NE(&taken->entries.begin()->second, kept);  // a reader shares the one kept
    // Both the run's copy and the reader's share are dropped here. With the reader gone, the next
    // take can hand out the kept catalog itself, which the unchanged address then shows.
    taken.reset();
    shared.reset();

    taken = store.take();
    ASSERT_TRUE(taken);
    EXPECT_EQ(&taken->entries.begin()->second, kept);
    EXPECT_EQ(*taken, catalog);
    // The store hasn't changed since the state was noted, so the catalog is accepted back and the
    // next shared load finds the same nodes again.
    store.keep(std::move(*taken), *state);
    shared = store.loadShared();
    EXPECT_EQ(&shared->entries.begin()->second, kept);
    EXPECT_EQ(*shared, catalog);
    EXPECT_EQ(store.load(), catalog);
    // Lets go of the share so that the take below isn't forced to copy.
    shared.reset();

    taken = store.take();
    ASSERT_TRUE(taken);
    // The store changes while the run holds the catalog, so the state passed to keep is out of
    // date. The catalog handed back still has fifty entries, and later loads must give the
    // forty-nine now stored.
    store.remove("asset-00003");
    store.keep(std::move(*taken), *state);
    catalog.entries.erase("asset-00003");
    EXPECT_EQ(*store.loadShared(), catalog);
    EXPECT_EQ(store.take(), catalog);
}

// What a store's lock call ends with: none, or the failure's text.
std::optional<std::string> lockFailure(CatalogStore& store) {
    // Only a DriveError becomes text. Another kind of exception passes through and fails the test,
    // so it can't be mistaken for a busy catalog.
    try {
        store.lock();
    } catch (const DriveError& e) {
        return e.what();
    }
    return std::nullopt;
}

TEST(CatalogStore, OneRunAtATimeHoldsTheCatalogWhileTheDatabaseStaysReadable) {
    test::TempDir dir;
    // Held by pointer so that the test can destroy this store midway, while the second one lives
    // on.
    auto first = std::make_unique<CatalogStore>(dir / "c.sqlite", false);
    first->setLayout(LayoutKind::byDate);
    CatalogStore second(dir / "c.sqlite", false);
    EXPECT_EQ(lockFailure(*first), std::nullopt);
    // The lock is a file of its own beside the database, which is why holding it doesn't keep
    // SQLite readers out.
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "c.sqlite-lock"));
    EXPECT_EQ(lockFailure(*first), Words::folderBusy());  // one run per holder too
    EXPECT_EQ(lockFailure(second), Words::folderBusy());
    EXPECT_TRUE(second.load().has_value());  // the lock keeps runs apart, not readers
    first->unlock();
    EXPECT_EQ(lockFailure(second), std::nullopt);
    second.unlock();
    // The first store takes the lock again so that its destruction on the next line has something
    // to release; the second store's success then shows that no explicit unlock was needed.
    EXPECT_EQ(lockFailure(*first), std::nullopt);
    first.reset();  // a store that goes lets its catalog go
    EXPECT_EQ(lockFailure(second), std::nullopt);
}

TEST(CatalogStore, AStoreWaitsForAnotherConnectionsMomentaryLockInsteadOfFailing) {
    test::TempDir dir;
    const auto file = dir / "c.sqlite";
    CatalogStore store(file, false);
    store.setLayout(LayoutKind::byDate);
    // Another connection writes for a moment: the store's own write, and a new reader,
    // come after it instead of failing with "database is locked".
    sqlite::Connection other(file.string(), SQLITE_OPEN_READWRITE, "other");
    // BEGIN IMMEDIATE takes the write lock at once, and with no COMMIT in this call the lock is
    // still held when the store tries to write.
    other.execute("BEGIN IMMEDIATE; INSERT OR REPLACE INTO state (key, value) VALUES ('recent', '[]')");
    // From here on only this thread uses the other connection. It commits after 300 ms, so the
    // putAlbums call has to wait about that long. The thread is declared after the connection and
    // so is joined before the connection is destroyed, even if the test ends early.
    std::jthread ends([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.execute("COMMIT");
    });
    const std::map<std::string, CatalogAlbum> albums{{"A", CatalogAlbum{.title = "Trip", .folder = "2024/Trip"}}};
    EXPECT_NO_THROW(store.putAlbums(albums));
    // Joining first makes sure that the commit has ended before the new reader's result is judged.
    ends.join();
    const auto loaded = CatalogStore(file, true).load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->albums, albums);
}

TEST(CatalogStore, ResetKeepsLayoutAndOwn) {
    test::TempDir dir;
    CatalogStore store(dir / "c.sqlite", false);
    store.setLayout(LayoutKind::byDate);
    store.putOwn({{"Backup info/README.txt", std::string(64, 'c')}});
    store.putAlbums({{"AL", CatalogAlbum{.title = "A", .folder = "Undated/A"}}});
    store.put(entry(1));
    store.put(entry(2));
    // Each kind of value is set before the reset, so the comparison shows what goes (entries,
    // albums, carry, recent) and what stays (layout, own).
    store.setCarry(JobCarry{.files = 1, .bytes = 2, .total = 3, .totalBytes = 4, .downloaded = 5});
    store.setRecent({"asset-00001"});
    store.reset();
    EXPECT_EQ(store.load(), (Catalog{.layout = LayoutKind::byDate,
                                     .own = std::map<std::string, std::string>{
                                         {"Backup info/README.txt", std::string(64, 'c')}}}));
    EXPECT_FALSE(store.carry());
    EXPECT_TRUE(store.recent().empty());
}

TEST(CatalogStore, MoveEntryRefilesAnEntryUnderItsNewIdOrChangesNothing) {
    test::TempDir dir;
    {
        CatalogStore store(dir / "c.sqlite", false);
        store.setLayout(LayoutKind::byDate);
        store.put(entry(1));
        // The first argument of moveEntry names the row to give up, and the entry itself carries
        // the new id. Everything but the id stays equal, so the single entry left afterwards must
        // match this one fully.
        CatalogEntry moved = entry(1);
        moved.asset.id = "asset-new";
        store.moveEntry("asset-00001", moved);
        auto catalog = store.load();
        ASSERT_TRUE(catalog);
        ASSERT_EQ(catalog->entries.size(), 1u);
        EXPECT_EQ(catalog->entries.at("asset-new"), moved);
    }
    // A store that cannot write refuses the move as a whole: the entry stays where it was.
    CatalogStore readOnly(dir / "c.sqlite", true);
    CatalogEntry again = entry(1);
    again.asset.id = "asset-other";
    // The old id passed here does exist, so the refusal comes from the read-only store and not
    // from a missing row.
    EXPECT_ANY_THROW(readOnly.moveEntry("asset-new", again));
    auto catalog = readOnly.load();
    ASSERT_TRUE(catalog);
    EXPECT_EQ(catalog->entries.size(), 1u);
    EXPECT_TRUE(catalog->entries.contains("asset-new"));
}

TEST(CatalogStore, ABatchStoresItsEntriesAndCarryTogetherOrNothing) {
    test::TempDir dir;
    const CatalogEntry first = entry(1), second = entry(2, 1);
    const JobCarry carry{.files = 3, .bytes = 3000, .total = 9, .totalBytes = 9000, .downloaded = 0};
    {
        CatalogStore store(dir / "c.sqlite", false);
        store.setLayout(LayoutKind::byDate);
        // The batch takes pointers to the entries, so they have to live through the call; both are
        // locals of the test.
        store.putBatch({&first, &second}, carry);
        // No carry here means leave the stored one alone, unlike setCarry, where none deletes it.
        // The check below still finds the carry from the first batch.
        store.putBatch({}, std::nullopt);  // nothing to store is no error
        auto catalog = store.load();
        ASSERT_TRUE(catalog);
        EXPECT_EQ(catalog->entries, (std::map<std::string, CatalogEntry>{{first.asset.id, first}, {second.asset.id, second}}));
        EXPECT_EQ(store.carry(), carry);
    }
    // A store that cannot write refuses the batch as a whole.
    CatalogStore readOnly(dir / "c.sqlite", true);
    const CatalogEntry third = entry(3);
    EXPECT_ANY_THROW(readOnly.putBatch({&third}, JobCarry{.files = 4}));
    auto catalog = readOnly.load();
    ASSERT_TRUE(catalog);
    EXPECT_EQ(catalog->entries.size(), 2u);
    // The refused batch brought a carry with files = 4. Still reading the old one, with files = 3,
    // shows that neither half of the batch went in.
    EXPECT_EQ(readOnly.carry(), carry);
}

TEST(CatalogStore, CarryAndRecent) {
    test::TempDir dir;
    CatalogStore store(dir / "c.sqlite", false);
    // Byte counts of six and nine thousand million don't fit in 32 bits, so a narrower type
    // anywhere on the way would change them.
    JobCarry carry{.files = 10, .bytes = 6'000'000'000, .total = 20, .totalBytes = 9'000'000'000, .downloaded = 2};
    store.setCarry(carry);
    EXPECT_EQ(store.carry(), carry);
    store.setCarry(std::nullopt);
    EXPECT_FALSE(store.carry());
    store.setCarry(std::nullopt);  // deleting a missing carry is no error
    // Deliberately not in alphabetical order: the list has to come back in the order given, not
    // sorted.
    store.setRecent({"b", "a", "c"});
    EXPECT_EQ(store.recent(), (std::vector<std::string>{"b", "a", "c"}));
    store.setRecent({});
    EXPECT_TRUE(store.recent().empty());
}

TEST(CatalogStore, UnknownLayoutTextMeansNoCatalog) {
    test::TempDir dir;
    auto file = dir / "c.sqlite";
    CatalogStore store(file, false);
    store.put(entry(1));
    // The layout is stored as bare text, so the quoted JSON form is as unknown as a different case
    // or a byte that isn't valid UTF-8. The last literal is in two parts because the D and a of
    // "Date" would otherwise be read as further digits of the hex escape.
    for (std::string raw : std::vector<std::string>{"byMonth", "\"byDate\"", "ByDate", "by\xFF" "Date"}) {
        {
            sqlite::Connection db(file.string(), rawReadWrite, "raw");
            // Replacing is needed because each round after the first finds the row of the round
            // before. Binding as a blob lets the invalid byte through unchanged.
            sqlite::Statement insert(db, "INSERT OR REPLACE INTO state (key, value) VALUES ('layout', ?)");
            insert.bindBlob(1, raw);
            insert.run();
        }
        EXPECT_FALSE(store.load()) << raw;
        EXPECT_FALSE(store.layout()) << raw;
    }
}

TEST(CatalogStore, PeekReadsAtLeastOneEntry) {
    test::TempDir dir;
    CatalogStore store(dir / "c.sqlite", false);
    // No layout was set in this test, and peek works all the same: it reads entries alone and
    // doesn't need a catalog to exist.
    EXPECT_TRUE(store.peek(20).empty());
    for (int n = 0; n < 30; ++n) store.put(entry(n, 2));
    // The argument counts entries while the result lists file paths. Zero and negative counts are
    // raised to one entry, which has two files here; a count of 20 gives 40 paths.
    EXPECT_EQ(store.peek(0).size(), 2u);
    EXPECT_EQ(store.peek(-5).size(), 2u);
    auto paths = store.peek(20);
    EXPECT_EQ(paths.size(), 40u);
    EXPECT_EQ(paths[0], "2024/06 June/asset-00000-0.HEIC");
    EXPECT_EQ(paths[1], "2024/06 June/asset-00000-1.HEIC");
}

TEST(CatalogStore, ReadOnlyStores) {
    test::TempDir dir;
    // A read-only open never creates the file, so a missing one is an error straight away. The
    // message names the file without its folder.
    EXPECT_EQ(test::storeText([&] { CatalogStore(dir / "missing.sqlite", true); }), "can't read missing.sqlite");
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.sqlite"));

    auto bare = dir / "bare.sqlite";
    { sqlite::Connection db(bare.string(), rawReadWrite, "raw"); db.execute("CREATE TABLE other (x)"); }
    // Opening a valid database without the catalog's tables succeeds. The failure comes with the
    // first read, and names the table that read needed: state for load, entries for peek.
    CatalogStore bareStore(bare, true);
    EXPECT_EQ(test::storeText([&] { bareStore.load(); }), "no such table: state");
    EXPECT_EQ(test::storeText([&] { bareStore.peek(20); }), "no such table: entries");

    auto file = dir / "c.sqlite";
    { CatalogStore writer(file, false); writer.setLayout(LayoutKind::byDate); writer.put(entry(3)); }
    CatalogStore reader(file, true);
    auto loaded = reader.load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->entries.size(), 1u);
    // The store object opens normally and reads well; it is the write that SQLite refuses, and its
    // own message is passed on.
    EXPECT_EQ(test::storeText([&] { reader.put(entry(4)); }), "attempt to write a readonly database");
    EXPECT_EQ(test::storeText([&] { reader.reset(); }), "attempt to write a readonly database");
}

TEST(CatalogStore, ReadWriteOpenOfSomethingThatIsNotADatabaseFails) {
    test::TempDir dir;
    // Large enough to hold a full header, so the open fails because the content isn't a database
    // and not because the file is too short.
    writeBytes(dir / "junk.sqlite", std::string(8192, 'x'));
    EXPECT_EQ(test::storeText([&] { CatalogStore(dir / "junk.sqlite", false); }), "file is not a database");
    // A folder can't be opened as a file at all, which gives a different message from junk
    // content.
    std::filesystem::create_directories(dir / "folder.sqlite");
    EXPECT_EQ(test::storeText([&] { CatalogStore(dir / "folder.sqlite", false); }), "can't open folder.sqlite");
}

TEST(CatalogStore, StoredJsonThatDoesNotDecodeIsAnError) {
    test::TempDir dir;
    auto file = dir / "c.sqlite";
    CatalogStore store(file, false);
    store.setLayout(LayoutKind::byDate);
    {
        sqlite::Connection db(file.string(), rawReadWrite, "raw");
        // Valid JSON that lacks required members. It has to surface as a decoding error, since an
        // entry silently skipped would look like an asset that was never backed up.
        db.execute(R"(INSERT INTO entries (id, json) VALUES ('x', '{"asset":{}}'))");
        db.execute(R"(INSERT INTO state (key, value) VALUES ('carry', '{"files":1}'))");
    }
    EXPECT_THROW(store.load(), larkspur::DecodingError);
    EXPECT_THROW(store.peek(1), larkspur::DecodingError);
    EXPECT_THROW(store.carry(), larkspur::DecodingError);
}

TEST(CatalogStore, SnapshotOpensOnItsOwn) {
    test::TempDir dir;
    CatalogStore store(dir / "live/c.sqlite", false);
    store.setLayout(LayoutKind::yearThenAlbum);
    store.setRecent({"asset-00001"});
    for (int n = 0; n < 500; ++n) store.put(entry(n));
    // The live file is in write-ahead-log mode, with the latest rows still in its log.
    ASSERT_TRUE(std::filesystem::exists(dir / "live/c.sqlite-wal"));
    auto image = store.snapshot();
    ASSERT_GE(image.size(), 100u);
    // The explicit length of 16 makes the closing zero byte part of the comparison; without it the
    // literal would end before that byte.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data()), 16), std::string("SQLite format 3\0", 16));
    // Bytes 18 and 19 of an SQLite header are the write and read format versions: 2 means
    // write-ahead log, 1 the older rollback journal. The live file is in log mode, so the snapshot
    // has to set both to 1 for the copy to open on its own, with no log file appearing beside it.
    EXPECT_EQ(image[18], std::byte{1});
    EXPECT_EQ(image[19], std::byte{1});

    auto copy = dir / "drive/Backup info/catalog.sqlite";
    std::filesystem::create_directories(copy.parent_path());
    writeBytes(copy, std::string(reinterpret_cast<const char*>(image.data()), image.size()));
    CatalogStore fromCopy(copy, true);
    EXPECT_EQ(fromCopy.load(), store.load());
    EXPECT_EQ(fromCopy.recent(), (std::vector<std::string>{"asset-00001"}));
    EXPECT_FALSE(std::filesystem::exists(dir / "drive/Backup info/catalog.sqlite-wal"));
}

std::string streamed(CatalogStore& store) {
    std::string bytes;
    store.streamSnapshot([&](ByteView piece) {
        // One mebibyte, 1,048,576 bytes, is the most a piece may hold. The pieces are joined in
        // the order they arrive, with nothing added between them.
        EXPECT_LE(piece.size(), size_t{1} << 20);
        bytes += asText(piece);
    });
    return bytes;
}

std::string imageText(const std::vector<std::byte>& image) {
    return std::string(reinterpret_cast<const char*>(image.data()), image.size());
}

// The copy in pieces is the snapshot byte for byte, whether it is read from the database file
// after a checkpoint or, while another connection still reads an older state and the
// checkpoint cannot finish, taken from SQLite's own image.
TEST(CatalogStore, StreamedSnapshotIsTheSnapshotInPieces) {
    test::TempDir dir;
    const auto file = dir / "live/c.sqlite";
    CatalogStore store(file, false);
    store.setLayout(LayoutKind::yearThenAlbum);
    // Enough rows to push the image past one mebibyte, which the assertion below confirms; a
    // smaller image could arrive in a single piece and leave the joining untested.
    for (int n = 0; n < 6000; ++n) store.put(entry(n));
    store.putOwn({{"Backup info/manifest.csv", std::string(64, 'a')}});

    const std::string fromFile = streamed(store);
    ASSERT_GT(fromFile.size(), size_t{1} << 20);
    EXPECT_EQ(fromFile, imageText(store.snapshot()));

    sqlite::Connection reader(file.string(), SQLITE_OPEN_READONLY, "can't read");
    // A plain BEGIN doesn't fix a state yet; the first step of the SELECT does. The transaction
    // then stays open to the end of the test, so this reader remains on the 6000 rows while the
    // store adds 100 more.
    reader.execute("BEGIN");
    sqlite::Statement count(reader, "SELECT count(*) FROM entries");
    ASSERT_TRUE(count.step());
    for (int n = 6000; n < 6100; ++n) store.put(entry(n));
    const std::string whileRead = streamed(store);
    EXPECT_EQ(whileRead, imageText(store.snapshot()));
    // The added rows must be in the copy even though they could not all be folded into the
    // database file, so it has to differ from the earlier one.
    EXPECT_NE(whileRead, fromFile);
    EXPECT_EQ(whileRead[18], '\x01');
    EXPECT_EQ(whileRead[19], '\x01');
}

// The record of the catalog's own copy lives beside the database: the copy leaves it out,
// so that neither a new hash for the copy nor values stored again as they stood change a
// byte of it.
TEST(CatalogStore, TheCopyLeavesOutItsOwnRecordAndValuesStoredAgainChangeNoByte) {
    test::TempDir dir;
    const auto file = dir / "live/c.sqlite";
    const std::string copyPath = "Backup info/catalog.sqlite";
    const std::string manifest = "Backup info/manifest.csv";
    const std::map<std::string, CatalogAlbum> albums{{"L1", CatalogAlbum{.folder = "2024/Paris"}}};
    std::string image;
    {
        CatalogStore store(file, false);
        store.setLayout(LayoutKind::yearThenAlbum);
        for (int n = 0; n < 3000; ++n) store.put(entry(n));
        store.putAlbums(albums);
        store.setRecent({"asset-00001"});
        store.putOwn({{manifest, std::string(64, 'a')}, {copyPath, std::string(64, 'b')}});
        EXPECT_EQ(store.load()->own, (std::map<std::string, std::string>{{manifest, std::string(64, 'a')},
                                                                          {copyPath, std::string(64, 'b')}}));
        image = streamed(store);

        // Only the hash recorded for the copy itself changes here, from b to c. The calls after it
        // store values equal to those already there, or delete a carry that was never set, and the
        // streamed bytes must stay the same.
        store.putOwn({{manifest, std::string(64, 'a')}, {copyPath, std::string(64, 'c')}});
        store.setLayout(LayoutKind::yearThenAlbum);
        store.putAlbums(albums);
        store.setRecent({"asset-00001"});
        store.setCarry(std::nullopt);
        EXPECT_EQ(streamed(store), image);
        store.setRecent({"asset-00002"});  // and a change does change it
        EXPECT_NE(streamed(store), image);
        store.setRecent({"asset-00001"});
    }
    // A store opened afterwards finds the new hash, so the record was saved to disk although the
    // copy leaves it out.
    EXPECT_EQ(CatalogStore(file, false).load()->own->at(copyPath), std::string(64, 'c'));
    CatalogStore readOnly(file, true);
    // The record lives outside the database, so SQLite's own read-only check wouldn't cover it.
    // The store has to refuse the write itself, and the old hash must remain.
    EXPECT_THROW(readOnly.putOwn({{copyPath, std::string(64, 'f')}}), StoreError);
    EXPECT_EQ(readOnly.load()->own->at(copyPath), std::string(64, 'c'));

    const auto copy = dir / "drive/Backup info/catalog.sqlite";
    std::filesystem::create_directories(copy.parent_path());
    writeBytes(copy, image);
    // Seen through the copy, the own map has the manifest alone: the image holds no record of
    // itself.
    EXPECT_EQ(CatalogStore(copy, true).load()->own,
              (std::map<std::string, std::string>{{manifest, std::string(64, 'a')}}));
}

// A store written before the copy's record moved out of the database keeps the record it
// holds there until the own map is stored again.
TEST(CatalogStore, AnOwnMapThatStillHoldsTheCopysRecordKeepsIt) {
    test::TempDir dir;
    const auto file = dir / "c.sqlite";
    // Written as raw JSON because putOwn would split the map and keep the copy's record out of the
    // database; this puts both records in the one stored value.
    const std::string own = R"({"Backup info/catalog.sqlite":")" + std::string(64, 'd') +
                            R"(","Backup info/manifest.csv":")" + std::string(64, 'e') + R"("})";
    {
        CatalogStore store(file, false);
        store.setLayout(LayoutKind::byDate);
        sqlite::Connection db(file.string(), rawReadWrite, "can't open");
        sqlite::Statement insert(db, "INSERT INTO state (key, value) VALUES ('own', ?)");
        insert.bindBlob(1, own);
        insert.run();
    }
    CatalogStore store(file, false);
    const auto stored = store.load()->own;
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), 2u);
    // Storing the loaded map again moves the copy's record out of the database. The store still
    // reads back both records, while the streamed copy now holds just the manifest.
    store.putOwn(*stored);
    EXPECT_EQ(store.load()->own, stored);
    const auto copy = dir / "copy.sqlite";
    writeBytes(copy, streamed(store));
    EXPECT_EQ(CatalogStore(copy, true).load()->own,
              (std::map<std::string, std::string>{{"Backup info/manifest.csv", std::string(64, 'e')}}));
}

// Finds the database page that holds `marker` and breaks its b-tree header.
void damagePageHolding(const std::filesystem::path& file, std::string_view marker) {
    // Works on the database file alone, so the stores and connections that wrote it must be closed
    // first; otherwise the marker might still be in the log. The assertions leave only this helper
    // when they fail, not the test that called it.
    std::string bytes = fileBytes(file);
    size_t at = bytes.find(marker);
    ASSERT_NE(at, std::string::npos) << marker;
    // The page size is stored in bytes 16 and 17 with the high byte first: 0x10 and 0x00 give
    // 4096. A marker found at offset 10000 is then on page 2, whose first byte is at 8192.
    size_t pageSize = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
    size_t page = at / pageSize;
    // The first page starts with the file header instead of a b-tree header, so clearing its first
    // byte would break the whole database rather than one table's page.
    ASSERT_GT(page, 0u);  // not the schema page
    bytes[page * pageSize] = '\x00';  // no b-tree page has type 0
    writeBytes(file, bytes);
}

TEST(CatalogStore, ADamagedEntriesPageIsAnErrorNotAShortCatalog) {
    test::TempDir dir;
    auto file = dir / "c.sqlite";
    {
        CatalogStore store(file, false);
        store.setLayout(LayoutKind::byDate);
        for (int n = 0; n < 2000; ++n) store.put(entry(n));
    }
    // The marker is a piece of the entry's JSON as stored, without spaces, and picks out a page
    // well inside the table.
    damagePageHolding(file, "\"base\":\"base-01500\"");
    CatalogStore store(file, false);
    EXPECT_EQ(store.layout(), LayoutKind::byDate);  // the state table is whole
    // Ending the scan at the damaged page would give a catalog that looks whole but lacks entries,
    // so the load has to fail instead.
    EXPECT_EQ(test::storeText([&] { store.load(); }), "database disk image is malformed");
    CatalogStore reader(file, true);
    EXPECT_EQ(test::storeText([&] { reader.load(); }), "database disk image is malformed");
}

// Rows are decoded in parallel chunks; the error is still the first failing row's, and a
// row that does not decode before a damaged page is the error rather than the page.
TEST(CatalogStore, TheFirstRowThatDoesNotDecodeIsTheError) {
    const std::string missingMember = R"({"asset":{}})";
    const std::string notJson = "not json";
    std::string expected;
    // Decodes the same text directly to learn the expected message, so the test doesn't depend on
    // its wording. The assertion below catches the case where nothing was thrown.
    try {
        larkspur::json::decodeText<CatalogEntry>(missingMember);
    } catch (const larkspur::DecodingError& e) {
        expected = e.what();
    }
    ASSERT_FALSE(expected.empty());
    auto rawInsert = [](const std::filesystem::path& file, const std::string& id, const std::string& text) {
        sqlite::Connection db(file.string(), rawReadWrite, "raw");
        sqlite::Statement insert(db, "INSERT INTO entries (id, json) VALUES (?, ?)");
        insert.bindText(1, id);
        insert.bindBlob(2, text);
        insert.run();
    };

    test::TempDir dir;
    auto file = dir / "c.sqlite";
    {
        CatalogStore store(file, false);
        store.setLayout(LayoutKind::byDate);
        for (int n = 0; n < 1500; ++n) store.put(entry(n));
        // Lands in row 1501, and the second broken row in 2502, with good rows between to put them
        // far apart. They are broken in different ways, so the message shows which of the two the
        // load reported.
        rawInsert(file, "bad-1", missingMember);
        for (int n = 1500; n < 2500; ++n) store.put(entry(n));
        rawInsert(file, "bad-2", notJson);
        for (int n = 2500; n < 3000; ++n) store.put(entry(n));
        try {
            store.load();
            ADD_FAILURE() << "the load succeeded";
        } catch (const larkspur::DecodingError& e) {
            EXPECT_EQ(std::string(e.what()), expected);
        }
    }

    auto damaged = dir / "d.sqlite";
    {
        CatalogStore store(damaged, false);
        store.setLayout(LayoutKind::byDate);
        // Inserted first this time, so it comes before the page to be damaged, where entry 1500 is
        // row 1502. The load must report the row that doesn't decode, not the page.
        rawInsert(damaged, "bad-1", missingMember);
        for (int n = 0; n < 2000; ++n) store.put(entry(n));
    }
    damagePageHolding(damaged, "\"base\":\"base-01500\"");
    CatalogStore store(damaged, false);
    EXPECT_THROW(store.load(), larkspur::DecodingError);
}

// A large catalog is read in many ranges of rows at once; what it loads, and which
// failure it reports, are still those of one plain scan of the table in row order.
TEST(CatalogStore, ALargeCatalogLoadsAsOneScanInRowOrder) {
    const std::string missingMember = R"({"asset":{}})";
    auto rawInsert = [](const std::filesystem::path& file, int64_t rowid, const std::string& id,
                        const std::string& text) {
        sqlite::Connection db(file.string(), rawReadWrite, "raw");
        // Sets the rowid explicitly, which the store's own writes don't, so that tests can choose
        // where in the scan a row falls.
        sqlite::Statement insert(db, "INSERT OR REPLACE INTO entries (rowid, id, json) VALUES (?, ?, ?)");
        insert.bindInt(1, rowid);
        insert.bindText(2, id);
        insert.bindBlob(3, text);
        insert.run();
    };
    auto text = [](const CatalogEntry& e) { return larkspur::json::dump(larkspur::json::encode(e)); };
    // The rows as the store writes them, in one transaction to be quick.
    auto fill = [&](const std::filesystem::path& file, int rows) {
        // A temporary store creates the tables and the layout, and is closed again at the end of
        // this statement, before the raw connection begins.
        CatalogStore(file, false).setLayout(LayoutKind::byDate);
        sqlite::Connection db(file.string(), rawReadWrite, "raw");
        db.execute("BEGIN");
        // Rows get rowids from 1 upward, so entry n is in row n + 1.
        for (int n = 0; n < rows; ++n) {
            sqlite::Statement insert(db, "INSERT INTO entries (id, json) VALUES (?, ?)");
            insert.bindText(1, entry(n, 1).asset.id);
            insert.bindBlob(2, text(entry(n, 1)));
            insert.run();
        }
        db.execute("COMMIT");
    };
    test::TempDir dir;

    // Rows far apart, at both ends of the rowids, one asset id twice: the later row wins.
    auto sparse = dir / "sparse.sqlite";
    fill(sparse, 20000);
    CatalogEntry earlier = entry(3, 1);
    earlier.base = "earlier";
    CatalogEntry later = entry(3, 1);
    later.base = "later";
    // The lowest and highest 64-bit rowids: splitting the whole span into ranges must neither
    // overflow nor miss a row at either end. The id column says "lowest" while the JSON holds
    // asset-30000, and the catalog goes by the id in the JSON.
    rawInsert(sparse, std::numeric_limits<int64_t>::min(), "lowest", text(entry(30000)));
    rawInsert(sparse, 1'000'000'000'000, "earlier", text(earlier));
    rawInsert(sparse, std::numeric_limits<int64_t>::max(), "later", text(later));
    auto loaded = CatalogStore(sparse, true).load();
    ASSERT_TRUE(loaded);
    // 20000 filled rows plus asset-30000. The two other added rows both hold asset-00003, already
    // in row 4, so they add no entry; of the three, the one with the highest rowid is kept.
    EXPECT_EQ(loaded->entries.size(), 20001u);
    EXPECT_EQ(loaded->entries.at("asset-00003").base, "later");
    EXPECT_EQ(loaded->entries.at("asset-19999"), entry(19999, 1));
    EXPECT_EQ(loaded->entries.at("asset-30000"), entry(30000));

    // The first failing row is the error: a row that does not decode before a damaged page
    // far on, and the damaged page when no row before it fails.
    auto bad = dir / "bad.sqlite";
    fill(bad, 20000);
    rawInsert(bad, 2500, "bad", missingMember);  // replaces the row with that rowid
    // Entry 18000 is in row 18001, far past the broken row 2500, so the ranges reading them may
    // finish in either order. The error must not depend on which does.
    damagePageHolding(bad, "\"base\":\"base-18000\"");
    EXPECT_THROW(CatalogStore(bad, true).load(), larkspur::DecodingError);
    auto damaged = dir / "damaged.sqlite";
    fill(damaged, 20000);
    damagePageHolding(damaged, "\"base\":\"base-18000\"");
    // The same damage without a broken row before it, so now the page itself is the first failure.
    EXPECT_EQ(test::storeText([&] { CatalogStore(damaged, true).load(); }), "database disk image is malformed");
}

TEST(CatalogStore, ADamagedStatePageIsAnErrorNotAMissingCatalog) {
    test::TempDir dir;
    auto file = dir / "c.sqlite";
    {
        CatalogStore store(file, false);
        store.setLayout(LayoutKind::yearThenAlbum);
        store.setRecent({"asset-00001"});
        store.put(entry(1));
    }
    // The layout's own text serves as the marker, since it is stored as it stands in the state
    // table.
    damagePageHolding(file, "yearThenAlbum");
    CatalogStore store(file, true);
    // Each of these reads can properly come back empty when nothing is stored, so an unreadable
    // page must be told apart from that by an error.
    for (auto read : std::vector<std::function<void()>>{[&] { store.load(); }, [&] { store.layout(); },
                                                        [&] { store.recent(); }})
        EXPECT_EQ(test::storeText(read), "database disk image is malformed");
}

}  // namespace

namespace {

TEST(CatalogStore, OnlyTheCatalogsOwnTwoTablesCountAsACatalogToTrust) {
    test::TempDir dir;
    auto file = dir / "c.sqlite";
    { CatalogStore writer(file, false); writer.setLayout(LayoutKind::byDate); writer.put(entry(1)); }
    EXPECT_TRUE(CatalogStore(file, true).holdsOnlyCatalog());

    // One of each kind of schema object a database can hold beyond the two tables. The trigger,
    // for one, would empty the state table as soon as an entry was inserted.
    const char* additions[] = {
        "CREATE TRIGGER t AFTER INSERT ON entries BEGIN DELETE FROM state; END",
        "CREATE VIEW v AS SELECT * FROM entries",
        "CREATE INDEX i ON entries (json)",
        "CREATE TABLE other (x)",
    };
    for (const char* addition : additions) {
        auto crafted = dir / "crafted.sqlite";
        // Starts from the good file again in each round, so every addition is judged by itself and
        // not together with the earlier ones.
        std::filesystem::copy_file(file, crafted, std::filesystem::copy_options::overwrite_existing);
        { sqlite::Connection db(crafted.string(), rawReadWrite, "raw"); db.execute(addition); }
        EXPECT_FALSE(CatalogStore(crafted, true).holdsOnlyCatalog()) << addition;
    }

    // Built from scratch with the right table and column names but a computed default on the json
    // column. Matching names are not enough: the tables' definitions have to agree as well.
    auto reshaped = dir / "reshaped.sqlite";
    {
        sqlite::Connection db(reshaped.string(), rawReadWrite, "raw");
        db.execute("CREATE TABLE entries (id TEXT PRIMARY KEY, json BLOB NOT NULL DEFAULT (random())); "
                   "CREATE TABLE state (key TEXT PRIMARY KEY, value BLOB NOT NULL)");
    }
    EXPECT_FALSE(CatalogStore(reshaped, true).holdsOnlyCatalog());
}

}  // namespace
