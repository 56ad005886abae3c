/*
 * Pins down the JSON text that FilesCatalog and PulledLedger write and read back. encoded() gives
 * compact text that decoded() turns into an equal value. The readers skip members they do not
 * know, but otherwise take a text whole or not at all. On a bad text decoded() returns an empty
 * value and decodedIfSound() returns nullopt, so only the second tells damage from a state that is
 * truly empty.
 */
#include "OrreryCore/files/FilesCatalog.h"
#include "OrreryCore/files/PulledLedger.h"

#include <gtest/gtest.h>

#include <string>

namespace orrery {
namespace {

// The two entries carry what JSON handling could spoil: a two-byte letter, quotes, a backslash, a
// newline, a fractional date, a large negative one, and both values of gone.
FilesCatalog sample() {
    FilesCatalog catalog;
    catalog.entries["Desktop/Caf\xC3\xA9 \"1\".txt"] = {.source = "Desktop",
                                                     .sourcePath = "Caf\xC3\xA9 \"1\".txt",
                                                     .size = 12,
                                                     .modified = larkspur::Date{787000000.123456},
                                                     .sha256 = std::string(64, 'a'),
                                                     .gone = false};
    catalog.entries["iCloud Drive/a\\b\n.txt"] = {.source = "iCloud Drive",
                                                  .sourcePath = "a\\b\n.txt",
                                                  .size = 0,
                                                  .modified = larkspur::Date{-63113904000.0},
                                                  .sha256 = std::string(64, 'b'),
                                                  .gone = true};
    return catalog;
}

TEST(FilesCatalogJson, RoundTripsExactlyInCompactForm) {
    const FilesCatalog catalog = sample();
    const std::string text = catalog.encoded();
    EXPECT_EQ(FilesCatalog::decoded(text), catalog);
    // Quotes are escaped in the text, hence the backslash in the search. The first blank must be
    // the one inside the file name, so nothing before it is padded.
    EXPECT_EQ(text.find_first_of(" \t"), text.find(" \\\"1"));  // no blanks but the name's own
    EXPECT_NE(text.find("\"modified\":787000000.123456,"), std::string::npos) << text;
    // A whole date value is written without a fraction; the comma in the search proves that no
    // ".0" follows.
    EXPECT_NE(text.find("\"modified\":-63113904000,"), std::string::npos) << text;
    EXPECT_NE(text.find("a\\\\b\\n.txt"), std::string::npos) << text;
}

TEST(FilesCatalogJson, EmptyIsAnObjectWithAnEmptyObject) {
    EXPECT_EQ(FilesCatalog{}.encoded(), R"({"entries":{}})");
    EXPECT_EQ(PulledLedger{}.encoded(), R"({"pulled":{}})");
}

TEST(FilesCatalogJson, ReadsTextAsNfcAndIgnoresUnknownMembers) {
    // Raw literals leave escapes alone, so the bytes CC 81, a combining accent, sit in ordinary
    // literals between them. The reader joins e and accent into the single letter C3 A9, in the
    // key as well as in sourcePath.
    const std::string text = R"({"other":1,"entries":{"Desktop/Cafe)" "\xCC\x81" R"(":{"source":"Desktop",)"
                             R"("sourcePath":"Cafe)" "\xCC\x81" R"(","size":5.0,"modified":3,"sha256":"x","gone":false,"extra":[]}}})";
    FilesCatalog expected;
    // 5.0 is read as 5 because it is whole, while 1.5 is refused in the next test. gone is left
    // out here, so its default has to match the false in the text.
    expected.entries["Desktop/Caf\xC3\xA9"] = {.source = "Desktop", .sourcePath = "Caf\xC3\xA9", .size = 5,
                                               .modified = larkspur::Date{3}, .sha256 = "x"};
    EXPECT_EQ(FilesCatalog::decoded(text), expected);
}

TEST(FilesCatalogJson, AnyMissingMemberOrWrongTypeMakesItEmpty) {
    const std::string good = R"("source":"Desktop","sourcePath":"a","size":1,"modified":2.5,"sha256":"x","gone":false)";
    // Shows that the shared members are sound, so a text below that embeds them fails for its own
    // defect.
    ASSERT_EQ(FilesCatalog::decoded(R"({"entries":{"Desktop/a":{)" + good + "}}}").entries.size(), 1u);
    const std::string broken[] = {
        "",
        "not json",
        "[]",
        R"({"entry":{}})",
        R"({"entries":[]})",
        R"({"entries":{"Desktop/a":{"source":"Desktop","sourcePath":"a","size":1,"modified":2.5,"sha256":"x"}}})",
        R"({"entries":{"Desktop/a":{"source":"Desktop","sourcePath":"a","size":1,"modified":"2.5","sha256":"x","gone":false}}})",
        R"({"entries":{"Desktop/a":{"source":"Desktop","sourcePath":"a","size":1.5,"modified":2.5,"sha256":"x","gone":false}}})",
        R"({"entries":{"Desktop/a":{"source":"Desktop","sourcePath":"a","size":1,"modified":2.5,"sha256":"x","gone":0}}})",
        R"({"entries":{"Desktop/a":{"source":null,"sourcePath":"a","size":1,"modified":2.5,"sha256":"x","gone":false}}})",
        // One good entry does not save a file with a bad one.
        R"({"entries":{"Desktop/a":{)" + good + R"(},"Desktop/b":{"source":"Desktop"}}})",
        R"({"entries":{"Desktop/a":{)" + good + "}}",
    };
    for (const std::string& text : broken) {
        EXPECT_EQ(FilesCatalog::decoded(text), FilesCatalog{}) << text;
        EXPECT_EQ(FilesCatalog::decodedIfSound(text), std::nullopt) << text;
    }
    EXPECT_EQ(FilesCatalog::decodedIfSound(R"({"entries":{}})"), FilesCatalog{});
}

TEST(PulledLedgerJson, RoundTripsAndRejectsWrongTypes) {
    const PulledLedger ledger{.pulled = {{"iCloud Drive", {"a/Report.pages", "b.txt", "b.txt"}}, {"Desktop", {"\"q\""}}}};
    EXPECT_EQ(PulledLedger::decoded(ledger.encoded()), ledger);
    EXPECT_EQ(PulledLedger::decoded(R"({"pulled":{"Desktop":["a"]},"more":true})"),
              (PulledLedger{.pulled = {{"Desktop", {"a"}}}}));
    // One number among the names, as in ["a",1], rejects the whole ledger and not just that item.
    for (const char* text : {R"({})", R"({"pulled":{"Desktop":"a"}})", R"({"pulled":{"Desktop":["a",1]}})",
                             R"({"pulled":[]})", "{"}) {
        EXPECT_EQ(PulledLedger::decoded(text), PulledLedger{}) << text;
        EXPECT_EQ(PulledLedger::decodedIfSound(text), std::nullopt) << text;
    }
    EXPECT_EQ(PulledLedger::decodedIfSound(R"({"pulled":{}})"), PulledLedger{});
}

}  // namespace
}  // namespace orrery
