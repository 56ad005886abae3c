// The photo-source self-test: its report over small libraries, the scripted library for the
// early stops, and the text form of a run report.
#include "tools/ContractCheck.h"

#include "LarkspurKit/Sha256.h"
#include "OrreryCore/model/Failures.h"
#include "drive-and-files/CatalogStore.h"
#include "platform/photos/LibraryFolder.h"
#include "testing/ScriptedLibrary.h"
#include "testing/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "LarkspurKit/Json.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace orrery {
namespace {

namespace fs = std::filesystem;
namespace ph = platform::photos;
using test::TempDir;
using test::writeFile;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

// The last line of a report that ends for want of access. It takes the place of the usual verdict,
// so no count of failures follows the FAIL line before it.
constexpr const char* accessOff = "contract: stopped: Photos access is off for this app";

// The root of the source tree, from the environment. Without the variable it is the current
// directory, so the fixture tests then have to be started from the root.
fs::path sourceDir() {
    const char* root = std::getenv("ORRERY_SOURCE_DIR");
    return fs::path(root ? root : ".");
}

// The fixture library's originals (see fixtures/README.md), copied as plain files.
void copyFixtures(const fs::path& to) {
    // Each test gets its own copy, which it may change freely. The folder has to exist before the
    // first copy_file, and it must not hold a file of the same name yet, since copy_file throws
    // rather than overwrite one.
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(sourceDir() / "fixtures" / "originals"))
        fs::copy_file(entry.path(), to / entry.path().filename());
}

std::shared_ptr<ph::LibraryFolder> fixtureLibrary() {
    return std::make_shared<ph::LibraryFolder>(sourceDir() / "fixtures" / "library");
}

// The hidden asset is one of the nine, not a tenth. These are assets, not files: a whole backup of
// them copies 13 files, as the expected lines further down show.
constexpr ContractCheck::Expected fixtureCounts{.assets = 9, .hidden = 1};

// A computer disk with room to download the fixture's photo only in the cloud, whatever
// the machine running the tests has free.
const ContractCheck::StartupFree roomy = [] { return std::optional<int64_t>(int64_t{1} << 50); };

// Assets named "A1" to "A<assets>", without any resources. A test that needs a file adds it to
// `resources` under the asset's identifier.
std::shared_ptr<ph::ScriptedLibrary> scripted(int assets) {
    auto library = std::make_shared<ph::ScriptedLibrary>();
    for (int i = 1; i <= assets; ++i) library->assets.push_back({.localIdentifier = "A" + std::to_string(i)});
    return library;
}

// The lines from the first that begins with `first` up to, not including, the first that
// begins with `end`.
std::vector<std::string> between(const std::vector<std::string>& lines, const std::string& first,
                                 const std::string& end) {
    // When no line begins with `first`, the result is empty. When none begins with `end`, it runs
    // to the last line, so a report that stopped early shows up as extra lines in the comparison.
    auto from = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(first); });
    auto to = std::find_if(from, lines.end(), [&](const std::string& l) { return l.starts_with(end); });
    return {from, to};
}

// --- the early stops ------------------------------------------------------------------

TEST(ContractCheck, AccessOtherThanAllowedGivesThreeLinesAndTriesNoBackup) {
    // The second value is the word the report prints in parentheses. It is not always the name of
    // the case: notDetermined is printed as "notAsked".
    const std::vector<std::pair<ph::AuthorizationStatus, std::string>> cases = {
        {ph::AuthorizationStatus::limited, "limited"},
        {ph::AuthorizationStatus::denied, "denied"},
        {ph::AuthorizationStatus::restricted, "restricted"},
        {ph::AuthorizationStatus::notDetermined, "notAsked"},
    };
    for (const auto& [status, name] : cases) {
        SCOPED_TRACE(name);
        TempDir dir;
        auto library = scripted(2);
        // The scripted library holds the status as a plain integer, hence the cast from the
        // enumeration.
        library->status = static_cast<int64_t>(status);
        const auto lines = ContractCheck::run(library, dir / "fixtures", dir / "work", {.assets = 2, .hidden = 0});
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_THAT(lines[0], StartsWith("Orrery contract check "));
        EXPECT_THAT(lines[0], HasSubstr(", user "));
        EXPECT_EQ(lines[1], "FAIL Photos access is allowed (" + name + ")");
        EXPECT_EQ(lines[2], accessOff);
        // The test never makes the work folder, so its absence shows that the check stopped before
        // creating anything.
        EXPECT_FALSE(fs::exists(dir / "work"));
    }
}

