// Runs over a damaged catalog database, and over a library of hostile names.
#include "reliability/tests/CrashHarness.h"

#include "LarkspurKit/Csv.h"
#include "OrreryCore/model/PathRules.h"
#include "drive-and-files/CatalogStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <set>

namespace orrery::reliability {
namespace {

void execute(const fs::path& database, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(result, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// A backup of the photos with its catalog; the run before the damage.
void backedUp(const Sandbox& box, const std::vector<LibraryPhoto>& photos) {
    makeLibrary(box.library(), photos);
    const Outcome first = box.run();
    ASSERT_TRUE(first.finished()) << first.report.dump() << first.errors;
}

std::map<std::string, std::string> contents(const Sandbox& box) {
    std::map<std::string, std::string> out;
    for (const std::string& file : box.files()) out[file] = sha256Of(box.backup() / file);
    return out;
}

TEST(DamageTest, AnUnreadableCatalogStopsTheRunAndLeavesTheDriveUntouched) {
    const auto photos = plainPhotos(40, 600);
    struct Case {
        std::string name;
        std::function<void(const Sandbox&)> damage;
        std::vector<std::string> args;
    };
    const std::vector<Case> cases{
        {"a file of garbage", [](const Sandbox& box) {
             fs::remove(fs::path(box.catalog().string() + "-wal"));
             fs::remove(fs::path(box.catalog().string() + "-shm"));
             test::writeFile(box.catalog(), std::string(8192, '\x5a'));
         }, {}},
        {"one corrupt row", [](const Sandbox& box) {
             execute(box.catalog(), "UPDATE entries SET json = X'7B226173736574223A' WHERE id = 'P7'");
         }, {}},
        {"an I/O error in the middle of loading", [](const Sandbox&) {}, {"--catalog-read-fault", "3"}},
        // One digit of a hash changed into what is no hexadecimal digit: the checksum list
        // would carry it, and every check of it would fail.
        {"a hash that is none", [](const Sandbox& box) {
             execute(box.catalog(),
                     "UPDATE entries SET json = CAST(substr(CAST(json AS TEXT), 1, instr(CAST(json AS TEXT), "
                     "'\"sha256\":\"') + 9) || 'g' || substr(CAST(json AS TEXT), instr(CAST(json AS TEXT), "
                     "'\"sha256\":\"') + 11) AS BLOB) WHERE id = 'P7'");
         }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox box;
        backedUp(box, photos);
        // New photos, so that a run that went on would write.
        makeLibrary(box.library(), plainPhotos(45, 600));
        c.damage(box);
        const auto before = contents(box);
        const Outcome outcome = box.run(c.args);
        EXPECT_TRUE(outcome.stopped("catalogDamaged")) << outcome.report.dump() << outcome.errors;
        EXPECT_EQ(contents(box), before);
    }
}

TEST(DamageTest, AnUnknownLayoutTextCountsAsNoCatalog) {
    const auto photos = plainPhotos(6);
    Sandbox box;
    backedUp(box, photos);
    execute(box.catalog(), "UPDATE state SET value = CAST('sideways' AS BLOB) WHERE key = 'layout'");
    const Outcome outcome = box.run();
    ASSERT_TRUE(outcome.finished()) << outcome.report.dump() << outcome.errors;
    EXPECT_TRUE(outcome.report["conflicts"].empty()) << outcome.report.dump();
    expectSoundBackup(box);
}

// Every hostile title and file name of the list, in one library.
std::pair<std::vector<LibraryPhoto>, std::vector<LibraryAlbum>> hostileLibrary() {
    std::string longTitle;
    while (longTitle.size() < 299) longTitle += "x";
    longTitle += "\xF0\x9F\x98\x80";  // an emoji (two UTF-16 units) across the 300th unit
    const std::vector<std::string> titles{"../x", "a/b", "CON", "Originals And Extras", ".hidden", "x.app", "Trip", "trip",
                                          "Caf\xC3\xA9", "Cafe\xCC\x81", longTitle, "..", "/"};
    const std::vector<std::string> names{"ctrl\x01\x1F.JPG", "line\nfeed.JPG", "back\\slash.JPG", "=SUM(A1).JPG", "+1.JPG",
                                         "-2.JPG", "@x.JPG", "ext.J\x07PG", "..", ".JPG", "../../escape.JPG", "a/b.JPG",
                                         "IMG_1.JPG", "img_1.jpg", "Caf\xC3\xA9.JPG", "Cafe\xCC\x81.JPG"};
    std::vector<LibraryPhoto> photos;
    int n = 0;
    for (const std::string& name : names) {
        ++n;
        photos.push_back(LibraryPhoto{.id = "H" + std::to_string(n),
                                      .resources = {LibraryResource{.filename = name, .bytes = "hostile " + std::to_string(n) + " " + name}}});
    }
    std::vector<LibraryAlbum> albums;
    int a = 0;
    for (const std::string& title : titles) {
        ++a;
        albums.push_back(LibraryAlbum{.id = "AL" + std::to_string(a), .title = title, .members = {"H" + std::to_string(1 + a % n)}});
        // Titles as folders too; not those with a twin by name key: an album folder and a
        // folder of albums of the same key in one year folder are not told apart (reported).
        if (title == "Trip" || title == "trip" || title.starts_with("Caf")) continue;
        albums.push_back(LibraryAlbum{.id = "ALF" + std::to_string(a), .title = "inside", .members = {"H" + std::to_string(1 + (a + 3) % n)},
                                      .parents = {title}});
    }
    return {photos, albums};
}

TEST(HostileNamesTest, EveryNameOnTheDriveIsSafeAndUniqueAndTheRecordVerifies) {
    const auto [photos, albums] = hostileLibrary();
    Sandbox box;
    makeLibrary(box.library(), photos, albums);
    const auto around = [&] {
        std::set<std::string> out;
        for (const auto& entry : fs::recursive_directory_iterator(box.root()))
            if (!entry.path().string().starts_with(box.backup().string())) out.insert(entry.path().string());
        return out;
    };
    const auto before = around();
    const Outcome outcome = box.run();
    ASSERT_TRUE(outcome.finished()) << outcome.report.dump() << outcome.errors;
    EXPECT_TRUE(outcome.report["conflicts"].empty()) << outcome.report.dump();

    // Nothing outside the backup folder but the catalog database, its lock file, its record of
    // the drive's copy and the child's output.
    std::set<std::string> after = around();
    for (const char* own : {"catalog.sqlite", "catalog.sqlite-wal", "catalog.sqlite-shm", "catalog.sqlite-lock",
                            "catalog.sqlite-own", "catalog.sqlite-placing", "child.out", "child.err"})
        after.erase((box.root() / own).string());
    std::set<std::string> expected = before;
    for (const char* own : {"child.out", "child.err"}) expected.erase((box.root() / own).string());
    EXPECT_EQ(after, expected);

    // Every name is safe, and unique by name key in its folder.
    std::map<std::string, std::map<std::string, std::string>> keysByFolder;
    for (const auto& entry : fs::recursive_directory_iterator(box.backup())) {
        const std::string name = entry.path().filename().string();
        const std::string folder = entry.path().parent_path().string();
        for (unsigned char c : name) EXPECT_FALSE(c < 0x20 || c == 0x7F) << "a control character in " << entry.path();
        EXPECT_EQ(name.find('\\'), std::string::npos) << entry.path();
        EXPECT_NE(name, "..");
        const auto [taken, added] = keysByFolder[folder].emplace(foldedName(name), name);
        EXPECT_TRUE(added) << "two names with one key in " << folder << ": " << name << " and " << taken->second;
        EXPECT_FALSE(fs::is_symlink(entry.path())) << entry.path();
    }
    EXPECT_EQ(box.storedCatalog().entries.size(), photos.size());
    expectSoundBackup(box, Copies::onePerAlbum);

    // The manifest's text cells never begin as a formula.
    const auto rows = larkspur::Csv::parse(test::readFile(box.backup() / "Backup info/manifest.csv"));
    ASSERT_GT(rows.size(), 1u);
    for (size_t r = 1; r < rows.size(); ++r)
        for (const std::string& cell : rows[r]) {
            if (cell.empty()) continue;
            const bool number = cell.find_first_not_of("-0123456789.") == std::string::npos;
            EXPECT_TRUE(number || std::string_view("=+-@\t\r").find(cell[0]) == std::string_view::npos) << "unguarded cell " << cell;
        }
}

}  // namespace
}  // namespace orrery::reliability
