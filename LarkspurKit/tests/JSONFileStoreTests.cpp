/*
 * Checks a store that keeps one record as a JSON file: what a save writes, what a load returns,
 * and what is left on disk when either fails. A load that finds no file returns nothing and stays
 * silent. A file that is there but cannot be used is renamed to a time-stamped name and logged, so
 * that the next save does not destroy it. A failed save throws and leaves the earlier content in
 * place with no temporary file beside it. The clock and time zone are fixed so that the
 * time-stamped names can be predicted.
 */
#include "LarkspurKit/JSONFileStore.h"
#include "testing/RecordingLog.h"
#include "testing/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <system_error>

using larkspur::Date;
using larkspur::Json;
using larkspur::JSONFileStore;
using larkspur::Log;
using orrery::test::readFile;
using orrery::test::RecordingLog;
using orrery::test::TempDir;
using orrery::test::writeFile;
using testing::ElementsAre;
using testing::StartsWith;
namespace fs = std::filesystem;
namespace json = larkspur::json;

namespace {

// Declares zone before city, while the expected text has city first, so nested objects are shown
// to be sorted as well.
struct Place {
    std::string zone;
    std::string city;

    bool operator==(const Place&) const = default;
};

void to_json(Json& out, const Place& place) {
    json::put(out, "zone", place.zone);
    json::put(out, "city", place.city);
}

void from_json(const Json& in, Place& place) {
    place.zone = json::required<std::string>(in, "zone");
    place.city = json::required<std::string>(in, "city");
}

// A state record whose fields are not in key order.
struct Note {
    std::string title;
    Date saved;
    std::optional<int64_t> count;
    Place place;
    std::map<std::string, int64_t> tags;