// A library whose tree of albums cannot be read: the snapshot fails. It may also gain an
// asset at that moment, as if the user imported one during the check.
class BrokenTree : public ph::ScriptedLibrary {
public:
    bool addOnFailure = false;

    std::vector<ph::Collection> fetchTopLevelUserCollections() override {
        // The asset is added before the throw, so the count taken after the failure finds 3 assets
        // where the one before found 2. The text of the error then appears in the report behind
        // "the check stopped: ".
        if (addOnFailure) assets.push_back({.localIdentifier = "NEW"});
        throw SourceError(SourceFailure::other("the album tree is unreadable"));
    }
};

TEST(ContractCheck, ASnapshotFailureGivesFiveLines) {
    // The counts before and after are compared even when the check has stopped. The stop alone
    // gives "contract: 1 failed"; an asset gained meanwhile makes the comparison fail as well,
    // which gives 2.
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed);
        TempDir dir;
        auto library = std::make_shared<BrokenTree>();
        library->assets = scripted(2)->assets;
        library->addOnFailure = changed;
        const auto lines = ContractCheck::run(library, dir / "fixtures", dir / "work", {.assets = 2, .hidden = 0});
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_THAT(lines[0], StartsWith("Orrery contract check "));
        EXPECT_EQ(lines[1], "PASS Photos access is allowed (allowed)");
        EXPECT_EQ(lines[2], "FAIL the check stopped: the album tree is unreadable");
        if (changed) {
            EXPECT_EQ(lines[3], "FAIL Photos holds 3 assets after, 2 before: nothing changed in Photos");
            EXPECT_EQ(lines[4], "contract: 2 failed");
        } else {
            EXPECT_EQ(lines[3], "PASS Photos holds 2 assets after, 2 before: nothing changed in Photos");
            EXPECT_EQ(lines[4], "contract: 1 failed");
        }
        EXPECT_FALSE(fs::exists(dir / "work"));
    }
}

TEST(ContractCheck, AWorkFolderThatCannotBeMadeStopsTheCheckAfterTheLibraryLines) {
    TempDir dir;
    // A folder cannot be made where a plain file stands, so the check gets through its library
    // lines and fails at its first step in the work folder.
    writeFile(dir / "work", "a file where the work folder should be");
    auto library = scripted(1);
    // One resource of type 1 is enough for "has an original" to pass, so the folder is left as the
    // only failure the verdict counts.
    library->resources["A1"] = {{.assetLocalIdentifier = "A1", .type = 1, .filename = "IMG_1.JPG", .dataSize = 3}};
    const auto lines = ContractCheck::run(library, dir / "fixtures", dir / "work", {.assets = 1, .hidden = 0});
    // ElementsAre pins the whole report, so a line added, dropped or moved anywhere in it breaks
    // this test. With no collections, the albums line ends right after its colon and space.
    EXPECT_THAT(lines, ElementsAre(StartsWith("Orrery contract check "), "PASS Photos access is allowed (allowed)",
                                   "PASS 1 assets, 1 expected",
                                   "PASS 0 hidden, 0 expected (the Hidden album lock must be off)", "albums: ",
                                   "  A1 subtypes 0: 1=IMG_1.JPG 3", "PASS A1 has an original",
                                   StartsWith("FAIL the check stopped: can't create the folder "),
                                   "PASS Photos holds 1 assets after, 1 before: nothing changed in Photos",
                                   "contract: 1 failed"));
    // The file in the way must survive: the check may fail on it, but not delete or replace it.
    EXPECT_TRUE(fs::is_regular_file(dir / "work"));
}

