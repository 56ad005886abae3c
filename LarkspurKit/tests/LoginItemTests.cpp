/*
 * Checks that starting at login is switched by desktop entries in the autostart folders. LoginItem
 * sits on top of AutostartEntry: setting writes, hides or removes the user's entry, and the status
 * is worked out from the files, with the user's entry taking precedence over a system-wide one.
 * The fixture points the XDG variables into a temporary home, so each test starts without entries.
 * The last tests look at the entry's text alone and need no such home.
 */
#include "LarkspurKit/AutostartEntry.h"
#include "LarkspurKit/LoginItem.h"
#include "LarkspurKit/MainBundle.h"

#include "testing/TempDir.h"
#include "testing/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace larkspur {
namespace {

namespace fs = std::filesystem;
using orrery::test::readFile;
using orrery::test::TempHome;
using orrery::test::writeFile;

constexpr const char* plainEntry = "[Desktop Entry]\nType=Application\nName=Orrery\nExec=orrery\n";

// Has to set the variables before a test body runs, because the entries are looked up through
// them.
class LoginItemTest : public testing::Test {
protected:
    LoginItemTest() {
        env.set("XDG_CONFIG_HOME", (env.home() / "config").string());
        // System entries are put in etc2, the last folder of the list, so finding one means
        // getting past etc1, which has no entry, and past a path that is not absolute.
        env.set("XDG_CONFIG_DIRS", (env.home() / "etc1").string() + ":relative:" + (env.home() / "etc2").string());
    }

    fs::path userEntry(const std::string& id) const { return env.home() / "config/autostart" / (id + ".desktop"); }
    fs::path systemEntry(const std::string& id) const { return env.home() / "etc2/autostart" / (id + ".desktop"); }

