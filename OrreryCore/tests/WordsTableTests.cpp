/*
 * Checks the table of texts and the rules its entries must meet. The counts guard against a text
 * that is lost or added unnoticed. The functions in Words::checks are given made-up keys and
 * texts, good and bad, and a few lookups then confirm real entries.
 */
#include "OrreryCore/texts/WordsTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace Words = orrery::Words;

namespace {

TEST(WordsTable, HoldsEveryFamilyWithItsCount) {
    std::map<std::string, int> families;
    // The family is the part of the key before its first dot, so card.next counts for card. An
    // unknown family gets an entry of its own, which makes the comparison below fail.
    for (const Words::Definition& d : Words::table) ++families[std::string(d.key.substr(0, d.key.find('.')))];
    const std::map<std::string, int> expected = {
        {"hero", 13},    {"access", 12}, {"drive", 31},    {"count", 4},    {"card", 26},  {"run", 7},
        {"recent", 3},   {"years", 8},   {"last", 2},      {"progress", 14}, {"done", 16}, {"stop", 9},
        {"skip", 6},     {"foot", 26},   {"next", 20},     {"history", 22}, {"notice", 9}, {"files", 13},
        {"check", 12},   {"export", 3},  {"menu", 6},      {"notch", 7},    {"shortcut", 4}, {"ax", 5},
        {"help", 1},     {"settings", 28}, {"repeat", 11}, {"library", 6},
    };
    EXPECT_EQ(families, expected);
    // This is the sum of the counts above, so a new text changes its family's number and this one.
    EXPECT_EQ(Words::table.size(), 324u);
}

// The table itself passes these checks when it compiles; here they must refuse what breaks
// the rules, or the compile-time check would let anything through.
TEST(WordsTable, KeysAreWellFormedAndNamedAfterTheirKeys) {
    for (const char* good : {"card.next", "history.stop.full", "ax.backupProgress", "help.item2"})
        EXPECT_TRUE(Words::checks::wellFormed(good)) << good;
    // Three parts pass under history.stop but not under card.stop. An empty part, a capital after
    // the dot and a hyphen are refused as well.
    for (const char* bad :
         {"card", "card.Next", "card.next.one", "card..next", "card.next-1", "card.stop.full", "history.stop.full.x"})
        EXPECT_FALSE(Words::checks::wellFormed(bad)) << bad;
    // The name is the key without its dots, with the letter after each dot raised:
    // history.stop.full gives historyStopFull.
    EXPECT_TRUE(Words::checks::namedAfter("historyStopFull", "history.stop.full"));
    EXPECT_FALSE(Words::checks::namedAfter("cardnext", "card.next"));
    EXPECT_FALSE(Words::checks::namedAfter("cardNextOne", "card.next"));
    const auto stopReasons = std::count_if(Words::table.begin(), Words::table.end(), [](const Words::Definition& d) {
        return d.key.starts_with("history.stop.");
    });
    EXPECT_EQ(stopReasons, 9);
}

TEST(WordsTable, OnlyFourTextsEndInAnEllipsisAndNoOtherCharacterIsOutsideAscii) {
    const struct {
        Words::Definition definition;
        bool allowed;
    } cases[] = {
        {{"menuSettings", "menu.settings", "Settings\u2026", ""}, true},
        {{"menuSettings", "menu.settings", "Settings", ""}, false},  // one of the four without its ellipsis
        {{"cardNext", "card.next", "Next\u2026", ""}, false},       // a fifth text with one
        {{"cardNext", "card.next", "Caf\u00e9", ""}, false},
        {{"cardNext", "card.next", "Next", ""}, true},
    };
    // The rule looks at the key as well as the text, so "Next" passes where "Settings" without its
    // ellipsis fails.
    for (const auto& c : cases)
        EXPECT_EQ(Words::checks::charactersAllowed(c.definition), c.allowed) << c.definition.english;
    EXPECT_EQ(Words::definition(Words::Key::menuSettings).english, "Settings\u2026");
}

TEST(WordsTable, PlaceholdersFollowTheArguments) {
    EXPECT_TRUE(Words::checks::placeholdersFit("%lld files left, about %@", "IS"));
    EXPECT_TRUE(Words::checks::placeholdersFit("%lld% copied", "I"));
    EXPECT_TRUE(Words::checks::placeholdersFit("%lld files on the drive weren't made by %@.", "IA"));
    EXPECT_FALSE(Words::checks::placeholdersFit("%lld files left, about %@", "SI"));
    EXPECT_FALSE(Words::checks::placeholdersFit("%lld files left", "IS"));
    EXPECT_FALSE(Words::checks::placeholdersFit("%2$@ %1$@", "SS"));
    EXPECT_TRUE(Words::checks::placeholdersFit("%lld of %lld files", "IN"));
    EXPECT_FALSE(Words::checks::placeholdersFit("%@ of %lld files", "NI"));
    EXPECT_EQ(Words::definition(Words::Key::checkUnknown).arguments, "NA");
    // The singular form keeps both placeholders, so it takes the same two arguments as "NA"
    // describes.
    EXPECT_EQ(Words::definition(Words::Key::checkUnknown).one, "%lld file on the drive wasn't made by %@. It stays as it is.");
    // A text that names the photo library says the Pictures folder in its twin.
    EXPECT_EQ(Words::picturesTwin(Words::Key::runUpToDate), Words::Key::runUpToDatePictures);
    EXPECT_EQ(Words::picturesTwin(Words::Key::cardNext), std::nullopt);
}

}  // namespace
