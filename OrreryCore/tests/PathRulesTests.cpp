/*
 * Checks how arbitrary text becomes a file or folder name that can be stored, shortened, numbered
 * and compared. Cleaning composes the text and replaces what a name may not hold; shortening then
 * obeys a limit in UTF-16 units, a limit in bytes, or both, and cuts only between whole
 * characters. Room for a tag, counter or extension is set aside first, and the name gets what is
 * left. Folded names serve for comparison and ignore case and composition.
 */
#include "LarkspurKit/Unicode.h"
#include "OrreryCore/model/PathRules.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace orrery;

namespace {

// The same word in composed and decomposed form: 5 bytes and 4 UTF-16 units here, 6 bytes and 5
// units in the next constant.
const std::string cafeNfc = "Caf\xC3\xA9";
const std::string cafeNfd = "Cafe\xCC\x81";
// One character of 4 bytes, which takes two UTF-16 units.
const std::string thumbsUp = "\xF0\x9F\x91\x8D";

struct PathCase {
    std::string input;
    std::string expected;
};

TEST(PathRules, SafeName) {
    // Forbidden characters become one underscore each, trailing dots and blanks go, and a leading
    // dot is replaced, only the first one in "..x". An empty result becomes "_". Windows device
    // names get an underscore before the first dot, as in "COM9_.tar.gz", but COM0 and COM10 are
    // not reserved. An invalid byte turns into U+FFFD. The text with a zero byte needs an explicit
    // length, or it would end at "a".
    const PathCase cases[] = {
        {"", "_"},
        {"...", "_"},
        {" . ", "_"},
        {".hidden", "_hidden"},
        {"..x", "_.x"},
        {"name. ", "name"},
        {"a:b/c?", "a_b_c_"},
        {"<>\"\\|*", "______"},
        {"a\tb\nc", "a_b_c"},
        {std::string("a\0b", 3), "a_b"},
        {"del\x7F", "del_"},
        {cafeNfd, cafeNfc},
        {"nul", "nul_"},
        {"Aux.jpg", "Aux_.jpg"},
        {"COM9.tar.gz", "COM9_.tar.gz"},
        {"con.txt", "con_.txt"},
        {"LPT1", "LPT1_"},
        {"COM10", "COM10"},
        {"COM0", "COM0"},
        {"CONSOLE", "CONSOLE"},
        {"IMG_0001.HEIC", "IMG_0001.HEIC"},
        {"bad\xFFname", "bad\xEF\xBF\xBDname"},
    };
    for (const auto& c : cases) EXPECT_EQ(PathRules::safeName(c.input), c.expected) << "input: " << c.input;
}

TEST(PathRules, SafeNameOfDecomposedTextIsCountedAfterComposition) {
    // Counted before composition, the accent would be a fifth unit.
    EXPECT_EQ(larkspur::Unicode::utf16Length(PathRules::safeName(cafeNfd)), 4);
}

// On top of the cleaning done for file names, an underscore is added to the name reserved for the
// extras folder, in any case, so a user's folder cannot be mistaken for it. Endings that macOS
// treats as packages get one too, while an unknown ending such as ".xyz" stays.
TEST(PathRules, FolderName) {
    const PathCase cases[] = {
        {"ORIGINALS AND EXTRAS", "ORIGINALS AND EXTRAS_"},
        {"Originals and extras", "Originals and extras_"},
        {"Trip.app", "Trip.app_"},
        {"Trip.APP", "Trip.APP_"},
        {"Notes.rtfd", "Notes.rtfd_"},
        {"Library.photoslibrary", "Library.photoslibrary_"},
        {"Trip.xyz", "Trip.xyz"},
        {"Trip", "Trip"},
        {"v1.2 final", "v1.2 final"},
        {".hidden", "_hidden"},
        {"a/b", "a_b"},
    };
    for (const auto& c : cases) EXPECT_EQ(PathRules::folderName(c.input), c.expected) << "input: " << c.input;
}

// The limit counts UTF-16 units. A name that is too long loses its end to a blank and the first
// six letters or digits of the tag: with a limit of 9, "ID1234" and the blank take 7 and leave
// "ab". The tag is not shortened further, so a limit of 3 is exceeded by " XYZ123".
TEST(PathRules, Fit) {
    struct FitCase {
        std::string name;
        int64_t limit;
        std::string tag;
        std::string expected;
    };
    const FitCase cases[] = {
        {"abcdefghi", 9, "ID-1", "abcdefghi"},                   // fits: no tag
        {"abcdefghij", 9, "ID-123456789", "ab ID1234"},          // one unit over: room for blank and six
        {"abcdefghij", 9, "!!!", "abcdefgh "},                   // a tag of no letters is one blank
        {"abcdefghij", 9, "x", "abcdefg x"},
        {"ab" + thumbsUp + "cd", 5, "", "ab" + thumbsUp + " "},  // the emoji fits whole
        {"ab" + thumbsUp + "cd", 4, "", "ab "},                  // never half an emoji
        {"abc. defgh", 6, "", "abc "},                           // trailing dot and blank go
        {"abcdef", 3, "XYZ123", " XYZ123"},                      // the tag alone is too long
        {"", 0, "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathRules::fit(c.name, c.limit, c.tag), c.expected) << c.name << " / " << c.limit << " / " << c.tag;
}

TEST(PathRules, Numbered) {
    // Counters 0 and 1 both mean the plain name, so the first visible number is 2.
    EXPECT_EQ(PathRules::numbered("x", 0), "x");
    EXPECT_EQ(PathRules::numbered("x", 1), "x");
    EXPECT_EQ(PathRules::numbered("x", 2), "x (2)");
    EXPECT_EQ(PathRules::numbered("IMG_1", 12), "IMG_1 (12)");
}

// Every cut to a number of bytes falls between whole characters (grapheme clusters), keeps
// as many of them as fit, and never keeps more bytes than asked.
TEST(PathRules, ByteCutsNeverSplitACharacter) {
    const struct {
        const char* what;
        std::string character;
    } cases[] = {
        {"Latin with an accent", "\xC3\xA9"},                                    // é, 2 bytes
        {"a combining mark", "e\xCC\x81"},                                       // e + U+0301
        {"stacked combining marks", "a\xCC\x81\xCC\xA7\xCC\x88"},                // a + three marks
        {"CJK", "\xE6\xBC\xA2"},                                                 // 漢
        {"an emoji ZWJ family",                                                  // 👨‍👩‍👧‍👦, 25 bytes
         "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7\xE2\x80\x8D\xF0\x9F\x91\xA6"},
        {"an emoji with a skin tone", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"},       // 👍🏽
        {"a flag", "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7"},                          // 🇫🇷
        {"Hangul jamo", "\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8"},                 // ᄀ ᅡ ᆨ
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = "ab";
        for (int i = 0; i < 12; ++i) text += c.character;
        // The bounds include 0 and the end of the text, hence one more than the number of
        // characters.
        const auto bounds = larkspur::Unicode::graphemeBounds(text);
        // Two letters, then one cluster for each character.
        ASSERT_EQ(bounds.size(), 2u + 12u + 1u);
        const auto isBound = [&](size_t at) { return std::ranges::find(bounds, at) != bounds.end(); };
        // Runs from 0 to one past the full length, so it covers the empty cut, every partial cut
        // and the uncut text.
        for (int64_t bytes = 0; bytes <= static_cast<int64_t>(text.size()) + 1; ++bytes) {
            const std::string cut = PathRules::cutToBytes(text, bytes);
            EXPECT_LE(static_cast<int64_t>(cut.size()), bytes);
            EXPECT_TRUE(text.starts_with(cut));
            EXPECT_TRUE(isBound(cut.size())) << "cut at " << cut.size() << " of " << bytes;
            if (cut.size() < text.size()) {
                // The next bound after the cut must lie beyond the allowed bytes, or the cut was
                // shorter than needed. It exists because the last bound is the text's own size,
                // which the cut has not reached.
                const size_t next = *std::ranges::upper_bound(bounds, cut.size());
                EXPECT_GT(static_cast<int64_t>(next), bytes) << "a whole character more would fit";
            }
            // " (12)" takes 5 bytes, which leaves at least 2 for the stem.
            if (bytes >= 7) {
                const std::string numbered = PathRules::numbered(text, 12, bytes);
                EXPECT_LE(static_cast<int64_t>(numbered.size()), bytes);
                ASSERT_TRUE(numbered.ends_with(" (12)"));
                const std::string stem = numbered.substr(0, numbered.size() - 5);
                EXPECT_TRUE(stem == "_" || (text.starts_with(stem) && isBound(stem.size()))) << stem;
            }
            // " TAG123" takes 7 bytes, which leaves at least 1 for the name. The limit of 1000
            // units is far above the length of these texts, so only the byte limit acts.
            if (bytes >= 8) {
                const std::string fitted = PathRules::fit(text, 1000, "TAG123", bytes);
                EXPECT_LE(static_cast<int64_t>(fitted.size()), bytes);
                // A text that fits is returned without the tag, so the tag is taken off only where
                // it is present.
                const std::string name =
                    fitted.ends_with(" TAG123") ? fitted.substr(0, fitted.size() - 7) : fitted;
                EXPECT_TRUE(text.starts_with(name) && isBound(name.size())) << fitted;
            }
        }
    }
}

TEST(PathRules, BothLimitsApply) {
    const std::string cjk90 = [] {
        std::string out;
        for (int i = 0; i < 90; ++i) out += "\xE6\xBC\xA2";
        return out;
    }();
    // 90 units fit a limit of 100 units, but not 255 bytes: cut to 82 characters and the tag.
    const std::string fitted = PathRules::fit(cjk90, 100, "5B1E2C4A-0000", 255);
    // The blank and tag take 7 of the 255 bytes. The other 248 hold 82 characters of 3 bytes, with
    // 2 bytes unused.
    EXPECT_EQ(fitted, cjk90.substr(0, 82 * 3) + " 5B1E2C");
    EXPECT_EQ(PathRules::fit(cjk90, 100, "5B1E2C4A", 270), cjk90);  // fits both
    // A numbered name keeps its counter whole and cuts the name before it.
    EXPECT_EQ(PathRules::numbered(cjk90, 2, 255), cjk90.substr(0, 83 * 3) + " (2)");
    EXPECT_EQ(PathRules::numbered("IMG_1", 2, 255), "IMG_1 (2)");
    // The suffix takes 8 bytes, so 12 leave room for one character of 3 bytes. With 9, the single
    // byte left holds none, and "_" stands in so that the name is not empty.
    EXPECT_EQ(PathRules::fitBefore(cjk90, " (2).jpg", 12), "\xE6\xBC\xA2 (2).jpg");
    EXPECT_EQ(PathRules::fitBefore(cjk90, " (2).jpg", 9), "_ (2).jpg");  // nothing of the name fits
    // A cut that ends in blanks or full stops drops them, as every name does.
    EXPECT_EQ(PathRules::cutToBytes("ab. cd", 4), "ab");
}

TEST(PathRules, NameKeysIgnoreCaseAndCompositionOnly) {
    EXPECT_EQ(foldedName(cafeNfc), foldedName(cafeNfd));
    EXPECT_EQ(foldedName("caf\xC3\xA9"), foldedName("CAF\xC3\x89"));
    // Accents still count: only the way they are encoded is ignored.
    EXPECT_NE(foldedName("Cafe"), foldedName(cafeNfc));
    // Slashes stay, so a whole relative path can be folded in one call.
    EXPECT_EQ(foldedName("2024/Trip/IMG.HEIC"), "2024/trip/img.heic");
}

}  // namespace