    bool operator==(const Note&) const = default;
};

// Fields are put in struct order; the sorted keys of the saved text do not depend on the order
// used here.
void to_json(Json& out, const Note& note) {
    json::put(out, "title", note.title);
    json::put(out, "saved", note.saved);
    json::put(out, "count", note.count);
    json::put(out, "place", note.place);
    json::put(out, "tags", note.tags);
}

// The order of these reads decides which error is logged. For {"title": "x"} the title succeeds
// and saved is the first key not found, which is the reason one of the tests below expects word
// for word.
void from_json(const Json& in, Note& note) {
    note.title = json::required<std::string>(in, "title");
    note.saved = json::required<Date>(in, "saved");
    // The one field that may be absent: the "dates as numbers" case below leaves count out, and
    // its logged error is about saved.
    note.count = json::optional<int64_t>(in, "count");
    note.place = json::required<Place>(in, "place");
    note.tags = json::required<std::map<std::string, int64_t>>(in, "tags");
}

// 2026-12-15T01:02:03Z; the tests' local time is two hours ahead of UTC.
const Date fixedNow = Date::fromUnix(1797296523.4);
// The time part is 01:02:03 UTC moved two hours ahead, since the names of files set aside use
// local time.
constexpr const char* stamp = "20261215-030203";

// The tag keys show that sorting goes by bytes, not by alphabet: Z is 0x5A, a is 0x61 and the
// first byte of é is 0xC3, which gives Zulu, alpha, été.
const Note note{.title = "Été", .saved = fixedNow, .count = 3, .place = {.zone = "CET", .city = "Z\xC3\xBCrich"},
                .tags = {{"\xC3\xA9t\xC3\xA9", 1}, {"Zulu", 2}, {"alpha", 3}}};
const std::string noteText =
    R"({"count":3,"place":{"city":"Zürich","zone":"CET"},"saved":"2026-12-15T01:02:03Z",)"
    R"("tags":{"Zulu":2,"alpha":3,"été":1},"title":"Été"})";

// Gives each test its own folder, a store with a fixed clock and a log recorder, and sets the
// process's time zone for the length of the test.
class JSONFileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* zone = std::getenv("TZ");
        // Kept as an optional so that TearDown can tell a variable that was unset from one set to
        // an empty string. The text is copied because the pointer from getenv may not outlive the
        // setenv below, which uses the POSIX sign rule: LST-2 lies two hours east of UTC.
        savedZone_ = zone ? std::optional<std::string>(zone) : std::nullopt;
        ::setenv("TZ", "LST-2", 1);
        ::tzset();
    }
    // Undoes SetUp, removing the variable if there was none before. The tzset call is needed again
    // because the C library keeps the zone it last read.
    void TearDown() override {
        if (savedZone_) ::setenv("TZ", savedZone_->c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }

    // The clock handed in returns the same instant each time, so two files set aside by one test
    // compete for the same name.
    JSONFileStore<Note> storeAt(const fs::path& url) const {
        return JSONFileStore<Note>(url, "org.example.test", [] { return fixedNow; });
    }
    // The names in the store's folder.
    std::vector<std::string> namesIn(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted before a test compares
        // them with a list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The members below are initialised in this order and depend on it: the paths need the folder,
    // and the store needs url.
    TempDir dir;
    fs::path url = dir / "state.json";
    fs::path aside = dir / (std::string("state.unreadable-") + stamp + ".json");
    JSONFileStore<Note> store = storeAt(url);
    RecordingLog log;
    std::optional<std::string> savedZone_;
};

TEST_F(JSONFileStoreTest, SavedBytesAreCompactWithSortedKeysAndIsoDates) {
    store.save(note);
    EXPECT_EQ(readFile(url), noteText);
    Note second = *store.load();
    EXPECT_EQ(second.saved, Date{std::floor(fixedNow.sinceReference)});
    // The fraction was lost in writing, as the line above shows. Putting it back lets one
    // comparison cover the remaining fields.
    second.saved = note.saved;
    EXPECT_EQ(second, note);
    // No temporary file may be left beside the saved one.
    EXPECT_THAT(namesIn(dir.path()), ElementsAre("state.json"));
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(JSONFileStoreTest, FractionalDatesReadBackAsTheirSecond) {
    // The negative values tell flooring from cutting off: -0.25 has to come back as -1, and
    // -86400.75 as -86401.
    for (double seconds : {757382400.999, 0.5, -0.25, -86400.75}) {
        Note value = note;
        value.saved = Date{seconds};
        store.save(value);
        EXPECT_EQ(store.load()->saved, Date{std::floor(seconds)}) << seconds;
    }
}

TEST_F(JSONFileStoreTest, ASaveMakesTheMissingFolderChainAndReplacesTheFile) {
    const auto deep = storeAt(dir / "a/b/c/state.json");
    deep.save(note);
    Note changed = note;
    changed.title = "second";
    // The second save meets both an existing folder chain and an existing file, and must replace
    // the content without leaving a second file.
    deep.save(changed);
    EXPECT_EQ(deep.load()->title, "second");
    EXPECT_THAT(namesIn(dir / "a/b/c"), ElementsAre("state.json"));
}

TEST_F(JSONFileStoreTest, AMissingFileIsNothingStoredAndTouchesNothing) {
    writeFile(dir / "plain", "a file where a folder of the path should be");
    // Three ways to have no file: no such name, no such folder, and a path that runs through a
    // plain file. The last fails with ENOTDIR instead of ENOENT and must still count as nothing
    // stored.
    for (const fs::path& missing : {url, dir / "none/state.json", dir / "plain/state.json"}) {
        EXPECT_EQ(storeAt(missing).load(), std::nullopt) << missing;
        storeAt(missing).remove();
    }
    EXPECT_THAT(namesIn(dir.path()), ElementsAre("plain"));
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(JSONFileStoreTest, UndecodableFilesAreMovedAsideAndLogged) {
    const struct {
        const char* name;
        std::string bytes;
        std::string reason;  // the log line's end; empty where the parser words it
    } cases[] = {
        {"invalid JSON", "{\"title\": ", ""},
        {"not UTF-8", "{\"title\": \"\xFF\"}", ""},
        {"another shape", R"({"title": "x"})", R"(keyNotFound: "saved")"},
        {"dates as numbers", R"({"title":"x","saved":1,"place":{"zone":"","city":""},"tags":{}})",
         "saved: typeMismatch: expected a string, found number"},
        {"not an object", "[]", "typeMismatch: expected an object, found array"},
    };
    for (const auto& c : cases) {
        // A fresh recorder for each case, so that the count of one entry below concerns this case
        // alone.
        RecordingLog caseLog;
        writeFile(url, c.bytes);
        EXPECT_EQ(store.load(), std::nullopt) << c.name;
        EXPECT_FALSE(fs::exists(url)) << c.name;
        // The file is moved with its bytes unchanged, so whatever it held can still be recovered
        // by hand.
        EXPECT_EQ(readFile(aside), c.bytes) << c.name;
        const auto entries = caseLog.entries();
        ASSERT_EQ(entries.size(), 1u) << c.name;
        EXPECT_EQ(entries[0].subsystem, "org.example.test");
        EXPECT_EQ(entries[0].category, "store");
        EXPECT_EQ(entries[0].level, Log::Level::error);
        const std::string start = std::string("state.json unreadable, moved to state.unreadable-") + stamp + ".json: ";
        EXPECT_THAT(entries[0].message, StartsWith(start)) << c.name;
        // Where the parser chooses the wording, the test still requires that some reason follows
        // the colon.
        EXPECT_GT(entries[0].message.size(), start.size()) << c.name;
        if (!c.reason.empty()) {
            EXPECT_EQ(entries[0].message, start + c.reason) << c.name;
        }
        // Frees the name for the next case. The clock stands still, so each case is moved to the
        // same path, and a name already taken would leave the next file where it is.
        fs::remove(aside);
    }
}

TEST_F(JSONFileStoreTest, AFileWithoutExtensionIsQuarantinedAsJson) {
    const fs::path bare = dir / "state";
    writeFile(bare, "nonsense");
    // With no extension to carry over, the new name gets .json: state becomes state.unreadable-
    // followed by the stamp and .json, the same path the fixture expects for state.json.
    EXPECT_EQ(storeAt(bare).load(), std::nullopt);
    EXPECT_EQ(readFile(aside), "nonsense");
    EXPECT_FALSE(fs::exists(bare));
}

TEST_F(JSONFileStoreTest, ASecondUnreadableFileInTheSameSecondStaysWhereItIs) {
    writeFile(url, "first");
    EXPECT_EQ(store.load(), std::nullopt);
    writeFile(url, "second");
    // The stamp counts whole seconds, so this load wants the name the first file already has.
    // Renaming over it would lose the first file, so the second stays in place and the log says
    // why.
    EXPECT_EQ(store.load(), std::nullopt);
    EXPECT_EQ(readFile(aside), "first");
    EXPECT_EQ(readFile(url), "second");
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_THAT(entries[1].message, StartsWith("state.json unreadable ("));
    // File exists is the system's text for EEXIST, the error for a target name that is already
    // taken.
    EXPECT_THAT(entries[1].message, testing::EndsWith(") and not moved: File exists"));
    EXPECT_EQ(entries[1].level, Log::Level::error);
    EXPECT_EQ(entries[1].category, "store");
}

TEST_F(JSONFileStoreTest, AFileThatCannotBeReadIsMovedAsideAndSurvivesTheNextSave) {
    // A folder in the file's place: open() succeeds, read() fails.
    writeFile(url / "held.txt", "what the folder held");
    EXPECT_EQ(store.load(), std::nullopt);
    EXPECT_THAT(log.entries(),
                ElementsAre(Log::Entry{.subsystem = "org.example.test", .category = "store", .level = Log::Level::error,
                                       .message = std::string("state.json unreadable, moved to state.unreadable-") +
                                                  stamp + ".json: Is a directory"}));
    // Moving the folder away freed the name; with the folder still there this save would fail, as
    // a later test shows.
    store.save(note);
    EXPECT_EQ(readFile(url), noteText);
    EXPECT_EQ(readFile(aside / "held.txt"), "what the folder held");
}

// A state file is read only as a regular file of its own, of a few MiB at most: a link in
// its place (to /dev/zero, which would be read until memory runs out), a device, a pipe or
// a file of many MiB is moved aside and logged as any unreadable file is, and nothing it
// leads to is touched.
TEST_F(JSONFileStoreTest, ALinkAnotherKindOfFileOrAFileTooLargeIsMovedAsideUnread) {
    writeFile(dir / "target.json", noteText);
    // The 5 MiB file is a valid JSON string of 5242882 bytes, quotes included, so its size is the
    // reason logged and not its syntax. The link to a good file shows that a link is refused
    // whatever it leads to.
    const struct {
        const char* name;
        std::function<void()> make;
        std::string reason;
    } cases[] = {
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", url); }, "a link in the file's place"},
        {"a link to a good file", [&] { fs::create_symlink(dir / "target.json", url); }, "a link in the file's place"},
        {"a link to nothing", [&] { fs::create_symlink(dir / "nowhere", url); }, "a link in the file's place"},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(url.c_str(), 0600), 0); }, "not a regular file"},
        {"5 MiB", [&] { writeFile(url, "\"" + std::string(5 << 20, 'x') + "\""); }, "larger than 4194304 bytes"},
    };
    for (const auto& c : cases) {
        RecordingLog caseLog;
        c.make();
        EXPECT_EQ(store.load(), std::nullopt) << c.name;
        // symlink_status looks at the link itself. A plain exists(url) follows it and would call a
        // link to nothing absent even if it had not been moved.
        EXPECT_FALSE(fs::exists(fs::symlink_status(url))) << c.name;
        EXPECT_TRUE(fs::exists(fs::symlink_status(aside))) << c.name;
        EXPECT_THAT(caseLog.entries(),
                    ElementsAre(Log::Entry{.subsystem = "org.example.test", .category = "store", .level = Log::Level::error,
                                           .message = std::string("state.json unreadable, moved to state.unreadable-") +
                                                      stamp + ".json: " + c.reason}))
            << c.name;
        // Removes the link and not what it points to, so target.json is still there for the check
        // after the loop.
        fs::remove(aside);
    }
    EXPECT_EQ(readFile(dir / "target.json"), noteText);
    // A file at the bound is still read (and, not being a note, set aside as undecodable).
    writeFile(url, std::string(4 << 20, ' '));
    // 4 << 20 is 4194304, exactly the bound, so the limit is inclusive and the reason logged must
    // be another one.
    EXPECT_EQ(store.load(), std::nullopt);
    EXPECT_THAT(log.entries().back().message, testing::Not(testing::EndsWith("larger than 4194304 bytes")));
}

