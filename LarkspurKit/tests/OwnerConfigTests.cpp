/*
 * Checks how the program's info file becomes settings. MainBundle reads a JSON object, OwnerConfig
 * keeps its text values and treats empty ones and those containing PLACEHOLDER as unset, and
 * Product and the getters build on that rule. Bad input ends here as an absent value or a
 * fallback, not as an error.
 */
#include "LarkspurKit/Json.h"
#include "LarkspurKit/MainBundle.h"
#include "LarkspurKit/OwnerConfig.h"
#include "LarkspurKit/Product.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using larkspur::Json;
using larkspur::OwnerConfig;
using larkspur::Product;
using orrery::test::TempDir;
using orrery::test::writeFile;

TEST(OwnerConfigTest, KeepsOnlyTextValues) {
    // Values of another type are dropped on construction, not turned into text: 42 does not become
    // "42".
    const OwnerConfig config(Json::parse(R"({"LKSupportEmail": "help@example.com", "LKSiteURL": 42,
        "LKUpdateFeed": true, "CFBundleName": ["Orrery"], "LKSpurName": {"a": "b"}, "CFBundleVersion": null})"));
    EXPECT_EQ(config.info, (std::map<std::string, std::string>{{"LKSupportEmail", "help@example.com"}}));
    for (const char* key : {"LKSiteURL", "LKUpdateFeed", "CFBundleName", "LKSpurName", "CFBundleVersion"})
        EXPECT_EQ(config.value(key), std::nullopt) << key;
    EXPECT_EQ(config.siteURL(), std::nullopt);
    EXPECT_EQ(config.supportEmail(), "help@example.com");
    // A document that is no object gives an empty configuration.
    EXPECT_TRUE(OwnerConfig(Json::array({"a"})).info.empty());
}

TEST(OwnerConfigTest, TheUnsetRule) {
    // PLACEHOLDER counts anywhere in the value, so an address with it in the host is unset too.
    const struct {
        Json value;
        std::optional<std::string> expected;
    } cases[] = {
        {"help@example.com", "help@example.com"},
        {"", std::nullopt},
        {"PLACEHOLDER", std::nullopt},
        {"https://PLACEHOLDER.example.com/feed", std::nullopt},
        {"placeholder", "placeholder"},  // the test is case-sensitive
        {Json(), std::nullopt},          // missing
    };
    for (const auto& c : cases) {
        Json info = Json::object();
        // A null row leaves the key out, so it checks a missing key and not a null value.
        if (!c.value.is_null()) info["LKSupportEmail"] = c.value;
        EXPECT_EQ(OwnerConfig(info).supportEmail(), c.expected) << c.value.dump();
    }
}

TEST(OwnerConfigTest, SiteUrlIsAbsentUnlessItIsSetAndParses) {
    const struct {
        const char* value;
        bool present;
    } cases[] = {
        {"https://orrery.example.com/", true},
        {"", false},
        {"PLACEHOLDER", false},
        {"https://example.com/a page", false},
        {"https://example.com/100%", false},
    };
    for (const auto& c : cases) {
        // Both keys get the same value, so the two getters are held to one rule. A space or a bare
        // percent sign makes an address that does not parse, which counts as absent.
        const OwnerConfig config(Json{{"LKSiteURL", c.value}, {"LKSpurAppsURL", c.value}});
        EXPECT_EQ(config.siteURL().has_value(), c.present) << c.value;
        EXPECT_EQ(config.spurAppsURL().has_value(), c.present) << c.value;
        if (c.present) {
            EXPECT_EQ(config.siteURL()->string(), c.value);
        }
    }
    EXPECT_FALSE(OwnerConfig().siteURL());
}

TEST(OwnerConfigTest, UpdatesNeedTheFeedAndTheKeyBothSet) {
    // One unset half is enough to turn updates off. The numeric key in the last row is dropped
    // because it is no text, and so counts as missing.
    const struct {
        Json info;
        bool configured;
    } cases[] = {
        {{{"LKUpdateFeed", "https://example.com/feed.xml"}, {"LKUpdateKey", "abc="}}, true},
        {{{"LKUpdateFeed", "PLACEHOLDER"}, {"LKUpdateKey", "abc="}}, false},
        {{{"LKUpdateFeed", "https://PLACEHOLDER/feed.xml"}, {"LKUpdateKey", "abc="}}, false},
        {{{"LKUpdateFeed", "https://example.com/feed.xml"}, {"LKUpdateKey", ""}}, false},
        {{{"LKUpdateFeed", "https://example.com/feed.xml"}}, false},
        {{{"LKUpdateFeed", "https://example.com/feed.xml"}, {"LKUpdateKey", 7}}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(OwnerConfig(c.info).updatesConfigured(), c.configured) << c.info.dump();
}

TEST(ProductTest, NamesFallBackInOrder) {
    // The name comes from the display name, then the bundle name, then "?". The unset rule applies
    // at each step: an empty display name lets Orrery through, and in the third row PLACEHOLDER
    // and the number 3 both fall away. spurName has a single source before "?".
    const struct {
        Json info;
        Product expected;
    } cases[] = {
        {{{"CFBundleDisplayName", "Orrery Pro"}, {"CFBundleName", "Orrery"}, {"LKSpurName", "Larkspur"}},
         {.name = "Orrery Pro", .spurName = "Larkspur"}},
        {{{"CFBundleDisplayName", ""}, {"CFBundleName", "Orrery"}}, {.name = "Orrery", .spurName = "?"}},
        {{{"CFBundleDisplayName", "PLACEHOLDER"}, {"CFBundleName", 3}, {"LKSpurName", ""}},
         {.name = "?", .spurName = "?"}},
        {Json::object(), {.name = "?", .spurName = "?"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Product::from(OwnerConfig(c.info)), c.expected) << c.info.dump();
}

TEST(MainBundleTest, ReadsAnObjectOrNothing) {
    const TempDir dir;
    writeFile(dir / "good.json", R"({"CFBundleName": "Orrery", "n": 1})");
    writeFile(dir / "damaged.json", R"({"CFBundleName": )");
    writeFile(dir / "array.json", R"(["CFBundleName"])");
    EXPECT_EQ(larkspur::MainBundle::readInfo(dir / "good.json"), Json::parse(R"({"CFBundleName": "Orrery", "n": 1})"));
    // Damaged text, a non-object and a missing file all give the same empty object, so the result
    // does not tell a caller which it was.
    for (const char* name : {"damaged.json", "array.json", "missing.json"})
        EXPECT_EQ(larkspur::MainBundle::readInfo(dir / name), Json::object()) << name;
}

TEST(MainBundleTest, TheBuildTreeHoldsTheProgramsInfoFile) {
    // The build writes Info.json where every program of the build tree looks for it.
    ASSERT_TRUE(std::filesystem::exists(larkspur::MainBundle::infoFile())) << larkspur::MainBundle::infoFile();
    // Both identifiers must agree in the build tree, so a change to one has to be made to the
    // other.
    EXPECT_EQ(larkspur::MainBundle::identifier(), larkspur::MainBundle::fallbackIdentifier());
    EXPECT_TRUE(OwnerConfig::main().info.contains("CFBundleShortVersionString"));
}
