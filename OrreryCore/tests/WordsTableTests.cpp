#include "OrreryCore/WordsTable.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace Words = orrery::Words;

namespace {

TEST(WordsTable, HoldsEveryFamilyWithItsCount) {
    std::map<std::string, int> families;
    for (const Words::Definition& d : Words::table) ++families[std::string(d.key.substr(0, d.key.find('.')))];
    const std::map<std::string, int> expected = {
        {"hero", 11},    {"access", 10}, {"drive", 23},    {"count", 4},    {"card", 22},  {"run", 6},
        {"recent", 3},   {"years", 8},   {"last", 2},      {"progress", 14}, {"done", 15}, {"stop", 8},
        {"skip", 4},     {"foot", 22},   {"next", 20},     {"history", 21}, {"notice", 9}, {"files", 12},
        {"check", 12},   {"export", 3},  {"menu", 6},      {"notch", 7},    {"shortcut", 4}, {"ax", 5},
        {"help", 1},     {"settings", 26}, {"repeat", 11},
    };
    EXPECT_EQ(families, expected);
    EXPECT_EQ(Words::table.size(), 289u);
}

TEST(WordsTable, KeysAreOneOfAKindAndWellFormed) {
    std::set<std::string_view> keys;
    int threeParts = 0;
    for (const Words::Definition& d : Words::table) {
        EXPECT_TRUE(keys.insert(d.key).second) << d.key;
        EXPECT_TRUE(Words::checks::wellFormed(d.key)) << d.key;
        EXPECT_TRUE(Words::checks::namedAfter(d.name, d.key)) << d.key;
        threeParts += d.key.starts_with("history.stop.");
    }
    EXPECT_EQ(threeParts, 8);
    for (const char* bad :
         {"card", "card.Next", "card.next.one", "card..next", "card.next-1", "card.stop.full", "history.stop.full.x"})
        EXPECT_FALSE(Words::checks::wellFormed(bad)) << bad;
    EXPECT_FALSE(Words::checks::namedAfter("cardnext", "card.next"));
}

TEST(WordsTable, OnlyFourTextsEndInAnEllipsis) {
    std::set<std::string_view> withEllipsis;
    for (const Words::Definition& d : Words::table)
        if (d.english.find("\u2026") != std::string_view::npos) withEllipsis.insert(d.key);
    EXPECT_EQ(withEllipsis,
              (std::set<std::string_view>{"drive.chooseDrive", "drive.addSecond", "export.button", "menu.settings"}));
    EXPECT_EQ(Words::definition(Words::Key::menuSettings).english, "Settings\u2026");
}

TEST(WordsTable, PlaceholdersFollowTheArguments) {
    EXPECT_TRUE(Words::checks::placeholdersFit("%lld files left, about %@", "IS"));
    EXPECT_TRUE(Words::checks::placeholdersFit("%lld% copied", "I"));
    EXPECT_TRUE(Words::checks::placeholdersFit("%lld files on the drive weren't made by %@.", "IA"));
    EXPECT_FALSE(Words::checks::placeholdersFit("%lld files left, about %@", "SI"));
    EXPECT_FALSE(Words::checks::placeholdersFit("%lld files left", "IS"));
    EXPECT_FALSE(Words::checks::placeholdersFit("%2$@ %1$@", "SS"));
    EXPECT_EQ(Words::definition(Words::Key::checkUnknown).arguments, "IA");
}

}  // namespace
