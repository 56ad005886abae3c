/*
 * Checks where the kit's resource folder and the application's command are looked for. The search
 * takes an ordered list of places and the first one holding a real folder wins; the command is
 * found from the program's path and the name in the info. Most cases build small trees in a
 * TempDir, while the last runs this program again as a child process, because a missing kit folder
 * ends the process.
 */
#include "LarkspurKit/Bundle.h"
#include "LarkspurKit/Json.h"
#include "LarkspurKit/MainBundle.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace Bundle = larkspur::Bundle;
namespace fs = std::filesystem;
using orrery::test::TempDir;

namespace {

// On Linux this link names the binary being run, whatever path or working directory it was started
// with.
fs::path thisProgram() { return fs::read_symlink("/proc/self/exe"); }

TEST(KitBundle, LiesInTheApplicationsShareFolderBesideTheProgram) {
    EXPECT_EQ(Bundle::places(), (std::vector<fs::path>{larkspur::MainBundle::infoFile().parent_path(),
                                                      thisProgram().parent_path()}));
    EXPECT_EQ(Bundle::kitModule(), larkspur::MainBundle::infoFile().parent_path() / "LarkspurKit_LarkspurKit.bundle");
    // Equal addresses show that kitModule() hands out a reference to one kept path, not a new
    // value for each call.
    EXPECT_EQ(&Bundle::kitModule(), &Bundle::kitModule());
}

TEST(KitBundle, TheFirstPlaceHoldingTheFolderWins) {
    const TempDir dir;
    for (const char* place : {"second", "third"}) fs::create_directories(dir / place / "Some.bundle");
    // The first place has the right name but as a file, so the search must go on to the second;
    // the third also has the folder and must lose by order.
    orrery::test::writeFile(dir / "first" / "Some.bundle", "a file is no bundle");
    const std::vector<fs::path> places = {dir / "first", dir / "second", dir / "third"};
    EXPECT_EQ(Bundle::find("Some.bundle", places), dir / "second" / "Some.bundle");
    EXPECT_EQ(Bundle::find("Other.bundle", places), std::nullopt);
    EXPECT_EQ(Bundle::find("Some.bundle", {}), std::nullopt);
}

TEST(MainBundleExecutable, IsTheCommandInBinAboveTheProgramWhenInfoNamesItAndItIsThere) {
    const TempDir dir;
    const fs::path app = dir / "libexec" / "app", command = dir / "bin" / "cmd";
    orrery::test::writeFile(app, "");
    orrery::test::writeFile(command, "");
    fs::create_directories(dir / "bin" / "folder");
    using larkspur::Json;
    // For libexec/app the command is bin/cmd, one folder up and across. Started as bin/cmd, the
    // same step leads back to itself. Where the name is missing, empty, no text, or leads to no
    // regular file, the program's own path is the answer.
    const struct {
        const char* name;
        fs::path program;
        Json info;
        fs::path expected;
    } cases[] = {
        {"the application program started by the command", app, {{"CFBundleExecutable", "cmd"}}, command},
        {"the command itself", command, {{"CFBundleExecutable", "cmd"}}, command},
        {"no such command", app, {{"CFBundleExecutable", "other"}}, app},
        {"a folder is no command", app, {{"CFBundleExecutable", "folder"}}, app},
        {"no name", app, Json::object(), app},
        {"an empty name", app, {{"CFBundleExecutable", ""}}, app},
        {"a name that is no text", app, {{"CFBundleExecutable", 3}}, app},
    };
    for (const auto& c : cases) EXPECT_EQ(larkspur::MainBundle::executable(c.program, c.info), c.expected) << c.name;
}

// This test program, placed where no resource folder lies beside it, asked for the kit's
// folder: it must stop with the message alone.
TEST(KitBundle, WithoutItTheProgramStopsWithTheMessage) {
    const TempDir dir;
    const fs::path copy = dir / "bin" / "program";
    fs::create_directories(copy.parent_path());
    std::error_code linkError;
    // A symbolic link would not do, since /proc/self/exe resolves it back to the built program's
    // folder. A hard link cannot cross file systems, hence the copy as a fallback.
    fs::create_hard_link(thisProgram(), copy, linkError);
    if (linkError) fs::copy_file(thisProgram(), copy);

    const std::string test = "KitBundle.LiesInTheApplicationsShareFolderBesideTheProgram";
    // With exec the shell is replaced by the program, so its abort reaches system() as a signal.
    // Otherwise the shell would report an ordinary exit code, 134 for SIGABRT, and WIFSIGNALED
    // would be false.
    const std::string command = "exec '" + copy.string() + "' --gtest_filter=" + test + " >'" +
                                (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    EXPECT_EQ(orrery::test::readFile(dir / "err"), "unable to find bundle named LarkspurKit_LarkspurKit\n");
    // The line shows that the child got as far as starting the chosen test, so the abort did not
    // come from its startup.
    EXPECT_NE(orrery::test::readFile(dir / "out").find("[ RUN      ] " + test), std::string::npos);
}

}  // namespace