// --- what the library reports -----------------------------------------------------------

TEST(ContractCheck, ReportsTheLibraryAsThePhotoSourceSeesIt) {
    TempDir dir;
    // The first asset has subtypes 8, the Live Photo bit, and both a still (type 1) and a paired
    // video (type 9), so it passes both checks. The second has 9, which is 8 + 1: the bit is still
    // set among others, so a paired video is expected of it too. Its only resource is an edited
    // rendering of type 5, so it fails both. The nested folders F1 and F2 are there to give the
    // album path "Trips/2024/Rome".
    writeFile(dir / "library" / "library.json", R"({
      "assets": [
        {"id": "LIVE-PHOTO-ONE/L0/001", "subtypes": 8, "hidden": true,
         "resources": [{"type": 1, "filename": "IMG_1.HEIC", "size": 4, "file": "f/1.heic"},
                       {"type": 9, "filename": "IMG_1.MOV", "file": "f/1.mov"}]},
        {"id": "LIVE2", "subtypes": 9, "edited": true,
         "resources": [{"type": 5, "filename": "FullSizeRender.jpg", "size": 5, "file": "f/2.jpg"}]}
      ],
      "collections": [
        {"kind": "album", "id": "AL0", "title": "Loose", "members": []},
        {"kind": "folder", "id": "F1", "title": "Trips", "children": [
          {"kind": "folder", "id": "F2", "title": "2024", "children": [
            {"kind": "album", "id": "AL1", "title": "Rome", "members": ["LIVE-PHOTO-ONE/L0/001", "LIVE2"]}]}]}
      ]})");
    // The contents are as long as the sizes stated above, 4 bytes for "heic" and 5 for "edit!".
    // The video has no stated size, and the report then prints "size?" although the file is there
    // and could be measured.
    writeFile(dir / "library" / "f" / "1.heic", "heic");
    writeFile(dir / "library" / "f" / "1.mov", "mov");
    writeFile(dir / "library" / "f" / "2.jpg", "edit!");
    auto library = std::make_shared<ph::LibraryFolder>(dir / "library");

    // Three assets are expected where the library holds two: a wrong count is a FAIL line but does
    // not end the check, which still goes on to its first run.
    const auto lines = ContractCheck::run(library, dir / "fixtures", dir / "work", {.assets = 3, .hidden = 1});
    // An asset is shown by the first eight characters of its identifier: "LIVE-PHOTO-ONE/L0/001"
    // becomes "LIVE-PHO", while "LIVE2" is shorter and stays whole. The words "hidden" and
    // "edited" appear only for assets that are so marked.
    EXPECT_THAT(between(lines, "PASS Photos access", "first run: "),
                ElementsAre("PASS Photos access is allowed (allowed)", "FAIL 2 assets, 3 expected",
                            "PASS 1 hidden, 1 expected (the Hidden album lock must be off)",
                            "albums: Loose (0), Trips/2024/Rome (2)",
                            "  LIVE-PHO subtypes 8 hidden: 1=IMG_1.HEIC 4, 9=IMG_1.MOV size?",
                            "PASS LIVE-PHO has an original",
                            "PASS LIVE-PHO is a Live Photo with its paired video (P6)",
                            "  LIVE2 subtypes 9 edited: 5=FullSizeRender.jpg 5", "FAIL LIVE2 has an original",
                            "FAIL LIVE2 is a Live Photo with its paired video (P6)"));
}

