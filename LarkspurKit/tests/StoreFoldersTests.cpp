/*
 * Checks how the storage folders are chosen from the arguments, the debug and test-host flags, and
 * the environment. A state folder given in debug use comes first, then test mode with a folder
 * under the cache, then the normal data folder. The fixture replaces the process's environment
 * before each test, since the choice reads it. Choosing makes no folder, but test mode removes the
 * one left by an earlier run.
 */
#include "LarkspurKit/StoreFolders.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>

using larkspur::StoreFolders;
using orrery::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Points HOME and the XDG folders at a temporary folder for the test's life and puts the
// process's own values back afterwards.
class StoreFoldersTest : public ::testing::Test {
protected:
    // Saving and restoring both go by this list, so a variable that a test changes has to be in it
    // or the change leaks into later tests.
    static constexpr const char* variables[] = {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};

    void SetUp() override {
        for (const char* name : variables) {
            // The value is copied into a string because the pointer from getenv may become invalid
            // once the variable is changed.
            const char* value = std::getenv(name);
            // An unset variable is kept apart from an empty one, so that it is unset again
            // afterwards.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        set("HOME", home.c_str());
        set("XDG_DATA_HOME", nullptr);
        set("XDG_CACHE_HOME", nullptr);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) set(name, value ? value->c_str() : nullptr);
    }
    // A null value removes the variable; otherwise the old value is overwritten.
    static void set(const char* name, const char* value) {
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }

    // Must be declared before home, which is built from it, as members are initialised in the
    // order of declaration.
    TempDir dir;
    fs::path home = dir / "home";
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(StoreFoldersTest, TheFirstRuleThatAppliesChoosesTheFolders) {
    const fs::path data = home / ".local/share/org.example.app";
    const fs::path test = home / ".cache/Larkspur/state-apptest-org.example.app";
    // The shared folder and the defaults suite keep their default values in normal use.
    const StoreFolders normal{.app = data};
    const StoreFolders stateDir{.app = "/tmp/s/org.example.app", .shared = "/tmp/s/shared", .defaultsSuite = "/tmp/s/defaults"};
    const StoreFolders testMode{.app = test / "org.example.app", .shared = test / "shared",
                                .defaultsSuite = (test / "defaults").string()};
    // A state folder counts only in debug use and when a separate argument follows it; otherwise
    // the choice falls through to test mode or normal use. The first "--state-dir" decides, so a
    // second one without a value does no harm.
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        bool debug;
        bool testHost;
        StoreFolders expected;
    } cases[] = {
        {"state dir with debug", {"orrery", "--state-dir", "/tmp/s"}, true, false, stateDir},
        {"state dir wins over test mode", {"orrery", "--state-dir", "/tmp/s"}, true, true, stateDir},
        {"only the first state dir counts", {"--state-dir", "/tmp/s", "--state-dir", "/tmp/t"}, true, false, stateDir},
        {"a later state dir is not looked at", {"--state-dir", "/tmp/s", "--state-dir"}, true, false, stateDir},
        {"state dir without debug", {"orrery", "--state-dir", "/tmp/s"}, false, false, normal},
        {"state dir as the last argument", {"orrery", "--state-dir"}, true, false, normal},
        {"state dir as the last argument in test mode", {"orrery", "--state-dir"}, true, true, testMode},
        {"a joined state dir is not the argument", {"orrery", "--state-dir=/tmp/s"}, true, false, normal},
        {"test mode", {"orrery"}, false, true, testMode},
        {"normal use", {"orrery"}, false, false, normal},
        {"no arguments", {}, true, false, normal},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StoreFolders::live("org.example.app", c.arguments, c.debug, c.testHost), c.expected) << c.name;
    EXPECT_FALSE(fs::exists(home)) << "no folder is made";
}

TEST_F(StoreFoldersTest, ARelativeStateDirIsTakenFromTheWorkingFolder) {
    // The "." in the middle is removed. Paths compare by their elements, so leaving it in would
    // fail the check.
    const StoreFolders folders = StoreFolders::live("app", {"--state-dir", "state/./here"}, true, false);
    EXPECT_EQ(folders.app, fs::current_path() / "state/here/app");
    EXPECT_EQ(folders.defaultsSuite, (fs::current_path() / "state/here/defaults").string());
}

TEST_F(StoreFoldersTest, XdgFoldersCountOnlyWhenAbsolute) {
    // Relative and empty values are treated as unset and give the folders under home.
    const struct {
        const char* data;
        const char* cache;
        fs::path app;
        fs::path testApp;
    } cases[] = {
        {"/srv/data", "/srv/cache", "/srv/data/app", "/srv/cache/Larkspur/state-apptest-app/app"},
        {"relative/data", "relative/cache", home / ".local/share/app", home / ".cache/Larkspur/state-apptest-app/app"},
        {"", "", home / ".local/share/app", home / ".cache/Larkspur/state-apptest-app/app"},
    };
    for (const auto& c : cases) {
        set("XDG_DATA_HOME", c.data);
        set("XDG_CACHE_HOME", c.cache);
        // Normal use depends on the data variable and test mode on the cache variable, so each row
        // checks both.
        EXPECT_EQ(StoreFolders::live("app", {}, false, false).app, c.app) << c.data;
        EXPECT_EQ(StoreFolders::live("app", {}, false, true).app, c.testApp) << c.cache;
    }
}

TEST_F(StoreFoldersTest, WithoutHomeThePasswordEntryNamesTheHomeFolder) {
    set("HOME", nullptr);
    const passwd* entry = ::getpwuid(::getuid());
    // A user id can lack a password entry, for example in a container, and then there is no folder
    // to compare with.
    if (entry == nullptr) GTEST_SKIP() << "this user has no password entry";
    EXPECT_EQ(StoreFolders::live("app", {}, false, false).app, fs::path(entry->pw_dir) / ".local/share/app");
}

TEST_F(StoreFoldersTest, TestModeEmptiesItsFolderAtEveryConstruction) {
    const fs::path base = home / ".cache/Larkspur/state-apptest-app";
    const fs::path sibling = home / ".cache/Larkspur/state-apptest-other/keep.json";
    // The second round fills the folder again, which shows that it is emptied at each call and not
    // just once per process.
    for (int launch = 0; launch < 2; ++launch) {
        orrery::test::writeFile(base / "app/history.json", "[]");
        orrery::test::writeFile(base / "shared/x", "x");
        orrery::test::writeFile(sibling, "{}");
        const StoreFolders folders = StoreFolders::live("app", {"orrery"}, false, true);
        EXPECT_EQ(folders.app, base / "app");
        // The folder itself is gone, not only its contents, while the folder of another bundle id
        // stays.
        EXPECT_FALSE(fs::exists(base)) << "launch " << launch;
        EXPECT_TRUE(fs::exists(sibling));
    }
}

TEST_F(StoreFoldersTest, ABundleIdMustBeOneFolderName) {
    // As a path part, an empty id or "." means the parent folder, ".." climbs out of it, and an
    // absolute path replaces everything before it. Test mode deletes the folder it names, so such
    // an id would reach other data.
    for (const char* id : {"", ".", "..", "a/b", "../x", "/abs"})
        EXPECT_THROW(StoreFolders::live(id, {}, false, true), std::invalid_argument) << id;
    // The length is given because a plain literal would end at the null byte. The check applies
    // outside test mode too.
    EXPECT_THROW(StoreFolders::live(std::string_view("a\0b", 3), {}, false, false), std::invalid_argument);
}

}  // namespace
