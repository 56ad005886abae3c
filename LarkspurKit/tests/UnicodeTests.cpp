#include "LarkspurKit/Unicode.h"

#include <gtest/gtest.h>

namespace U = larkspur::Unicode;

namespace {

const std::string eAcuteNfc = "\xC3\xA9";          // é
const std::string eAcuteNfd = "e\xCC\x81";         // e + combining acute
const std::string thumbsUp = "\xF0\x9F\x91\x8D";   // U+1F44D, two UTF-16 units
const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9";  // man ZWJ woman: one cluster

TEST(Unicode, NfcComposesAndKeepsComposedText) {
    EXPECT_EQ(U::nfc("Caf" + eAcuteNfd), "Caf" + eAcuteNfc);
    EXPECT_EQ(U::nfc("Caf" + eAcuteNfc), "Caf" + eAcuteNfc);
    EXPECT_EQ(U::nfc("plain"), "plain");
}

TEST(Unicode, IllFormedUtf8IsRepairedWithReplacementCharacter) {
    const std::string replacement = "\xEF\xBF\xBD";
    EXPECT_EQ(U::repaired("a\xFF" "b"), "a" + replacement + "b");
    EXPECT_EQ(U::repaired("\xC3"), replacement);               // cut-off sequence
    EXPECT_EQ(U::nfc("x\xC0\xAF"), "x" + replacement + replacement);  // overlong solidus
}

TEST(Unicode, CaseFoldingIsLocaleFreeAndFull) {
    EXPECT_EQ(U::caseFolded("CAF\xC3\x89"), "caf\xC3\xA9");
    EXPECT_EQ(U::caseFolded("Stra\xC3\x9F" "e"), "strasse");  // ß folds to ss
    EXPECT_EQ(U::caseFolded("I"), "i");                        // never the Turkish dotless i
}

TEST(Unicode, Utf16LengthCountsCodeUnits) {
    EXPECT_EQ(U::utf16Length(""), 0);
    EXPECT_EQ(U::utf16Length("abc"), 3);
    EXPECT_EQ(U::utf16Length(eAcuteNfc), 1);
    EXPECT_EQ(U::utf16Length(eAcuteNfd), 2);
    EXPECT_EQ(U::utf16Length(thumbsUp), 2);
}

TEST(Unicode, GraphemeBoundsKeepClustersWhole) {
    EXPECT_EQ(U::graphemeBounds("ab"), (std::vector<size_t>{0, 1, 2}));
    EXPECT_EQ(U::graphemeBounds("a" + eAcuteNfd), (std::vector<size_t>{0, 1, 4}));
    EXPECT_EQ(U::graphemeBounds(family + "x"), (std::vector<size_t>{0, family.size(), family.size() + 1}));
    EXPECT_EQ(U::graphemeBounds("a\r\nb"), (std::vector<size_t>{0, 1, 3, 4}));
    EXPECT_EQ(U::graphemeBounds(""), (std::vector<size_t>{0}));
}

TEST(Unicode, LetterOrNumberProperty) {
    EXPECT_TRUE(U::isLetterOrNumber(U'a'));
    EXPECT_TRUE(U::isLetterOrNumber(U'7'));
    EXPECT_TRUE(U::isLetterOrNumber(U'\u00BD'));  // ½ is a number
    EXPECT_TRUE(U::isLetterOrNumber(U'\u65E5'));  // 日
    EXPECT_FALSE(U::isLetterOrNumber(U'-'));
    EXPECT_FALSE(U::isLetterOrNumber(U'\U0001F44D'));
}

TEST(Unicode, LowerCasingIsLocaleFree) {
    EXPECT_EQ(U::lowerCased("IMG_0001.HEIC"), "img_0001.heic");
    EXPECT_EQ(U::lowerCased("\u00C9T\u00C9.JPG"), "\u00E9t\u00E9.jpg");  // ÉTÉ.JPG
    // The dotted capital I lowers to i with a combining dot everywhere, not by a Turkish rule.
    EXPECT_EQ(U::lowerCased("\u0130"), "i\u0307");
}

}  // namespace