// Names from the library reach the report with their control characters escaped: a title
// cannot move the cursor, set the terminal's title or end a line early.
TEST(ContractCheck, PrintsNamesFromTheLibraryWithControlCharactersEscaped) {
    TempDir dir;
    writeFile(dir / "library" / "library.json", R"({
      "assets": [{"id": "A\u001b[2J", "resources": [{"type": 1, "filename": "x\u0000y\u009b31m.jpg", "file": "a"}]}],
      "collections": [{"kind": "folder", "id": "F", "title": "T\u007f\n", "children": [
        {"kind": "album", "id": "AL", "title": "\u001b]0;owned\u0007", "members": ["A\u001b[2J"]}]}]})");
    writeFile(dir / "library" / "a", "bytes");
    auto library = std::make_shared<ph::LibraryFolder>(dir / "library");

    const auto lines = ContractCheck::run(library, dir / "fixtures", dir / "work", {.assets = 1, .hidden = 0});
    // The doubled backslashes stand for one in the report, where an escape is plain text of six
    // characters. The slash between the folder's and the album's title is the report's own
    // separator.
    EXPECT_THAT(lines, testing::Contains("albums: T\\u007f\\u000a/\\u001b]0;owned\\u0007 (1)"));
    EXPECT_THAT(lines, testing::Contains("  A\\u001b[2J subtypes 0: 1=x\\u0000y\\u009b31m.jpg size?"));
    for (const std::string& line : lines)
        EXPECT_FALSE(std::any_of(line.begin(), line.end(), [](char c) {
            // Where char is signed, a UTF-8 byte such as 0xC2 is negative and would count as below
            // 0x20. As an unsigned char it is 194 and passes.
            const auto byte = static_cast<unsigned char>(c);
            return byte < 0x20 || byte == 0x7F;
        })) << line;
    // C2 9B is U+009B, a C1 control, and is escaped. C2 A0 is U+00A0, the first character after
    // that range, and stays as it is. FF can't occur in UTF-8 and is replaced by U+FFFD, which is
    // EF BF BD.
    EXPECT_EQ(ContractCheck::printable("a\xC2\x9B\xC2\xA0\xFF"), "a\\u009b\xC2\xA0\xEF\xBF\xBD");
}

// --- whole checks over the fixture library ---------------------------------------------

// The lines of a check over the fixture library from the first run on.
const std::vector<std::string> passedTail = {
    "PASS the first run copied all 13 files",
    "PASS the first run wrote every record file",
    "PASS 11 of 11 originals equal their fixture file, byte for byte (0 with no fixture file of that name)",
    "PASS all 11 fixture photos and videos are on the drive",
    "  .aae files: 1 of 1 are on the drive with the same bytes (kept as \".16.bin\" or \".AAE\")",
    "PASS 13 of 13 files on the drive read back as recorded",
    "PASS a second run copies nothing (0)",
    "PASS the second run wrote every record file",
    "PASS Photos holds 9 assets after, 9 before: nothing changed in Photos",
    "contract: all passed",
};

// The "first run: " line itself is left out, as it is matched by its parts elsewhere. Without such
// a line the result is empty, so a check that stopped early fails the comparison instead of
// reading past the end.
std::vector<std::string> fromFirstRun(const std::vector<std::string>& lines) {
    auto at = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("first run: "); });
    if (at == lines.end()) return {};
    return {at + 1, lines.end()};
}

TEST(ContractCheckFixture, BacksTheLibraryUpTwiceAndASecondCheckFailsOnlyItsFirstRun) {
    TempDir dir;
    copyFixtures(dir / "fixtures");
    const auto lines = ContractCheck::run(fixtureLibrary(), dir / "fixtures", dir / "work", fixtureCounts, roomy);
    EXPECT_EQ(fromFirstRun(lines), passedTail);
    EXPECT_THAT(lines, testing::Contains(StartsWith("first run: stop: none, ")));
    EXPECT_TRUE(fs::is_regular_file(dir / "work" / "catalog.sqlite"));
    EXPECT_TRUE(fs::is_regular_file(dir / "work" / "drive" / "Backup info" / "checksums.sha256"));

    // The same work folder again: the backup is there already, so the first run copies
    // nothing, and a second run that copies nothing after it shows nothing either.
    const auto again = ContractCheck::run(fixtureLibrary(), dir / "fixtures", dir / "work", fixtureCounts, roomy);
    // Only three lines differ from a first check. Index 6 is the second run's line in
    // `passedTail`, so a line added before it there moves this index. A first run that copies 0
    // files is a failure, and so is a second run with nothing to be measured against; those are
    // the two in the verdict.
    std::vector<std::string> expected = passedTail;
    expected.front() = "FAIL the first run copied all 0 files";
    expected[6] = "FAIL a second run copies nothing (0, after a first run that copied nothing)";
    expected.back() = "contract: 2 failed";
    EXPECT_EQ(fromFirstRun(again), expected);
}

