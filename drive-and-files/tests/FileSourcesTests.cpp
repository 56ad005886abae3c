/*
 * Checks how a source name becomes a folder on disk: FileSources::make takes a name and a
 * UserFolders, looks the folder up in user-dirs.dirs and falls back to a default under the home
 * folder. Most tests write that file into a temporary home and compare the root of the source they
 * get. Others check that a user directory pointing at the home folder itself is refused, here and
 * in the photo library's reader, and that UserFolders::current takes its folders from the
 * environment. The tests that depend on the environment change it for the whole process, so they
 * put it back through TempHome or Restored.
 */
#include "drive-and-files/FileSources.h"
#include "platform/photos/LibraryChoice.h"
#include "testing/RecordingLog.h"
#include "testing/TempDir.h"
#include "testing/TempHome.h"

#include "LarkspurKit/XdgFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

namespace orrery::test {
namespace {

namespace fs = std::filesystem;

class FileSourcesTest : public ::testing::Test {
protected:
    FileSourcesTest() { fs::create_directories(folders.home); }

    void userDirs(const std::string& text) { writeFile(fs::path(folders.home) / ".config/user-dirs.dirs", text); }

    std::string rootOf(const std::string& name) {
        // The folders are passed by the fixture at each call, so a test can change them or rewrite
        // user-dirs.dirs and ask again.
        const std::unique_ptr<FileSource> source = FileSources::make(name, folders);
        if (!source) return "(no source)";
        EXPECT_EQ(source->name(), name);
        // The cast is to a reference, so a source of another type throws std::bad_cast and fails
        // the test instead of giving a wrong root.
        return dynamic_cast<LiveFileSource&>(*source).root();
    }

