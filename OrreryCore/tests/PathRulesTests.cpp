#include "LarkspurKit/Unicode.h"
#include "OrreryCore/PathRules.h"

#include <gtest/gtest.h>

using namespace orrery;

namespace {

const std::string cafeNfc = "Caf\xC3\xA9";
const std::string cafeNfd = "Cafe\xCC\x81";
const std::string thumbsUp = "\xF0\x9F\x91\x8D";

struct Case {
    std::string input;
    std::string expected;
};

TEST(PathRules, SafeName) {
    const Case cases[] = {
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
    EXPECT_EQ(larkspur::Unicode::utf16Length(PathRules::safeName(cafeNfd)), 4);
}

TEST(PathRules, FolderName) {
    const Case cases[] = {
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
    EXPECT_EQ(PathRules::numbered("x", 0), "x");
    EXPECT_EQ(PathRules::numbered("x", 1), "x");
    EXPECT_EQ(PathRules::numbered("x", 2), "x (2)");
    EXPECT_EQ(PathRules::numbered("IMG_1", 12), "IMG_1 (12)");
}

TEST(PathRules, NameKeysIgnoreCaseAndCompositionOnly) {
    EXPECT_EQ(foldedName(cafeNfc), foldedName(cafeNfd));
    EXPECT_EQ(foldedName("caf\xC3\xA9"), foldedName("CAF\xC3\x89"));
    EXPECT_NE(foldedName("Cafe"), foldedName(cafeNfc));
    EXPECT_EQ(foldedName("2024/Trip/IMG.HEIC"), "2024/trip/img.heic");
}

}  // namespace