TEST_F(JSONFileStoreTest, RemoveDeletesTheFileAndIgnoresEveryFailure) {
    store.save(note);
    store.remove();
    EXPECT_FALSE(fs::exists(url));
    // A second remove finds no file and must neither throw nor log.
    store.remove();
    writeFile(url / "held.txt", "x");
    store.remove();  // a folder is not the store's file
    EXPECT_EQ(readFile(url / "held.txt"), "x");
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(JSONFileStoreTest, ASaveThatCannotStartWritesNothing) {
    writeFile(dir / "plain", "x");
    // The folder sub cannot be made under a plain file, so the save fails before there is anywhere
    // to write.
    EXPECT_THROW(storeAt(dir / "plain/sub/state.json").save(note), std::system_error);
    EXPECT_EQ(readFile(dir / "plain"), "x");
    Note unwritable = note;
    unwritable.saved = Date{1e300};
    store.save(note);
    // A date outside the writable years throws out_of_range, not system_error, and the note saved
    // just before must still be intact.
    EXPECT_THROW(store.save(unwritable), std::out_of_range);
    EXPECT_EQ(readFile(url), noteText);
}

TEST_F(JSONFileStoreTest, ARenameThatFailsLeavesTheTargetAndNoTemporaryFile) {
    // A folder that holds something cannot be replaced by a file.
    writeFile(url / "held.txt", "x");
    try {
        store.save(note);
        // Records a failure without throwing, so the handler below does not catch it; without this
        // line a save that wrongly succeeded would pass unnoticed.
        ADD_FAILURE() << "the save succeeded";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::errc::is_a_directory);
        // The error has to name the path, which the code alone would not tell.
        EXPECT_THAT(e.what(), testing::HasSubstr(url.string()));
    }
    // The new content is written under another name first and then renamed, so a failed rename
    // must also clean that file up.
    EXPECT_THAT(namesIn(dir.path()), ElementsAre("state.json"));
    EXPECT_EQ(readFile(url / "held.txt"), "x");
}

// A full small tmpfs: the write fails part-way (root only; skipped elsewhere).
TEST_F(JSONFileStoreTest, ASaveThatRunsOutOfRoomLeavesThePreviousFileWhole) {
    const fs::path volume = dir / "volume";
    fs::create_directories(volume);
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    if (::mount("tmpfs", volume.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "tmpfs cannot be mounted here";
    // Unmounts on each way out of the test, including an exception. As a local it is destroyed
    // before the fixture's folder, which could not be removed with a volume still mounted in it;
    // MNT_DETACH lets the unmount go through even if the volume is busy.
    struct Unmount {
        const fs::path& at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{volume};

    const auto small = storeAt(volume / "state.json");
    small.save(note);
    Note large = note;
    // 256 KiB of title cannot fit on the 64 KiB volume, while the first small note does.
    large.title = std::string(256 << 10, 'x');
    try {
        small.save(large);
        ADD_FAILURE() << "a save larger than the volume succeeded";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::errc::no_space_on_device);
    }
    EXPECT_EQ(readFile(volume / "state.json"), noteText);
    // The partly written file has to be removed too, or it would go on filling the volume and
    // block later saves.
    EXPECT_THAT(namesIn(volume), ElementsAre("state.json"));
}

}  // namespace
