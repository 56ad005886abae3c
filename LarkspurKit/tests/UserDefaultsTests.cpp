/*
 * Checks a typed settings store that keeps its values in one JSON file. The tests write through
 * one store and open another on the same file, so what they read has been through the disk. Much
 * of the rest concerns damage: a file or value that cannot be read counts as absent, but a copy is
 * kept beside the file before it is replaced. Observers, writes from several threads and the
 * choice of the file's path from a domain or suite name are covered as well.
 */
#include "LarkspurKit/UserDefaults.h"
#include "testing/RecordingLog.h"
#include "testing/TempHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using larkspur::Date;
using larkspur::UserDefaults;
using orrery::test::readFile;
using orrery::test::RecordingLog;
using orrery::test::TempHome;
using orrery::test::writeFile;
namespace fs = std::filesystem;

namespace {

// Gives each test its own temporary home and a settings path inside it. The path is built from the
// home, so the order of the two members matters. Opening makes a new store on the same file each
// time, which is how the tests look at what was really saved.
class UserDefaultsTest : public ::testing::Test {
protected:
    TempHome env;
    fs::path file = env.home() / "settings/defaults.json";
    // A constant clock, so that no result depends on when the test runs.
    static Date fixedNow() { return Date{0}; }
    UserDefaults open() const { return UserDefaults(file, "test", fixedNow); }
};

TEST_F(UserDefaultsTest, EveryValueTypeSurvivesAReload) {
    // Holds a zero, a byte that UTF-8 never contains and characters with a meaning in JSON, so the
    // bytes survive only if they are encoded before they are stored.
    const UserDefaults::Bytes bytes{0x00, 0xFF, 0x10, '{', '"'};
    {
        UserDefaults defaults = open();
        defaults.set("flag", true);
        defaults.set("count", int64_t{-42});
        defaults.set("ratio", 0.25);
        defaults.set("whole", 3.0);
        defaults.set("name", std::string("Café"));
        defaults.set("otherDrive", bytes);
        defaults.set("one", UserDefaults::Bytes{0x41});
        defaults.set("empty", UserDefaults::Bytes{});
        defaults.set("lastBackup", Date{123456.5});
        defaults.set("fileSources", std::vector<std::string>{"Desktop", "Documents"});
    }
    // The first store is gone by now, so these values can come only from the file.
    const UserDefaults defaults = open();
    EXPECT_EQ(defaults.boolean("flag"), true);
    EXPECT_EQ(defaults.integer("count"), -42);
    EXPECT_EQ(defaults.real("ratio"), 0.25);
    EXPECT_EQ(defaults.real("whole"), 3.0);
    // A whole number can be read as a real one. The reverse does not hold for a fraction: the next
    // test reads 1.5 as an integer and gets nothing.
    EXPECT_EQ(defaults.real("count"), -42.0);
    EXPECT_EQ(defaults.text("name"), "Café");
    EXPECT_EQ(defaults.bytes("otherDrive"), bytes);
    EXPECT_EQ(defaults.bytes("one"), UserDefaults::Bytes{0x41});
    EXPECT_EQ(defaults.bytes("empty"), UserDefaults::Bytes{});
    EXPECT_EQ(defaults.date("lastBackup"), Date{123456.5});
    EXPECT_EQ(defaults.texts("fileSources"), (std::vector<std::string>{"Desktop", "Documents"}));
    // A date is stored as an object with a single tag key, which tells it apart from a plain
    // number.
    EXPECT_EQ(larkspur::json::parse(readFile(file))["lastBackup"], larkspur::json::parse(R"({"$date":123456.5})"));
}

TEST_F(UserDefaultsTest, AValueOfAnotherTypeReadsAsAbsent) {
    // Each value is close to the type asked for but not of it. The tagged object has a second key
    // and so is no date, and a single number in the list makes the whole list unreadable instead
    // of being skipped.
    writeFile(file, R"({"flag": 1, "count": 1.5, "name": true, "bytes": {"$data": "not base64!"},
        "date": {"$date": "yesterday"}, "tagged": {"$date": 1, "other": 2}, "list": ["a", 2], "ratio": "0.5"})");
    const UserDefaults defaults = open();
    EXPECT_EQ(defaults.boolean("flag"), std::nullopt);
    EXPECT_EQ(defaults.integer("count"), std::nullopt);
    EXPECT_EQ(defaults.text("name"), std::nullopt);
    EXPECT_EQ(defaults.bytes("bytes"), std::nullopt);
    EXPECT_EQ(defaults.date("date"), std::nullopt);
    EXPECT_EQ(defaults.date("tagged"), std::nullopt);
    EXPECT_EQ(defaults.texts("list"), std::nullopt);
    EXPECT_EQ(defaults.real("ratio"), std::nullopt);
    EXPECT_EQ(defaults.text("missing"), std::nullopt);
    // The same value that gave no boolean above is a valid integer: the number 1 is not taken for
    // true.
    EXPECT_EQ(defaults.integer("flag"), 1);
}

