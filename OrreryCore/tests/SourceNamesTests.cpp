#include "OrreryCore/files/SourceNames.h"

#include "LarkspurKit/Unicode.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace orrery {
namespace {

const std::string replacement = "\xEF\xBF\xBD";

// Each name's text is composed UTF-8 that gives back its bytes and shows its repaired,
// composed form; names that differ only in bytes that are not UTF-8 or in normalisation get
// texts of their own.
TEST(SourceNames, EveryNameIsSpelledAsComposedTextThatGivesBackItsBytes) {
    struct Case {
        std::string bytes;
        bool escaped;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"plain.txt", false, "plain.txt"},
        {"Caf\xC3\xA9", false, "Caf\xC3\xA9"},
        {"Cafe\xCC\x81", true, "Caf\xC3\xA9"},
        {"caf\xE9", true, "caf" + replacement},
        {"caf\xE8", true, "caf" + replacement},
        {"caf" + replacement, true, "caf" + replacement},
        {"\xFF\xFE.txt", true, replacement + replacement + ".txt"},
    };
    std::set<std::string> spellings;
    for (const Case& c : cases) {
        const std::string spelling = SourceNames::spelled(c.bytes);
        spellings.insert(spelling);
        EXPECT_EQ(larkspur::Unicode::nfc(spelling), spelling) << c.bytes;
        EXPECT_EQ(SourceNames::isEscaped(spelling), c.escaped) << c.bytes;
        EXPECT_EQ(spelling == c.bytes, !c.escaped) << c.bytes;
        EXPECT_EQ(SourceNames::bytesOf(spelling), c.bytes);
        EXPECT_EQ(SourceNames::shown(spelling), c.shown);
        const std::string path = "a/" + spelling + "/" + spelling;
        EXPECT_EQ(SourceNames::bytesOf(path), "a/" + c.bytes + "/" + c.bytes);
        EXPECT_EQ(SourceNames::shown(path), "a/" + c.shown + "/" + c.shown);
    }
    EXPECT_EQ(spellings.size(), cases.size());
}

// The repaired text an older listing gave a name stands for itself.
TEST(SourceNames, TextThatIsNoSpellingIsItsOwnBytes) {
    for (const std::string& text : {"bad" + replacement + ".txt", "x" + replacement + "e", "x" + replacement + "41"}) {
        EXPECT_EQ(SourceNames::bytesOf(text), text);
        EXPECT_EQ(SourceNames::shown(text), text);
    }
}

}  // namespace
}  // namespace orrery
