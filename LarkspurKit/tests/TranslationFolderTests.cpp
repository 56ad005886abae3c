/*
 * Checks the lookup of translated texts in a folder that holds one JSON file per language. The
 * fixture writes a good table, a regional one and two unusable ones, and the tests ask for a text
 * by language and key. A lookup that finds nothing gives no value instead of an error. The last
 * test goes through the translator function, which takes the language from the environment.
 */
#include "LarkspurKit/TranslationFolder.h"
#include "testing/TempDir.h"
#include "testing/TempHome.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using larkspur::TranslationFolder;
using orrery::test::TempDir;
using orrery::test::writeFile;

namespace {

class TranslationFolderTest : public ::testing::Test {
protected:
    TranslationFolderTest() {
        writeFile(dir / "de.json", R"({"a": "A auf Deutsch", "b": "B auf Deutsch", "n": 3})");
        writeFile(dir / "de-CH.json", R"({"a": "A auf Schweizerdeutsch"})");
        // Cut off in the middle of a string, so it does not parse; the Italian file below parses,
        // but is an array.
        writeFile(dir / "fr.json", R"({"a": "A en fran)");
        writeFile(dir / "it.json", R"(["a", "A"])");
    }
    TempDir dir;
    // Built from dir, so it must stay declared after it. Both members exist before the constructor
    // body writes the files, so the folder cannot have read them at construction.
    TranslationFolder folder{dir.path()};
};

TEST_F(TranslationFolderTest, ARegionFallsBackToItsLanguage) {
    EXPECT_EQ(folder.find("de-CH", "a"), "A auf Schweizerdeutsch");
    EXPECT_EQ(folder.find("de-CH", "b"), "B auf Deutsch");
    EXPECT_EQ(folder.find("de-AT", "a"), "A auf Deutsch");
    EXPECT_EQ(folder.find("de", "a"), "A auf Deutsch");
    EXPECT_EQ(folder.find("de", "c"), std::nullopt);
    EXPECT_EQ(folder.find("es", "a"), std::nullopt);
}

TEST_F(TranslationFolderTest, WhatIsNoTableOfTextsTranslatesNothing) {
    EXPECT_EQ(folder.find("de", "n"), std::nullopt);  // a number
    EXPECT_EQ(folder.find("fr", "a"), std::nullopt);  // broken JSON
    EXPECT_EQ(folder.find("it", "a"), std::nullopt);  // no object
}

TEST_F(TranslationFolderTest, ALanguageNeverNamesAFileOutsideTheFolder) {
    writeFile(dir / "outside.json", R"({"a": "outside"})");
    const TranslationFolder inner(dir / "inner");
    EXPECT_EQ(inner.find("../outside", "a"), std::nullopt);
}

TEST_F(TranslationFolderTest, AFileIsReadOnce) {
    EXPECT_EQ(folder.find("de", "a"), "A auf Deutsch");
    writeFile(dir / "de.json", R"({"a": "changed"})");
    writeFile(dir / "es.json", R"({"a": "A en español"})");
    // The German table is kept from the first lookup, while Spanish is first asked for after its
    // file was written and so is found.
    EXPECT_EQ(folder.find("de", "a"), "A auf Deutsch");
    EXPECT_EQ(folder.find("es", "a"), "A en español");
}

}  // namespace

namespace {

TEST_F(TranslationFolderTest, ATranslatorReadsTheUsersLanguageAtEachCall) {
    orrery::test::TempHome env;
    // These three take precedence over LANG, so a value left from the machine running the test
    // would hide the changes below.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) env.set(name, std::nullopt);
    const auto translate = TranslationFolder::translator(dir.path());
    env.set("LANG", "de_CH.UTF-8");
    EXPECT_EQ(translate("a"), "A auf Schweizerdeutsch");
    env.set("LANG", "es_ES.UTF-8");
    EXPECT_EQ(translate("a"), std::nullopt);
    EXPECT_EQ(TranslationFolder::translator(std::nullopt)("a"), std::nullopt);
}

}  // namespace