// A value that did not read is not lost unseen when a change replaces or removes it: the
// settings as they stood are kept aside first, with a line; a value that reads, or that no
// reader looked at, is changed without either.
TEST_F(UserDefaultsTest, AChangeOverAValueThatDidNotReadKeepsTheSettingsAsideFirst) {
    struct Case {
        std::string key;
        std::function<bool(const UserDefaults&)> reads;
        std::function<void(UserDefaults&)> change;
        std::string why;
    };
    // Each case pairs a read with the wrong type and a change of the same key, by set or by
    // remove. The last text is the reason that the log line must give.
    const Case cases[] = {
        {"takenOver", [](const UserDefaults& d) { return d.texts("takenOver").has_value(); },
         [](UserDefaults& d) { d.set("takenOver", std::vector<std::string>{"B"}); }, "it is not a list of texts"},
        {"lastCheck", [](const UserDefaults& d) { return d.bytes("lastCheck").has_value(); },
         [](UserDefaults& d) { d.remove("lastCheck"); }, "it is not bytes"},
        {"flag", [](const UserDefaults& d) { return d.boolean("flag").has_value(); },
         [](UserDefaults& d) { d.set("flag", false); }, "it is not true or false"},
    };
    const std::string stood = R"({"flag":["a"],"lastCheck":7,"takenOver":["A",7],"untouched":7})";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Clears away the copy kept by the case before, since exactly one is expected below.
        fs::remove_all(file.parent_path());
        writeFile(file, stood);
        const RecordingLog log;
        UserDefaults defaults = open();
        defaults.set("untouched", std::string("now a text"));  // never read: no copy
        // This failed read has to come before the change: it is what makes the store keep a copy.
        EXPECT_FALSE(c.reads(defaults));
        c.change(defaults);
        c.change(defaults);  // once replaced, it is gone unseen no more
        std::vector<fs::path> kept;
        for (const auto& entry : fs::directory_iterator(file.parent_path()))
            if (entry.path().filename().string().starts_with("defaults.unreadable-")) kept.push_back(entry.path());
        ASSERT_EQ(kept.size(), 1U);
        // The copy shows the settings just before the change. It therefore holds the new text of
        // the key set earlier, along with the values that did not read.
        larkspur::Json expected = larkspur::json::parse(stood);
        expected["untouched"] = "now a text";
        EXPECT_EQ(larkspur::json::parse(readFile(kept.front())), expected);
        const auto lines = log.entries();
        // One line in all, so neither the key that was never read nor the second change logged
        // anything.
        ASSERT_EQ(lines.size(), 1U);
        EXPECT_EQ(lines.front().message, "defaults.json: the value of \"" + c.key + "\" could not be read (" + c.why +
                                             ") and is replaced; the settings as they were are kept in " +
                                             kept.front().filename().string());
    }
}