TEST(ContractCheckFixture, FixtureFilesThatDoNotMatchAreReported) {
    struct Case {
        std::string name;
        // Changes the test's own copy of the fixtures before the check runs; the library being
        // backed up stays the same.
        std::function<void(const fs::path&)> change;
        std::vector<std::string> lines;  // from the first run's line to the presence line
        std::string sidecars;            // the start of the sidecar line
        std::string verdict;
    };
    // The comparison goes both ways: each original is looked up among the fixture files, and each
    // fixture photo is looked for on the drive. An extra fixture fails only the second, 12 photos
    // with one missing. A removed one fails only the first, 10 of 11 originals with 10 of 10
    // photos present. Changed bytes fail both, hence "2 failed" for IMG_0007.MOV alone.
    const std::vector<Case> cases = {
        {"a hidden file counts as a photo that is missing",
         [](const fs::path& f) { writeFile(f / ".DS_Store", "Finder settings"); },
         {"PASS the first run copied all 13 files", "PASS the first run wrote every record file",
          "PASS 11 of 11 originals equal their fixture file, byte for byte (0 with no fixture file of that name)",
          "FAIL all 12 fixture photos and videos are on the drive, missing: .DS_Store"},
         "  .aae files: 1 of 1 ", "contract: 1 failed"},
        {"a changed fixture differs and its photo is missing",
         [](const fs::path& f) { writeFile(f / "IMG_0007.MOV", "other bytes"); },
         {"PASS the first run copied all 13 files", "PASS the first run wrote every record file",
          "  DIFFERENT from the fixture: 2024/05 May/IMG_0007.MOV",
          "FAIL 10 of 11 originals equal their fixture file, byte for byte (0 with no fixture file of that name)",
          "FAIL all 11 fixture photos and videos are on the drive, missing: IMG_0007.MOV"},
         "  .aae files: 1 of 1 ", "contract: 2 failed"},
        {"an original without a fixture file of its name",
         [](const fs::path& f) { fs::remove(f / "IMG_0008.DNG"); },
         {"PASS the first run copied all 13 files", "PASS the first run wrote every record file",
          "  no fixture file named img_0008.dng for 2024/05 May/Originals and extras/IMG_0008.DNG",
          "FAIL 10 of 11 originals equal their fixture file, byte for byte (1 with no fixture file of that name)",
          "PASS all 10 fixture photos and videos are on the drive"},
         "  .aae files: 1 of 1 ", "contract: 1 failed"},
        {"a FIFO among the fixtures is a missing photo, read by nobody",
         [](const fs::path& f) { ASSERT_EQ(::mkfifo((f / "IMG_0010.JPG").c_str(), 0600), 0); },
         {"PASS the first run copied all 13 files", "PASS the first run wrote every record file",
          "PASS 11 of 11 originals equal their fixture file, byte for byte (0 with no fixture file of that name)",
          "FAIL all 12 fixture photos and videos are on the drive, missing: IMG_0010.JPG"},
         "  .aae files: 1 of 1 ", "contract: 1 failed"},
        {"names compare in lower case; a sidecar that is not there is only counted",
         [](const fs::path& f) {
             // Only the letter case of the name changes, and all 11 originals still find their
             // fixture. The changed .AAE turns its line into "0 of 1", which has no PASS or FAIL
             // prefix and so leaves the verdict at "all passed".
             fs::rename(f / "IMG_0001.JPG", f / "img_0001.jpg");
             writeFile(f / "IMG_0003.AAE", "other adjustments");
         },
         {"PASS the first run copied all 13 files", "PASS the first run wrote every record file",
          "PASS 11 of 11 originals equal their fixture file, byte for byte (0 with no fixture file of that name)",
          "PASS all 11 fixture photos and videos are on the drive"},
         "  .aae files: 0 of 1 ", "contract: all passed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        copyFixtures(dir / "fixtures");
        // The ASSERT in the FIFO case leaves only the lambda, not the test. If mkfifo fails, the
        // check still runs, and its lines then differ from the expected ones. A check that opened
        // the FIFO for reading would wait for a writer and hang here.
        c.change(dir / "fixtures");
        const auto lines = ContractCheck::run(fixtureLibrary(), dir / "fixtures", dir / "work", fixtureCounts, roomy);
        const auto tail = fromFirstRun(lines);
        // The cases list four or five lines, so only that many are taken from the front of the
        // tail. The minimum keeps the range inside a shorter tail, which then simply compares
        // unequal.
        EXPECT_EQ(std::vector<std::string>(tail.begin(), tail.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                             tail.size(), c.lines.size()))),
                  c.lines);
        // Reading back compares the drive with the backup's own record, not with the fixtures, so
        // no change to the fixture files may alter this line.
        EXPECT_THAT(lines, testing::Contains("PASS 13 of 13 files on the drive read back as recorded"));
        EXPECT_THAT(lines, testing::Contains(StartsWith(c.sidecars)));
        EXPECT_EQ(lines.back(), c.verdict);
    }
}

