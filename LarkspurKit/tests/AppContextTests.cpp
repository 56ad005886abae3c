/*
 * Checks how AppContext::make turns a bundle id, an accent pair, an owner's config, an argument
 * list and a debug flag into a context, and what building one does to the disk. Tests that build a
 * context first create a TempHome, so the state folder under .local/share and the settings file
 * under .config resolve inside a home of their own. Expected paths are put together by hand from
 * that home and the shared bundle id, so a change of folder layout fails here. Version and build
 * are read from Json values alone and need no home.
 */
#include "LarkspurKit/AppContext.h"
#include "LarkspurKit/MainBundle.h"
#include "testing/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using larkspur::AccentPair;
using larkspur::AppContext;
using larkspur::Json;
using larkspur::OwnerConfig;
using orrery::test::TempHome;
namespace fs = std::filesystem;

namespace {

const std::string bundleId = "org.example.app";

TEST(AppContextTest, BuildsEveryFieldFromItsInputs) {
    const TempHome env;
    // The empty display name must not win: the product's name is expected from CFBundleName,
    // "Example".
    const OwnerConfig config(Json{{"CFBundleDisplayName", ""}, {"CFBundleName", "Example"}, {"LKSpurName", "Spur"}});
    const auto context = AppContext::make(bundleId, AccentPair::orrery, config, {"example"}, false);
    EXPECT_EQ(context->bundleId(), bundleId);
    EXPECT_EQ(context->config(), config);
    EXPECT_EQ(context->product(), (larkspur::Product{.name = "Example", .spurName = "Spur"}));
    EXPECT_EQ(context->accent(), larkspur::Accent(AccentPair::orrery));
    // Members not named in the expected value take their defaults, so equality also fails if a
    // plain start fills in another one.
    EXPECT_EQ(context->folders(), (larkspur::StoreFolders{.app = env.home() / ".local/share" / bundleId}));
    EXPECT_EQ(context->defaults().file(), env.home() / ".config" / bundleId / "defaults.json");
}

// A process killed while it wrote a state file leaves its temporary copy; the next start's
// context removes it from every folder of the application's state, and nothing else.
TEST(AppContextTest, BuildingItRemovesLeftoverTemporariesOfStateFiles) {
    const TempHome env;
    const fs::path data = env.home() / ".local/share" / bundleId;
    const fs::path config = env.home() / ".config" / bundleId;
    // The four paths lie in the data folder itself, in two of its subfolders and in the settings
    // folder, so a sweep of the top folder alone would not pass.
    const std::vector<fs::path> leftovers = {data / ".history.json.0123abcd.tmp", data / "files/.pulled.json.89abcdef.tmp",
                                             data / "catalogs/.x.sqlite.copy.00000000.tmp",
                                             config / ".defaults.json.deadbeef.tmp"};
    for (const fs::path& file : leftovers) orrery::test::writeFile(file, "half written");
    // The finished file shares its name with one of the leftovers, which shows that the sweep goes
    // by the temporary form and not by the name inside it.
    orrery::test::writeFile(data / "history.json", "[]");
    const auto context = AppContext::make(bundleId, AccentPair::orrery, OwnerConfig(), {"example"}, false);
    for (const fs::path& file : leftovers) EXPECT_FALSE(fs::exists(file)) << file;
    EXPECT_TRUE(fs::exists(data / "history.json"));
}

TEST(AppContextTest, AStateDirUnderDebugSendsSettingsToItsSuite) {
    const TempHome env;
    const fs::path state = env.home() / "state";
    const fs::path standard = env.home() / ".config" / bundleId / "defaults.json";
    const auto context = AppContext::make(bundleId, AccentPair::mint, OwnerConfig(), {"example", "--state-dir", state},
                                          true);
    // The application's folder is the state folder plus the bundle id, while defaults.json lies
    // directly in the state folder.
    EXPECT_EQ(context->folders().app, state / bundleId);
    // A value is written first so that there is a file to look for; the check of the standard path
    // then shows that the write did not go there.
    context->defaults().set("notch.on", true);
    EXPECT_TRUE(fs::exists(state / "defaults.json"));
    EXPECT_FALSE(fs::exists(standard));

    // Without debug the argument does not count and the standard store is used.
    const auto plain = AppContext::make(bundleId, AccentPair::mint, OwnerConfig(), {"example", "--state-dir", state},
                                        false);
    EXPECT_EQ(plain->defaults().file(), standard);
    // The first context, still alive, stored this value in the other file, so an empty answer
    // proves that the two stores share nothing.
    EXPECT_EQ(plain->defaults().boolean("notch.on"), std::nullopt);
}

TEST(AppContextTest, AnUnusableSuiteFallsBackToTheStandardStore) {
    const TempHome env;
    // A regular file takes the path, so no folder can be created there and the suite cannot be
    // opened even though debug is on.
    orrery::test::writeFile(env.home() / "blocker", "a file where the state folder should be");
    const auto context = AppContext::make(bundleId, AccentPair::mint, OwnerConfig(),
                                          {"example", "--state-dir", (env.home() / "blocker").string()}, true);
    EXPECT_EQ(context->defaults().file(), env.home() / ".config" / bundleId / "defaults.json");
}

TEST(AppContextTest, CurrentIsTheLastContextBuiltWhileItLives) {
    const TempHome env;
    auto first = AppContext::make(bundleId, AccentPair::mint, OwnerConfig(), {}, false);
    EXPECT_EQ(AppContext::current(), first);
    auto second = AppContext::make(bundleId, AccentPair::coral, OwnerConfig(), {}, false);
    EXPECT_EQ(AppContext::current(), second);
    // The older context does not become current again: once the last one built is gone, current()
    // is null.
    second.reset();
    EXPECT_EQ(AppContext::current(), nullptr);
    // The first context is still held here, so the null above does not come from there being no
    // context left.
    EXPECT_NE(first, nullptr);
}

TEST(AppContextTest, VersionAndBuildApplyNoUnsetRule) {
    // A missing key gives "1.0" for the version and an empty build. A string comes back unchanged,
    // even an empty one. A number is no text and counts as missing, so 2 gives "1.0" and 45 gives
    // an empty build.
    const struct {
        Json info;
        std::string version, build;
    } cases[] = {
        {Json::object(), "1.0", ""},
        {{{"CFBundleShortVersionString", "2.3"}, {"CFBundleVersion", "45"}}, "2.3", "45"},
        {{{"CFBundleShortVersionString", "PLACEHOLDER"}, {"CFBundleVersion", ""}}, "PLACEHOLDER", ""},
        {{{"CFBundleShortVersionString", 2}, {"CFBundleVersion", 45}}, "1.0", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppContext::version(c.info), c.version) << c.info.dump();
        EXPECT_EQ(AppContext::build(c.info), c.build) << c.info.dump();
    }
    // The build tree's own Info.json carries both.
    EXPECT_EQ(AppContext::version(), larkspur::MainBundle::info()["CFBundleShortVersionString"]);
}

}  // namespace