TEST_F(UserDefaultsTest, ADamagedFileReadsAsEmptyAndIsKeptAside) {
    // A value nested deeper than any reader follows is refused before it is parsed.
    const std::string deep =
        R"({"deep": )" + std::string(300'000, '[') + std::string(300'000, ']') + R"(, "flag": true})";
    // A cut-off object, valid JSON that is no object, bytes that are not UTF-8, and the deep
    // nesting.
    const std::vector<std::string> damagedFiles{R"({"flag": tr)", R"(["flag"])", "\xFF\xFE", deep};
    for (const std::string& damaged : damagedFiles) {
        // Shortened because the nested text is over 600,000 characters long.
        SCOPED_TRACE(damaged.substr(0, 40));
        fs::remove_all(file.parent_path());
        writeFile(file, damaged);
        UserDefaults defaults = open();
        EXPECT_EQ(defaults.boolean("flag"), std::nullopt);
        defaults.set("flag", true);
        // A new store reads the value, so the damaged file has been replaced by a good one.
        EXPECT_EQ(open().boolean("flag"), true);
        size_t kept = 0;
        for (const auto& entry : fs::directory_iterator(file.parent_path()))
            if (entry.path().filename().string().starts_with("defaults.unreadable-")) {
                ++kept;
                // The copy must match byte for byte, so that nothing of the user's file is lost.
                EXPECT_EQ(readFile(entry.path()), damaged);
            }
        EXPECT_EQ(kept, 1u);
    }
}

// The settings file as a link to /dev/zero would be read until memory runs out, at every
// start: it is set aside unread and the settings start empty.
TEST_F(UserDefaultsTest, ALinkInTheFilesPlaceIsSetAsideUnread) {
    fs::create_directories(file.parent_path());
    // This device never reaches an end of file, so a plain read of the path would not finish.
    fs::create_symlink("/dev/zero", file);
    UserDefaults defaults = open();
    EXPECT_EQ(defaults.boolean("flag"), std::nullopt);
    defaults.set("flag", true);
    EXPECT_EQ(open().boolean("flag"), true);
    // Saving must leave a regular file here. Writing through the link would send the settings to
    // the device. The count below also demands that the copy set aside is still a link, so it was
    // moved and not read.
    EXPECT_FALSE(fs::is_symlink(file));
    size_t kept = 0;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        kept += entry.path().filename().string().starts_with("defaults.unreadable-") && entry.is_symlink();
    EXPECT_EQ(kept, 1u);
}

TEST_F(UserDefaultsTest, RemovalIsWrittenToo) {
    {
        UserDefaults defaults = open();
        defaults.set("a", int64_t{1});
        defaults.set("b", int64_t{2});
        defaults.remove("a");
        // Removing a key that was never set is allowed and leaves the others alone.
        defaults.remove("never set");
        EXPECT_EQ(defaults.integer("a"), std::nullopt);
    }
    // The key must be gone from the file too, not just from the store that removed it.
    EXPECT_EQ(open().integer("a"), std::nullopt);
    EXPECT_EQ(open().integer("b"), 2);
}

// A value set again as it stands is not written again, unless the last save failed: then
// the file may not hold it, and the next set writes it.
TEST_F(UserDefaultsTest, AValueSetAgainAsItStandsIsWrittenOnlyWhenTheLastSaveFailed) {
    UserDefaults defaults = open();
    defaults.set("a", std::string("one"));
    struct ::stat first {};
    ASSERT_EQ(::stat(file.c_str(), &first), 0);
    defaults.set("a", std::string("one"));
    struct ::stat again {};
    ASSERT_EQ(::stat(file.c_str(), &again), 0);
    // A save that puts a new file in the old one's place shows up as another inode number.
    EXPECT_EQ(again.st_ino, first.st_ino) << "an unchanged value wrote the file again";

    // The folder is taken away: the save of a new value fails.
    const fs::path folder = file.parent_path();
    fs::remove_all(folder);
    // With a plain file where the folder should be, the settings file cannot be created, whatever
    // rights the user running the test has.
    writeFile(folder, "not a folder");
    defaults.set("a", std::string("two"));
    fs::remove(folder);
    fs::create_directories(folder);
    // The value equals the one set just before, so comparing values alone would skip the write.
    // The store has to remember that the last save failed.
    defaults.set("a", std::string("two"));
    EXPECT_EQ(open().text("a"), "two");
}

TEST_F(UserDefaultsTest, ObserversHearEachChangeWithItsKeyUntilTheirHandleGoes) {
    UserDefaults defaults = open();
    std::vector<std::string> heard;
    std::optional<bool> seen;
    // The observer uses the three variables above by reference; they are declared before the
    // handle and so outlive it.
    auto handle = defaults.observe([&](const std::string& key) {
        heard.push_back(key);
        // A store that held a plain lock while calling its observers would hang here.
        seen = defaults.boolean("notch.on");  // the store may be read from the observer
    });
    defaults.set("notch.on", false);
    EXPECT_EQ(seen, false);
    defaults.set("notch.on", false);
    defaults.remove("never set");
    defaults.remove("notch.on");
    EXPECT_EQ(seen, std::nullopt);
    // Two sets and one removal make three calls. Setting the same value again is still heard,
    // though it need not be written, while removing a key that was never set is not.
    EXPECT_EQ(heard, (std::vector<std::string>{"notch.on", "notch.on", "notch.on"}));
    handle.reset();
    defaults.set("notch.on", true);
    // Still three, because the set after the handle was reset reached nobody.
    EXPECT_EQ(heard.size(), 3U);
}

TEST_F(UserDefaultsTest, WritesFromSeveralThreadsAllLand) {
    {
        UserDefaults defaults = open();
        // Declared after the store, so the threads are joined before the store is destroyed.
        std::vector<std::jthread> writers;
        for (int t = 0; t < 4; ++t)
            writers.emplace_back([&, t] {
                for (int i = 0; i < 10; ++i) {
                    const std::string key = "k" + std::to_string(t) + "." + std::to_string(i);
                    defaults.set(key, int64_t{i});
                    // A thread must see its own write at once, whatever the others are saving.
                    EXPECT_EQ(defaults.integer(key), i);
                }
            });
    }
    // All 40 keys, ten from each of four threads, must be in the file. A save that wrote an older
    // state over a newer one would lose some.
    const UserDefaults defaults = open();
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 10; ++i) EXPECT_EQ(defaults.integer("k" + std::to_string(t) + "." + std::to_string(i)), i);
}

