// Which library the application reads: the folder given, by what it holds, else the
// user's Pictures folder by the XDG user-directory rules.
#include "platform/photos/LibraryChoice.h"

#include "platform/photos/LibraryFolder.h"
#include "platform/photos/PicturesFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace platform::photos {
namespace {

namespace fs = std::filesystem;

// HOME and the XDG folders pointed at a temporary folder, put back after.
class ChoiceTest : public ::testing::Test {
protected:
    fs::path home;

    // Only variables that were set are saved, so one missing from `saved_` was unset before. The
    // configuration variable is cleared so that the file written under `.config` is the one read,
    // and the cache is redirected so that the index stays out of the user's own.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "choice-XXXXXX").string();
        // Replaces the X's in the string itself, so the folder's name is known only after this
        // call.
        ASSERT_TRUE(::mkdtemp(pattern.data()));
        home = pattern;
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
        ::setenv("HOME", home.c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    }
    // Clears all three before restoring, so that a variable unset before the test is unset again
    // after it. With the error code, a failed removal does not throw.
    void TearDown() override {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) ::unsetenv(name);
        for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
        std::error_code ec;
        fs::remove_all(home, ec);
    }
    // Each call replaces the earlier text, and the temporary stream closes at the end of the
    // statement, so the file is complete before it is read.
    void userDirs(const std::string& text) {
        fs::create_directories(home / ".config");
        std::ofstream(home / ".config/user-dirs.dirs") << text;
    }

private:
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(ChoiceTest, ThePicturesFolderComesFromTheUserDirectoriesFileElseHomePictures) {
    // Nothing has been written yet: this is the answer without a user-directories file, and the
    // folder need not exist.
    EXPECT_EQ(LibraryChoice::picturesFolder(), home / "Pictures");
    // Pairs of the file's text and the folder expected. In the third, the file holds a backslash
    // before each inner quote, and the path comes back with the quotes alone.
    const std::vector<std::pair<std::string, fs::path>> cases = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home / "Bilder"},
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"/srv/photos\"  \n", "/srv/photos"},
        {"XDG_PICTURES_DIR=\"$HOME/My \\\"Best\\\" Photos\"\n", home / "My \"Best\" Photos"},
        {"XDG_PICTURES_DIR=\"$HOME\"\n", home / "Pictures"},  // given up: the default, never home itself
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", home / "Pictures"},
        {"XDG_PICTURES_DIR=\"$HOME/.\"\n", home / "Pictures"},
        {"XDG_PICTURES_DIR=\"" + home.string() + "\"\n", home / "Pictures"},
        {"XDG_PICTURES_DIR=\"relative/path\"\n", home / "Pictures"},  // neither form
        {"#XDG_PICTURES_DIR=\"/commented\"\n", home / "Pictures"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        userDirs(text);
        EXPECT_EQ(LibraryChoice::picturesFolder(), expected);
    }
    // XDG_CONFIG_HOME, when set, holds the file.
    fs::create_directories(home / "config");
    // The file under `.config` still holds the commented case, which gives Pictures, so Elsewhere
    // can only come from this one. `$HOME` still means the home folder, not the configuration
    // folder.
    std::ofstream(home / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Elsewhere\"\n";
    ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    EXPECT_EQ(LibraryChoice::picturesFolder(), home / "Elsewhere");
}

// The concrete type behind the returned library shows which kind was chosen. The option is found
// after other arguments, and without a value it counts as not given.
TEST_F(ChoiceTest, AFolderWithLibraryJsonIsALibraryFolderAnyOtherAPicturesFolder) {
    EXPECT_EQ(LibraryChoice::givenFolder({"--verbose", "--library", "/x"}), fs::path("/x"));
    EXPECT_EQ(LibraryChoice::givenFolder({"--library"}), std::nullopt);

    fs::create_directories(home / "described");
    std::ofstream(home / "described/library.json") << R"({"assets": []})";
    EXPECT_TRUE(dynamic_cast<LibraryFolder*>(LibraryChoice::open(home / "described", "org.example.App").get()));

    fs::create_directories(home / "Pictures/Trip");
    std::ofstream(home / "Pictures/Trip/a.jpg") << "bytes";
    // The second round gives no folder and must arrive at the same Pictures folder by default. It
    // also meets the index left by the first, and the count must still be 1. The photo lies in a
    // subfolder and is no real image: its extension is enough.
    for (const std::optional<fs::path>& given : {std::optional<fs::path>(home / "Pictures"), std::optional<fs::path>()}) {
        auto library = LibraryChoice::open(given, "org.example.App");
        ASSERT_TRUE(dynamic_cast<PicturesFolder*>(library.get()));
        EXPECT_EQ(library->fetchAssets(FetchOptions{})->count(), 1);
    }
    // Its index lies in the application's cache folder.
    EXPECT_TRUE(fs::exists(home / "cache/org.example.App/pictures-index.sqlite"));

    // A given folder that does not exist is an error, with no falling back to Pictures, which
    // exists here.
    EXPECT_THROW(LibraryChoice::open(home / "no such folder", "org.example.App"), std::runtime_error);
}

}  // namespace
}  // namespace platform::photos