TEST(ContractCheckFixture, APhotoOnlyInTheCloudWaitsWhileTheComputersDiskIsLow) {
    TempDir dir;
    copyFixtures(dir / "fixtures");
    // One byte under 5 GB, the largest value at which the photo still has to wait.
    const ContractCheck::StartupFree low = [] { return std::optional<int64_t>(4'999'999'999); };
    const auto lines = ContractCheck::run(fixtureLibrary(), dir / "fixtures", dir / "work", fixtureCounts, low);
    // A waiting photo does not stop the run: the stop stays "none", and the asset is only listed,
    // with its whole identifier.
    EXPECT_THAT(lines, testing::Contains(AllOf(StartsWith("first run: stop: none, "),
                                               HasSubstr("waitingForICloud: [\"0009-CLOUD/L0/001\"]"),
                                               HasSubstr("startupDiskLow: true"))));
    // The backup has ended normally, but the photo is not on the drive, so the check as a whole
    // must still fail.
    EXPECT_THAT(lines, testing::Contains("FAIL all 11 fixture photos and videos are on the drive, missing: IMG_0009.HEIC"));
}

TEST(ContractCheckFixture, AnInterruptedCheckIsContinued) {
    TempDir dir;
    copyFixtures(dir / "fixtures");
    // What a check killed during its first run leaves: part of the library backed up, a
    // part file in progress.
    fs::create_directories(dir / "part");
    // fs::copy makes the folder "files" itself but not its parent, which is why "part" is created
    // first. Without the recursive option only the files directly inside are certain to be taken.
    fs::copy(sourceDir() / "fixtures" / "library" / "files", dir / "part" / "files");
    larkspur::Json library = larkspur::Json::parse(test::readFile(sourceDir() / "fixtures" / "library" / "library.json"));
    // The reference matters: erasing from a copy would leave `library`, which is written out
    // below, with all its assets.
    auto& assets = library["assets"];
    // Keeps the first four of the nine assets. They make up 7 files, which leaves 13 - 7 = 6 for
    // the continued check to plan and copy.
    assets.erase(assets.begin() + 4, assets.end());
    writeFile(dir / "part" / "library.json", library.dump());
    // The check expects nine assets here and finds four, so it has a failure of its own. Only its
    // copied line is looked at, as the aim is just the state it leaves in the work folder.
    const auto first = ContractCheck::run(std::make_shared<ph::LibraryFolder>(dir / "part"), dir / "fixtures",
                                          dir / "work", fixtureCounts, roomy);
    EXPECT_THAT(first, testing::Contains("PASS the first run copied all 7 files"));
    // Stands for a copy cut off halfway. The next run must report it as leftoverParts: 1 and still
    // copy its 6 files.
    writeFile(dir / "work" / "drive" / "Backup info" / "In progress" / "0F8E2C4A-0000-4000-8000-00000000000A.part",
              "half a pho");

    const auto lines = ContractCheck::run(fixtureLibrary(), dir / "fixtures", dir / "work", fixtureCounts, roomy);
    EXPECT_THAT(lines, testing::Contains(testing::AllOf(StartsWith("first run: stop: none, "),
                                                        HasSubstr(", planned: 6, copied: 6, "),
                                                        HasSubstr(", leftoverParts: 1, "))));
    // Apart from the number copied, the outcome must equal that of a check never interrupted,
    // including 13 of 13 files read back: the 7 from before and the 6 new ones.
    std::vector<std::string> expected = passedTail;
    expected.front() = "PASS the first run copied all 6 files";
    EXPECT_EQ(fromFirstRun(lines), expected);
}

TEST(ContractCheckFixture, ARecordFileThatCannotBeWrittenFailsTheVerdict) {
    // The catalog.sqlite blocked here is the one in "Backup info" on the drive, not the check's
    // own catalog beside the drive folder.
    for (const std::string record : {"checksums.sha256", "catalog.sqlite"}) {
        SCOPED_TRACE(record);
        TempDir dir;
        copyFixtures(dir / "fixtures");
        // A folder where the record goes: the drive never takes the file.
        fs::create_directories(dir / "work" / "drive" / "Backup info" / record);
        const auto lines = ContractCheck::run(fixtureLibrary(), dir / "fixtures", dir / "work", fixtureCounts, roomy);
        const std::string line = "FAIL the first run wrote every record file, not: Backup info/" + record;
        EXPECT_THAT(lines, testing::Contains(line));
        EXPECT_THAT(lines, testing::Contains("FAIL the second run wrote every record file, not: Backup info/" + record));
        EXPECT_THAT(lines, testing::Contains("PASS the first run copied all 13 files"));
        // Each of the two runs tries the record again and fails at it, which makes 2. The photos
        // are not held up by it, as the copied line above shows.
        EXPECT_EQ(lines.back(), "contract: 2 failed");
    }
}

TEST(ContractCheckRefusal, AWorkFolderHoldingAnotherBackupsRecordIsRefusedAndItsOwnIsNot) {
    TempDir dir;
    const fs::path work = dir / "work";
    EXPECT_EQ(ContractCheck::refusal(work), std::nullopt);  // nothing there yet

    // Another backup's drive: its record names a backup this work folder never saw.
    const fs::path record = work / "drive" / "Backup info" / "backup.json";
    writeFile(record, R"({"id":"5B1E2C4A-0000-4000-8000-000000000001"})");
    // There is no catalog in the work folder at this point, and a record without one already
    // counts as another backup's.
    const std::optional<std::string> refused = ContractCheck::refusal(work);
    ASSERT_TRUE(refused.has_value());
    EXPECT_THAT(*refused, HasSubstr("the work folder " + work.string() + " holds another backup"));

    // Its own catalog, had it written that very file, would make it this folder's own.
    {
        // The store lives only to the end of this block, so it is closed before refusal() looks at
        // the same work folder.
        CatalogStore store(work / "catalog.sqlite", false);
        store.setLayout(LayoutKind::yearThenAlbum);
        // The entry pairs the path below the drive folder with the SHA-256 of the file's content.
        // Both must match for the record to count as this folder's own.
        store.putOwn({{"Backup info/backup.json", larkspur::Sha256::hexOf(std::string_view(test::readFile(record)))}});
    }
    EXPECT_EQ(ContractCheck::refusal(work), std::nullopt);
    // The same path with one digit of the id changed: the content no longer has the hash noted in
    // the catalog, so the folder is refused again.
    writeFile(record, R"({"id":"5B1E2C4A-0000-4000-8000-000000000002"})");
    EXPECT_TRUE(ContractCheck::refusal(work).has_value());

    // Whatever stands at the record's name counts, a link included.
    fs::remove(record);
    // The link's target does not exist, so fs::exists, which follows links, would report nothing
    // here. The name itself has to be looked at. The old file is removed first because
    // create_symlink fails on a name already taken.
    fs::create_symlink(dir / "nowhere", record);
    EXPECT_TRUE(ContractCheck::refusal(work).has_value());
}

// --- the text form of a run report ------------------------------------------------------

TEST(ContractCheckDescribe, WritesEveryFieldByNameInOrder) {
    // An empty report pins the text of the default values: none, 0, false and []. A field added to
    // RunReport belongs in describe() at its declared place, and in both expected texts here.
    EXPECT_EQ(ContractCheck::describe(RunReport{}),
              "stop: none, carried: {files: 0, bytes: 0, total: 0, totalBytes: 0, downloaded: 0}, downloaded: 0, "
              "planned: 0, copied: 0, updated: 0, alreadyThere: 0, heldBack: 0, putBack: 0, missingHeld: 0, "
              "startedFresh: false, conflicts: [], moved: 0, setAside: 0, removed: 0, adopted: 0, missing: 0, "
              "leftoverParts: 0, foundOnDrive: 0, keptDetails: 0, keptFolders: 0, waitingForICloud: [], "
              "skipped: [], startupDiskLow: false");

    // The numbers run from 1 to 22 without a repeat, so two fields swapped in describe() can't go
    // unnoticed; the two named `downloaded` are told apart as 5 and 6. Designated initializers
    // must follow the order of declaration, so this list also shows the order the text has to
    // keep.
    RunReport full{.stop = StopReason::failed("the \"disk\"\nwent"),
                   .carried = {.files = 1, .bytes = 2, .total = 3, .totalBytes = 4, .downloaded = 5},
                   .downloaded = 6, .planned = 7, .copied = 8, .updated = 9, .alreadyThere = 10, .heldBack = 11,
                   .putBack = 12, .missingHeld = 13, .startedFresh = true, .conflicts = {"Backup info/a.csv", "b"},
                   .moved = 14, .setAside = 15, .removed = 16, .adopted = 17, .missing = 18, .leftoverParts = 19,
                   .foundOnDrive = 20, .keptDetails = 21, .keptFolders = 22, .waitingForICloud = {"A9"},
                   .skipped = {BackupRunTypes::Skip::make("A1", BackupRunTypes::Skip::Reason::readBack(), "IMG_1.JPG"),
                               BackupRunTypes::Skip::make("A2", BackupRunTypes::Skip::Reason::failed("no"), "x.MOV")},
                   .startupDiskLow = true};
    // The quotes and the line break in the stop's text come out as \" and \n, which keeps the
    // report on one line. Here each of those backslashes is doubled once more for C++.
    EXPECT_EQ(ContractCheck::describe(full),
              "stop: failed(\"the \\\"disk\\\"\\nwent\"), "
              "carried: {files: 1, bytes: 2, total: 3, totalBytes: 4, downloaded: 5}, downloaded: 6, planned: 7, "
              "copied: 8, updated: 9, alreadyThere: 10, heldBack: 11, putBack: 12, missingHeld: 13, "
              "startedFresh: true, conflicts: [\"Backup info/a.csv\", \"b\"], moved: 14, setAside: 15, removed: 16, "
              "adopted: 17, missing: 18, leftoverParts: 19, foundOnDrive: 20, keptDetails: 21, keptFolders: 22, "
              "waitingForICloud: [\"A9\"], skipped: [{asset: \"A1\", reason: readBack, name: \"IMG_1.JPG\"}, "
              "{asset: \"A2\", reason: failed(\"no\"), name: \"x.MOV\"}], startupDiskLow: true");

    // The forms not covered above: a payload of two named numbers, and cases without a payload.
    const std::vector<std::pair<StopReason, std::string>> stops = {
        {StopReason::notEnoughRoom(5000, 12), "stop: notEnoughRoom(need: 5000, free: 12), "},
        {StopReason::user(), "stop: user, "},
        {StopReason::catalogDamaged(), "stop: catalogDamaged, "},
    };
    // Each text ends with a comma and a space, so anything printed after the case, such as empty
    // parentheses behind "user", would fail the match.
    for (const auto& [stop, text] : stops)
        EXPECT_THAT(ContractCheck::describe(RunReport{.stop = stop}), StartsWith(text));
}

}  // namespace
}  // namespace orrery