TEST_F(UserDefaultsTest, TheStandardStoreLiesInTheConfigFolder) {
    EXPECT_EQ(UserDefaults::standard("org.example.app")->file(), env.home() / ".config/org.example.app/defaults.json");
    env.set("XDG_CONFIG_HOME", (env.home() / "conf").string());
    // The same domain now gives another path, so the environment is looked at in each call and not
    // just once.
    EXPECT_EQ(UserDefaults::standard("org.example.app")->file(), env.home() / "conf/org.example.app/defaults.json");
}

TEST_F(UserDefaultsTest, ASuiteIsAFileBesideItsPathUnlessItCannotBeUsed) {
    const fs::path suite = env.home() / "state/defaults";
    const auto store = UserDefaults::suite(suite.string(), "test");
    ASSERT_TRUE(store);
    // The extension is added to the path given: "state/defaults" becomes "state/defaults.json", in
    // a folder that this test did not create.
    EXPECT_EQ(store->file(), env.home() / "state/defaults.json");
    store->set("flag", true);
    EXPECT_TRUE(fs::exists(env.home() / "state/defaults.json"));

    writeFile(env.home() / "blocker", "a file where a folder should be");
    // The parent is a regular file, so no folder can be made there and no store is returned. A
    // relative path is refused as well.
    EXPECT_FALSE(UserDefaults::suite((env.home() / "blocker/defaults").string(), "test"));
    EXPECT_FALSE(UserDefaults::suite("relative/defaults", "test"));
}

TEST_F(UserDefaultsTest, AWholeDomainIsReadAndReplacedByName) {
    // A domain without a file gives no value, which differs from an empty domain.
    EXPECT_EQ(UserDefaults::persistentDomain("org.example.app"), std::nullopt);
    {
        const auto store = UserDefaults::standard("org.example.app");
        store->set("lastBackup", Date{12.5});
        store->set("notch.on", true);
    }
    const auto domain = UserDefaults::persistentDomain("org.example.app");
    ASSERT_TRUE(domain);
    EXPECT_EQ(domain->size(), 2u);

    // The domain read from one name is written whole under another. The date must still read as a
    // date there, so its type has to survive the copy.
    UserDefaults::setPersistentDomain(*domain, "org.example.new");
    const auto copied = UserDefaults::standard("org.example.new");
    EXPECT_EQ(copied->date("lastBackup"), Date{12.5});
    EXPECT_EQ(copied->boolean("notch.on"), true);

    // A file that holds no object is no domain, and is moved aside.
    const fs::path damaged = env.home() / ".config/org.example.bad/defaults.json";
    writeFile(damaged, "[1, 2]");
    EXPECT_EQ(UserDefaults::persistentDomain("org.example.bad"), std::nullopt);
    EXPECT_FALSE(fs::exists(damaged));
}

}  // namespace