    TempHome env;
};

TEST_F(LoginItemTest, StatusFollowsTheUsersEntryOverTheSystemWideOne) {
    struct Case {
        const char* name;
        std::optional<std::string> user;
        std::optional<std::string> system;
        bool on;
    };
    // Only keys in the main group count, so Hidden=true under an action group leaves the entry on.
    // Spaces around the equals sign are allowed, and a user's hidden entry switches off a
    // system-wide one of the same name.
    const Case cases[] = {
        {"no entry", std::nullopt, std::nullopt, false},
        {"an entry", plainEntry, std::nullopt, true},
        {"hidden", std::string(plainEntry) + "Hidden=true\n", std::nullopt, false},
        {"disabled", std::string(plainEntry) + "X-GNOME-Autostart-enabled = false\n", std::nullopt, false},
        {"enabled", std::string(plainEntry) + "X-GNOME-Autostart-enabled=true\nHidden=false\n", std::nullopt, true},
        {"hidden only in an action group", std::string(plainEntry) + "[Desktop Action x]\nHidden=true\n",
         std::nullopt, true},
        {"a system-wide entry", std::nullopt, plainEntry, true},
        {"a system-wide entry hidden by the user's", std::string(plainEntry) + "Hidden=true\n", plainEntry, false},
        {"a disabled system-wide entry", std::nullopt, std::string(plainEntry) + "Hidden=true\n", false},
    };
    int index = 0;
    for (const Case& c : cases) {
        // A fresh id for each case keeps the files written by earlier cases out of the lookup.
        const std::string id = "org.example.case" + std::to_string(index++);
        if (c.user) writeFile(userEntry(id), *c.user);
        if (c.system) writeFile(systemEntry(id), *c.system);
        EXPECT_EQ(AutostartEntry::isOn(id), c.on) << c.name;
    }
}

TEST_F(LoginItemTest, SetOnThenOffRoundTrips) {
    const std::string id = MainBundle::identifier();
    ASSERT_EQ(LoginItem::status(), LoginItem::Status::off);

    LoginItem::set(true);
    EXPECT_EQ(LoginItem::status(), LoginItem::Status::on);
    const std::string entry = readFile(userEntry(id));
    // The application's command (in the build tree, bin/orrery once built), not the program
    // that runs.
    const std::string program = MainBundle::executable().string();
    EXPECT_NE(entry.find("Exec=" + program + " --at-login\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nType=Application\n"), std::string::npos) << entry;

    LoginItem::set(false);
    EXPECT_EQ(LoginItem::status(), LoginItem::Status::off);
    // No system-wide entry exists here, so off means the user's file is gone, not merely marked as
    // hidden.
    EXPECT_FALSE(fs::exists(userEntry(id)));
    LoginItem::set(false);  // nothing left to remove is no failure
}

TEST_F(LoginItemTest, TurningOffASystemWideEntryHidesItForTheUser) {
    const std::string helper = "org.example.Helper";
    writeFile(systemEntry(helper), plainEntry);
    ASSERT_TRUE(LoginItem::helperOn(helper));

    // The system-wide file is not the user's to change, so off is expressed by a user entry of the
    // same name with Hidden=true, which shadows it.
    LoginItem::setHelper(helper, false);
    EXPECT_FALSE(LoginItem::helperOn(helper));
    EXPECT_NE(readFile(userEntry(helper)).find("\nHidden=true\n"), std::string::npos);
    EXPECT_EQ(readFile(systemEntry(helper)), plainEntry);

    LoginItem::setHelper(helper, true);
    EXPECT_TRUE(LoginItem::helperOn(helper));
}

TEST_F(LoginItemTest, FailuresAreThrown) {
    writeFile(env.home() / "file", "x");
    // The config folder is now a regular file, so no autostart folder can be made inside it, and
    // the error has to reach the caller.
    env.set("XDG_CONFIG_HOME", (env.home() / "file").string());
    EXPECT_THROW(LoginItem::set(true), std::system_error);
    // The id becomes a file name, so a slash or an empty id is refused before any lookup.
    EXPECT_THROW(AutostartEntry::isOn("a/b"), std::invalid_argument);
    EXPECT_THROW(AutostartEntry::isOn(""), std::invalid_argument);
}

TEST(AutostartEntryText, QuotesTheProgramAsDesktopEntriesAsk) {
    struct Case {
        const char* program;
        const char* exec;
    };
    // Traced for the last path: the single backslash becomes two by quoting and four by the string
    // type, while $ and the quote each end up with two backslashes before them.
    const Case cases[] = {
        {"/usr/bin/orrery", "Exec=/usr/bin/orrery --at-login\n"},
        {"/opt/my apps/orrery", "Exec=\"/opt/my apps/orrery\" --at-login\n"},
        // Quoting escapes $, " and \ with a backslash; the entry's string type then
        // doubles every backslash, and field codes need % doubled.
        {"/opt/a$b\"c\\d%e", "Exec=\"/opt/a\\\\$b\\\\\"c\\\\\\\\d%%e\" --at-login\n"},
    };
    for (const Case& c : cases) {
        const std::string text = AutostartEntry::text("Orrery", c.program, "--at-login");
        EXPECT_EQ(text, "[Desktop Entry]\nType=Application\nName=Orrery\n" + std::string(c.exec)) << c.program;
    }
}

TEST(AutostartEntryText, DesktopFileValidateAcceptsTheEntries) {
    // The shell's command -v gives a non-zero status when the tool is not found; the test is then
    // skipped, not failed.
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "desktop-file-validate is not installed";
    const orrery::test::TempDir dir;
    const fs::path on = dir / "on.desktop";
    writeFile(on, AutostartEntry::text("Orrery", "/opt/my apps/orrery", "--at-login"));
    // The validator reports through its exit status, and the entry's text is printed if it
    // objects.
    EXPECT_EQ(std::system(("desktop-file-validate '" + on.string() + "'").c_str()), 0) << readFile(on);
}

}  // namespace
}  // namespace larkspur
