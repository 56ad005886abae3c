/*
 * Checks how files from a source folder get their paths on the drive, and the small helpers around
 * that. A file with a live catalog entry keeps its path; new files are made safe, fitted to the
 * name limit and numbered in sorted order where names clash. The result is compared both as a map
 * and in the order it is walked. The remaining tests cover grouping files by item, the ledger of
 * pulled paths and the stop flag shared between threads.
 */
#include "OrreryCore/files/FilesBackup.h"

#include "OrreryCore/files/FilesStop.h"
#include "OrreryCore/files/SourceNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace orrery {
namespace {

using Entries = std::vector<std::pair<std::string, FilesCatalog::Entry>>;

// Size, date and hash are fixed fillers; the path tests depend on the source, the source path and
// the gone flag.
FilesCatalog::Entry live(const std::string& source, const std::string& sourcePath) {
    return {.source = source, .sourcePath = sourcePath, .size = 1, .modified = larkspur::Date{1}, .sha256 = "ab"};
}

// Differs from a live entry in the flag alone, so a different result in a test comes from that
// flag.
FilesCatalog::Entry gone(const std::string& source, const std::string& sourcePath) {
    FilesCatalog::Entry e = live(source, sourcePath);
    e.gone = true;
    return e;
}

// The key is the path on the drive, while the entry holds the path within its source. With
// emplace, a repeated key would keep its first entry.
FilesCatalog catalogOf(const Entries& entries) {
    FilesCatalog catalog;
    for (const auto& [key, entry] : entries) catalog.entries.emplace(key, entry);
    return catalog;
}

using PathMap = std::unordered_map<std::string, std::string>;

// Drops the order of the result, so the tables can list their expectations in any order.
PathMap mapOf(const FilesBackup::DrivePaths& drivePaths) {
    PathMap out;
    for (const auto& [path, drivePath] : drivePaths) out.emplace(path, drivePath);
    return out;
}

// The catalog is what earlier runs left on the drive; the paths are those of the present listing,
// relative to the source.
struct PathsCase {
    std::string what;
    Entries catalog;
    std::vector<std::string> paths;
    PathMap expected;
};

// The clash test ignores case, and new paths take their turn in byte order, where capitals come
// first: "Notes.txt" keeps its name and "notes.txt" becomes "notes (2).txt", whatever the listing
// order. The number goes before the last extension, as in "archive.tar (2).gz".
TEST(FilesBackupDrivePaths, Cases) {
    // The same visible name in two encodings: one composed character, or a plain e followed by a
    // combining accent.
    const std::string cafeNfc = "Caf\xC3\xA9.txt";
    const std::string cafeNfd = "Cafe\xCC\x81.txt";
    // Keys already in the catalog hold their names even when the entry is gone or belongs to
    // another source. "desktop/B.txt" from Documents thus pushes "b.txt" to "b (2).txt", while
    // "Documents/a.txt" lies in another folder and leaves "a.txt" alone. Reusing a gone entry's
    // name would put new content where the old copy is recorded.
    const PathsCase cases[] = {
        {"upper case sorts first and keeps the plain name",
         {},
         {"Notes.txt", "notes.txt"},
         {{"Notes.txt", "Desktop/Notes.txt"}, {"notes.txt", "Desktop/notes (2).txt"}}},
        {"three spellings number in sorted order",
         {},
         {"notes.txt", "Notes.txt", "NOTES.TXT"},
         {{"NOTES.TXT", "Desktop/NOTES.TXT"}, {"Notes.txt", "Desktop/Notes (2).txt"}, {"notes.txt", "Desktop/notes (3).txt"}}},
        {"a name without extension and one with two dots",
         {{"Desktop/readme", live("Desktop", "other/readme")}, {"Desktop/Archive.TAR.GZ", live("Desktop", "x")}},
         {"README", "archive.tar.gz"},
         {{"README", "Desktop/README (2)"}, {"archive.tar.gz", "Desktop/archive.tar (2).gz"}}},
        {"a live entry keeps its path while a new path that sorts first takes the number",
         {{"Desktop/notes.txt", live("Desktop", "notes.txt")}},
         {"notes.txt", "Notes.txt"},
         {{"notes.txt", "Desktop/notes.txt"}, {"Notes.txt", "Desktop/Notes (2).txt"}}},
        {"a deleted and re-made file is numbered while its gone entry holds the plain name",
         {{"Desktop/a.txt", gone("Desktop", "a.txt")}},
         {"a.txt"},
         {{"a.txt", "Desktop/a (2).txt"}}},
        {"keys of every source are taken; another source's live paths are not known here",
         {{"Documents/a.txt", live("Documents", "a.txt")}, {"desktop/B.txt", live("Documents", "z")}},
         {"a.txt", "b.txt"},
         {{"a.txt", "Desktop/a.txt"}, {"b.txt", "Desktop/b (2).txt"}}},
        {"unsafe characters become _ and the clash test runs on the safe form",
         {},
         {"dir:x/a?b.txt", "dir_x/a_b.txt", "con/.hidden"},
         {{"con/.hidden", "Desktop/con_/_hidden"},
          {"dir:x/a?b.txt", "Desktop/dir_x/a_b.txt"},
          {"dir_x/a_b.txt", "Desktop/dir_x/a_b (2).txt"}}},
        {"only the last component gets a number; empty components are dropped",
         {},
         {"A/b.txt", "a/B.txt", "x//y/"},
         {{"A/b.txt", "Desktop/A/b.txt"}, {"a/B.txt", "Desktop/a/B (2).txt"}, {"x//y/", "Desktop/x/y"}}},
        {"a decomposed spelling finds the entry of its composed form",
         {{"Desktop/" + cafeNfc, live("Desktop", cafeNfc)}},
         {cafeNfd},
         {{cafeNfd, "Desktop/" + cafeNfc}}},
        {"two spellings of one name share one drive path",
         {},
         {cafeNfd, cafeNfc},
         {{cafeNfd, "Desktop/" + cafeNfc}, {cafeNfc, "Desktop/" + cafeNfc}}},
    };
    for (const PathsCase& c : cases)
        EXPECT_EQ(mapOf(FilesBackup::drivePaths(c.paths, "Desktop", catalogOf(c.catalog))), c.expected) << c.what;
}

TEST(FilesBackupDrivePaths, NumberedNamesStayWithinOneNamesBytes) {
    // With ".TXT" the name has 254 bytes and fits. Adding " (2)" to the other would make 258, so
    // the base is cut to 247: 247 + 4 + 4 = 255.
    const std::string longBase(250, 'a');
    const auto paths = FilesBackup::drivePaths({longBase + ".txt", longBase + ".TXT"}, "Desktop", {});
    EXPECT_EQ(paths.at(longBase + ".TXT"), "Desktop/" + longBase + ".TXT");
    const std::string numbered(paths.at(longBase + ".txt"));
    EXPECT_EQ(numbered, "Desktop/" + std::string(247, 'a') + " (2).txt");
}

// Made safe, a name can outgrow what the drive takes (bytes that are not UTF-8 become
// three-byte U+FFFD, a reserved stem gains "_", composition can lengthen): every component
// is fitted to the drive's limit by whole characters, keeping the extension (cut to a
// quarter of the limit when longer), and numbered names stay within it.
TEST(FilesBackupDrivePaths, EveryNameIsFittedToTheDrivesLimit) {
    // The UTF-8 bytes of U+FFFD, three for each character.
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        const char* what;
        std::vector<std::string> paths;
        PathMap expected;
    };
    const std::string notUtf8 = SourceNames::spelled("ab\xFF\xFF\xFF\xFF.txt");
    // With a limit of 16, "ab", three U+FFFD and ".txt" make 2 + 9 + 4 = 15 bytes; a fourth would
    // make 18. The long extension is cut to 16 / 4 = 4 letters. The last two names differ just in
    // a letter that the cut removes, so they clash afterwards, and the second gives up four more
    // letters for its number: 8 + 4 + 4 = 16.
    const std::vector<Case> cases = {
        {"grown by U+FFFD", {notUtf8}, {{notUtf8, "D/ab" + fffd + fffd + fffd + ".txt"}}},
        {"a long extension", {"a.abcdefghijklmnop"}, {{"a.abcdefghijklmnop", "D/a.abcd"}}},
        {"a long folder", {"abcdefghijklmnopqrst/x"}, {{"abcdefghijklmnopqrst/x", "D/abcdefghijklmnop/x"}}},
        {"cut alike",
         {"abcdefghijklmnopq.txt", "abcdefghijklmnopr.txt"},
         {{"abcdefghijklmnopq.txt", "D/abcdefghijkl.txt"}, {"abcdefghijklmnopr.txt", "D/abcdefgh (2).txt"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(mapOf(FilesBackup::drivePaths(c.paths, "D", {}, 16)), c.expected) << c.what;
}

TEST(FilesBackupDrivePaths, ManySpellingsOfOneNameNumberInSortedOrder) {
    // More clashing paths than are made ahead of their turn, with a live entry among them.
    std::vector<std::string> paths;
    // Each of the four bits puts one letter in upper case, which gives 16 spellings from "note" to
    // "NOTE".
    for (int bits = 0; bits < 16; ++bits) {
        std::string name = "note";
        for (int i = 0; i < 4; ++i)
            if (bits & (1 << i)) name[i] = static_cast<char>(name[i] - 'a' + 'A');
        paths.push_back("f/" + name + ".txt");
    }
    // The live entry has a number that its source path does not explain, so it must be kept as
    // found and its number skipped for the others.
    const FilesCatalog catalog = catalogOf({{"Desktop/f/NOTE (3).txt", live("Desktop", "f/nOtE.txt")}});
    std::vector<std::string> fresh;
    for (const std::string& path : paths)
        if (path != "f/nOtE.txt") fresh.push_back(path);
    // Numbers are handed out in byte order, so the expectation has to be built in that order too.
    std::ranges::sort(fresh);
    PathMap expected{{"f/nOtE.txt", "Desktop/f/NOTE (3).txt"}};
    int n = 0;
    for (const std::string& path : fresh) {
        // The sequence is 1, 2, 4, 5 and so on, so the 15 new paths end at 16. "NOTE" keeps the
        // plain name, "NOTe" gets 2 and "NOtE" gets 4.
        n += n == 2 ? 2 : 1;  // " (3)" is the live entry's
        // Skips "f/" and takes the four letters of the name.
        expected.emplace(path, "Desktop/f/" + path.substr(2, 4) + (n == 1 ? "" : " (" + std::to_string(n) + ")") + ".txt");
    }
    EXPECT_EQ(mapOf(FilesBackup::drivePaths(paths, "Desktop", catalog)), expected);
}

TEST(FilesBackupDrivePaths, LooksUpEachPathByItsBytesAsGivenAndKeepsTheGivenOrder) {
    // Paths that are their drive path's tail share its text; the others (numbered, made
    // safe, decomposed, with empty components) are kept apart.
    const std::string cafeNfd = "Cafe\xCC\x81.txt";
    const std::vector<std::string> paths = {"b/Notes.txt", "b/notes.txt", "a?b", cafeNfd, "x//y/", "plain"};
    // This entry's drive path does not end in its source path "plain", so the result has to keep
    // the two texts apart.
    const FilesCatalog catalog = catalogOf({{"Desktop/kept/here.txt", live("Desktop", "plain")}});
    const auto drivePaths = FilesBackup::drivePaths(paths, "Desktop", catalog);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"b/Notes.txt", "Desktop/b/Notes.txt"}, {"b/notes.txt", "Desktop/b/notes (2).txt"},
        {"a?b", "Desktop/a_b"},                 {cafeNfd, "Desktop/Caf\xC3\xA9.txt"},
        {"x//y/", "Desktop/x/y"},               {"plain", "Desktop/kept/here.txt"}};
    std::vector<std::pair<std::string, std::string>> walked;
    // The walk follows the order of the paths passed in, not the sorted order used for numbering.
    for (const auto& [path, drivePath] : drivePaths) walked.emplace_back(path, drivePath);
    EXPECT_EQ(walked, expected);
    for (const auto& [path, drivePath] : expected) EXPECT_EQ(drivePaths.at(path), drivePath) << path;
    // Lookup is by the exact bytes given: the composed spelling fails although the drive path is
    // composed, and "Notes.txt" fails although it is the tail of a given path.
    EXPECT_THROW(drivePaths.at("Caf\xC3\xA9.txt"), std::out_of_range);
    EXPECT_THROW(drivePaths.at("Notes.txt"), std::out_of_range);

    // Reversing the input changes neither the numbers nor equality, which looks at the pairs and
    // not at their order.
    const auto reordered = FilesBackup::drivePaths({paths.rbegin(), paths.rend()}, "Desktop", catalog);
    EXPECT_EQ(reordered, drivePaths);
    EXPECT_NE(FilesBackup::drivePaths({"b/Notes.txt"}, "Desktop", catalog), drivePaths);
}

// Items come out in byte order, capitals before small letters. Within an item the listing order
// stays: Index.xml before Data/1.bin, although "Data" sorts first and another file was listed
// between them.
TEST(FilesBackupFilesByItem, GroupsByItemInListingOrderAndSortsItems) {
    const SourceFile index{.path = "Report.pages/Index.xml", .item = "Report.pages", .size = 3};
    const SourceFile data{.path = "Report.pages/Data/1.bin", .item = "Report.pages", .size = 4};
    const SourceFile apple{.path = "apple.txt", .item = "apple.txt"};
    const SourceFile zebra{.path = "Zebra.txt", .item = "Zebra.txt"};
    const auto groups = FilesBackup::filesByItem({apple, index, zebra, data});
    std::vector<std::string> items;
    for (const auto& [item, files] : groups) items.push_back(item);
    EXPECT_EQ(items, (std::vector<std::string>{"Report.pages", "Zebra.txt", "apple.txt"}));
    EXPECT_EQ(groups.at("Report.pages"), (std::vector<SourceFile>{index, data}));
}

// The ledger maps a source name to its list of paths; before and after hold the whole map, so a
// change to another source's list would show.
struct RemoveCase {
    std::string what;
    std::map<std::string, std::vector<std::string>> before;
    std::string path;
    std::string source;
    std::map<std::string, std::vector<std::string>> after;
};

// Removing takes out each occurrence of the path from the one source named. A list that becomes
// empty loses its key, while a source or path that is not there changes nothing. The last case
// stores a decomposed name and removes it by its composed spelling.
TEST(PulledLedgerRemove, Cases) {
    const RemoveCase cases[] = {
        {"the last path removes the key", {{"iCloud Drive", {"a"}}, {"Desktop", {"a"}}}, "a", "iCloud Drive",
         {{"Desktop", {"a"}}}},
        {"a path listed twice goes twice, the others keep their order",
         {{"iCloud Drive", {"b", "a", "c", "a"}}}, "a", "iCloud Drive", {{"iCloud Drive", {"b", "c"}}}},
        {"a source without a list is unchanged", {{"Desktop", {"a"}}}, "a", "iCloud Drive", {{"Desktop", {"a"}}}},
        {"a path that is not listed changes nothing", {{"Desktop", {"a"}}}, "b", "Desktop", {{"Desktop", {"a"}}}},
        {"paths compare under canonical equivalence", {{"Desktop", {"Cafe\xCC\x81", "x"}}}, "Caf\xC3\xA9", "Desktop",
         {{"Desktop", {"x"}}}},
    };
    for (const RemoveCase& c : cases) {
        PulledLedger ledger{.pulled = c.before};
        ledger.remove(c.path, c.source);
        EXPECT_EQ(ledger.pulled, c.after) << c.what;
    }
}

// Appending does not look for duplicates, which is why removing has to take out repeated paths as
// well.
TEST(PulledLedgerAppend, MakesTheListAndAppendsAgain) {
    PulledLedger ledger;
    ledger.append("a", "Desktop");
    ledger.append("a", "Desktop");
    EXPECT_EQ(ledger.pulled, (std::map<std::string, std::vector<std::string>>{{"Desktop", {"a", "a"}}}));
}

TEST(FilesStop, StopsForEveryoneHoldingIt) {
    FilesStop stop;
    EXPECT_FALSE(stop.isStopped());
    // The join comes before the next check, so the result does not depend on timing: the stop made
    // on the other thread must be visible here.
    std::thread([&] { stop.stop(); }).join();
    EXPECT_TRUE(stop.isStopped());
}

}  // namespace
}  // namespace orrery