    // Must stay above folders, whose initializer reads it: members are built in the order they are
    // declared.
    TempDir dir;
    UserFolders folders{.home = (fs::canonical(dir.path()) / "home").string()};
};

TEST_F(FileSourcesTest, EachOfTheThreeNamesGivesASourceOverItsFolder) {
    const std::string& home = folders.home;
    struct Case {
        const char* userDirs;  // null: no user-dirs.dirs
        std::string desktop;
        std::string documents;
    };
    // In order: no file gives the defaults; $HOME is expanded, escaped quotes are undone and a
    // trailing slash is dropped; a relative value is ignored like a missing one; of two lines for
    // the same key the later wins, even indented and with blanks around the equals sign.
    const std::vector<Case> cases = {
        {nullptr, home + "/Desktop", home + "/Documents"},
        {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\nXDG_DOCUMENTS_DIR=\"/data/My \\\"Docs\\\"/\"\n",
         home + "/Bureau", "/data/My \"Docs\""},
        {"XDG_MUSIC_DIR=\"$HOME/Music\"\nXDG_DESKTOP_DIR=relative/path\n", home + "/Desktop", home + "/Documents"},
        {"XDG_DESKTOP_DIR=\"$HOME/One\"\n  XDG_DESKTOP_DIR = \"$HOME/Two\"\n", home + "/Two", home + "/Documents"},
    };
    for (const Case& c : cases) {
        fs::remove_all(fs::path(home) / ".config");
        if (c.userDirs != nullptr) userDirs(c.userDirs);
        EXPECT_EQ(rootOf("Desktop"), c.desktop) << (c.userDirs ? c.userDirs : "none");
        EXPECT_EQ(rootOf("Documents"), c.documents) << (c.userDirs ? c.userDirs : "none");
    }
    // The last case's user-dirs.dirs is still in place here, yet the cloud folder is a fixed path
    // under the home folder.
    EXPECT_EQ(rootOf("iCloud Drive"), home + "/Library/Mobile Documents/com~apple~CloudDocs");
}

TEST_F(FileSourcesTest, AnyOtherNameGivesNoSource) {
    // Names match exactly: a different case, a trailing blank or an empty name gives null, not a
    // nearest match.
    for (const std::string name : {"desktop", "Documents ", "Pictures", "", "iCloud drive"})
        EXPECT_EQ(FileSources::make(name, folders), nullptr) << name;
}

TEST_F(FileSourcesTest, AConfigHomeOfItsOwnIsWhereTheUserDirectoriesAre) {
    folders.configHome = (dir / "config").string();
    writeFile(dir / "config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    // Both files set the same key, so reading the wrong one would show as "Ignored". The config
    // home replaces .config under the home folder, while $HOME in its value still means the home
    // folder.
    userDirs("XDG_DOCUMENTS_DIR=\"$HOME/Ignored\"\n");
    EXPECT_EQ(rootOf("Documents"), folders.home + "/Papers");
}

// The user directories tool points a folder the user removed at the home folder itself;
// backing that up as "Documents" would take the whole home folder.
TEST_F(FileSourcesTest, AUserDirectorySetToTheHomeFolderIsNoFolder) {
    // A real file in the home folder, so that the read below would succeed if the source were
    // opened over it; the exception then shows the refusal and not a missing file.
    writeFile(fs::path(folders.home) / "private.txt", "x");
    for (const std::string& value : std::vector<std::string>{"\"$HOME/\"", "\"$HOME\"", "\"" + folders.home + "/\""}) {
        userDirs("XDG_DOCUMENTS_DIR=" + value + "\n");
        const std::unique_ptr<FileSource> source = FileSources::make("Documents", folders);
        // The refusal does not come as a null source: the name is known, so a source is made, and
        // canRead, list and read are what turn the caller away.
        ASSERT_NE(source, nullptr);
        EXPECT_FALSE(source->canRead()) << value;
        EXPECT_THROW(source->list({}), std::system_error) << value;
        EXPECT_THROW(source->read({.path = "private.txt"}, [](ByteView) {}, {}), std::system_error) << value;
    }
}

// The Pictures folder of the photo library and the file sources' folders are read by one
// rule: a user directory set to the home folder is refused alike, with the same line.
TEST_F(FileSourcesTest, BothReadersRefuseAUserDirectorySetToTheHomeFolderWithTheSameLine) {
    TempHome env;
    // Taken after TempHome is set up, so that this reader and the photo library's look at the same
    // home folder.
    folders = UserFolders::current();
    writeFile(env.home() / ".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/\"\n");
    RecordingLog log;
    EXPECT_EQ(folders.userDirectory("XDG_PICTURES_DIR", "Pictures"), std::nullopt);
    // The readers share the refusal but not its result: userDirectory gives nothing, while
    // picturesFolder falls back to Pictures under the home folder.
    EXPECT_EQ(platform::photos::LibraryChoice::picturesFolder(), env.home() / "Pictures");
    const std::string line = larkspur::XdgFolders::homeRefusal("XDG_PICTURES_DIR");
    // One line from each of the two readers.
    ASSERT_EQ(log.entries().size(), 2u);
    for (const auto& entry : log.entries()) EXPECT_EQ(entry.message, line);
    // Through a link to the home folder as well.
    fs::create_directory_symlink(env.home(), dir / "also-home");
    // The link's path is spelled differently from the home folder's, so comparing the two as text
    // would let it through.
    writeFile(env.home() / ".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"" + (dir / "also-home").string() + "\"\n");
    EXPECT_EQ(folders.userDirectory("XDG_PICTURES_DIR", "Pictures"), std::nullopt);
    EXPECT_EQ(platform::photos::LibraryChoice::picturesFolder(), env.home() / "Pictures");
    EXPECT_EQ(log.entries().size(), 4u);
}

TEST_F(FileSourcesTest, TheCloudDriveFolderNormallyDoesNotExist) {
    const std::unique_ptr<FileSource> source = FileSources::make("iCloud Drive", folders);
    // The fixture creates the home folder and nothing below it, so the source exists but has no
    // folder to read.
    EXPECT_FALSE(source->canRead());
}

// Puts an environment variable back as it was when the test ends.
class Restored {
public:
    explicit Restored(const char* name) : name_(name) {
        // Copied into a string because the pointer from getenv may stop being valid once setenv
        // changes the variable.
        if (const char* value = std::getenv(name)) value_ = value;
    }
    ~Restored() {
        // An empty value_ means the variable was not set at all, which differs from set to an
        // empty string, so it is removed again.
        if (value_) ::setenv(name_, value_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    // Kept as a bare pointer, so the name must outlive the object; string literals do.
    const char* name_;
    std::optional<std::string> value_;
};

TEST_F(FileSourcesTest, CurrentTakesHomeAndAnAbsoluteConfigHomeFromTheEnvironment) {
    // Both must be made before the setenv calls below, since the constructor takes the value that
    // is put back.
    const Restored home("HOME");
    const Restored config("XDG_CONFIG_HOME");
    ::setenv("HOME", folders.home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", "relative/config", 1);
    EXPECT_EQ(UserFolders::current().home, folders.home);
    EXPECT_EQ(UserFolders::current().configHome, "") << "a relative XDG_CONFIG_HOME is ignored";
    ::setenv("XDG_CONFIG_HOME", (dir / "config/").c_str(), 1);
    // The trailing slash given above is dropped.
    EXPECT_EQ(UserFolders::current().configHome, (dir / "config").string());
}

}  // namespace
}  // namespace orrery::test
