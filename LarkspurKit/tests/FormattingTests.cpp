/*
 * Checks the text produced for byte counts, percentages and size changes, and the arithmetic of
 * colour contrast. Number formatting reads a shared locale, so a test that changes it does so
 * through a scoped object that puts the old one back for the tests that follow. Words come from a
 * table a test can replace while numbers follow the locale, and the two are varied separately. The
 * contrast tests pass colours as packed integers with red, green and blue in the low three bytes.
 */
#include "LarkspurKit/Contrast.h"
#include "LarkspurKit/Formatting.h"
#include "testing/KitTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace Formatting = larkspur::Formatting;
namespace Contrast = larkspur::Contrast;
using orrery::test::KitTable;

namespace {

constexpr int64_t largest = std::numeric_limits<int64_t>::max();
constexpr int64_t smallest = std::numeric_limits<int64_t>::min();

// Sets the shared locale for the test's life, then puts the previous one back.
class SharedLocale {
public:
    // The member is initialised before the body runs, so it holds the locale in force before
    // setLocale replaces it.
    explicit SharedLocale(std::string identifier) : previous_(Formatting::locale()) {
        Formatting::setLocale(std::move(identifier));
    }
    ~SharedLocale() { Formatting::setLocale(previous_); }

private:
    std::string previous_;
};

TEST(FormattingTest, TheSharedLocaleIsUSEnglishUntilSet) {
    EXPECT_EQ(Formatting::locale(), "en_US");
    {
        const SharedLocale german("de_DE");
        EXPECT_EQ(Formatting::locale(), "de_DE");
    }
    EXPECT_EQ(Formatting::locale(), "en_US");
}

TEST(FormattingTest, BytesInTheFileSizeStyle) {
    struct Case {
        int64_t count;
        std::string english;
        std::string german;  // U+00A0 where the locale puts a no-break space
    };
    // Units step by 1000, and rounding can carry a value into the next one: 999949 is 999.949 KB
    // and shows 999.9, while 999950 would round to 1000.0 KB and so becomes 1 MB. The GB and PB
    // rows show two decimals where KB and MB show one, and trailing zeros are dropped.
    const std::vector<Case> cases = {
        {0, "0 KB", "0 KB"},
        {1, "1 byte", "1\u00A0Byte"},
        {999, "999 bytes", "999 Byte"},
        {1000, "1 KB", "1 KB"},
        {1049, "1 KB", "1 KB"},
        {1050, "1.1 KB", "1,1 KB"},
        {1500, "1.5 KB", "1,5 KB"},
        {999949, "999.9 KB", "999,9 KB"},
        {999950, "1 MB", "1 MB"},
        {1500000, "1.5 MB", "1,5 MB"},
        {1234567890, "1.23 GB", "1,23\u00A0GB"},
        {1000000000000, "1 TB", "1 TB"},
        {largest, "9,223.37 PB", "9.223,37 PB"},
        {-1, "-1 byte", "-1\u00A0Byte"},
        {-1500, "-1.5 KB", "-1,5 KB"},
        {smallest, "-9,223.37 PB", "-9.223,37 PB"},
    };
    for (const Case& c : cases) EXPECT_EQ(Formatting::bytes(c.count), c.english) << c.count;
    // Stays in force to the end of the test, so the English pass has to come first.
    const SharedLocale german("de_DE");
    for (const Case& c : cases) EXPECT_EQ(Formatting::bytes(c.count), c.german) << c.count;
}

TEST(FormattingTest, ZeroBytesIsTheTablesText) {
    const KitTable table({{"unit.zeroKB", "0 Ko"}});
    EXPECT_EQ(Formatting::bytes(0), "0 Ko");
}

TEST(FormattingTest, WholePercentages) {
    EXPECT_EQ(Formatting::percent(0), "0%");
    EXPECT_EQ(Formatting::percent(42), "42%");
    EXPECT_EQ(Formatting::percent(12345), "12,345%");
    const SharedLocale german("de_DE");
    EXPECT_EQ(Formatting::percent(42), "42\u00A0%");
}

TEST(FormattingTest, SizeChanges) {
    struct Case {
        int64_t from;
        int64_t to;
        std::optional<std::string> phrase;
    };
    // The percentage is taken of the first size, so a start of zero or less has no phrase. 1000 to
    // 1004 is 0.4%, which rounds to nothing and gets the neutral wording. From 1 to largest the
    // true figure exceeds int64_t, and the result stops at 2^63 - 1024, the greatest double below
    // 2^63. From largest to smallest a plain int64_t difference would overflow.
    const std::vector<Case> cases = {
        {0, 100, std::nullopt},
        {-5, 100, std::nullopt},
        {200, 201, "1% larger"},  // half a per cent, taken up
        {200, 199, "1% smaller"},
        {1000, 1004, "About the same size"},
        {1000, 1000, "About the same size"},
        {100, 50, "50% smaller"},
        {100, 0, "100% smaller"},
        {1, largest, "9,223,372,036,854,774,784% larger"},
        {1, smallest, "9,223,372,036,854,774,784% smaller"},
        {largest, smallest, "200% smaller"},
    };
    for (const Case& c : cases) EXPECT_EQ(Formatting::sizeChange(c.from, c.to), c.phrase) << c.from << " " << c.to;
}

TEST(FormattingTest, TheWordsFollowTheTableWhileTheNumbersFollowTheLocale) {
    const KitTable table({{"size.larger", "%@ plus grand"}});
    const SharedLocale german("de_DE");
    EXPECT_EQ(Formatting::sizeChange(100, 150), "50\u00A0% plus grand");
}

TEST(ContrastTest, RatioOfLuminances) {
    EXPECT_DOUBLE_EQ(Contrast::luminance(0xFFFFFF), 1.0);
    EXPECT_DOUBLE_EQ(Contrast::luminance(0x000000), 0.0);
    EXPECT_DOUBLE_EQ(Contrast::luminance(0xFF000000), 0.0);  // the top byte is ignored
    EXPECT_NEAR(Contrast::luminance(0xFF0000), 0.2126, 1e-12);
    // (1.0 + 0.05) / (0.0 + 0.05) is 21; swapping the colours, as the next line does, must not
    // change it.
    EXPECT_DOUBLE_EQ(Contrast::ratio(0xFFFFFF, 0x000000), 21.0);
    EXPECT_DOUBLE_EQ(Contrast::ratio(0x000000, 0xFFFFFF), 21.0);
    EXPECT_DOUBLE_EQ(Contrast::ratio(0x3366CC, 0x3366CC), 1.0);
    EXPECT_NEAR(Contrast::ratio(0x777777, 0xFFFFFF), 4.48, 0.01);
}

TEST(ContrastTest, BlendMixesEachChannelWithinItsByte) {
    EXPECT_EQ(Contrast::blend(0xFF0000, 0.5, 0x0000FF), 0x800080u);
    EXPECT_EQ(Contrast::blend(0x123456, 1, 0xABCDEF), 0x123456u);
    EXPECT_EQ(Contrast::blend(0x123456, 0, 0xABCDEF), 0xABCDEFu);
    // Weights outside 0 to 1 push channels past their range; each is held at its end.
    EXPECT_EQ(Contrast::blend(0xFF0000, 2, 0x0000FF), 0xFF0000u);
    // 1.5 * 128 - 0.5 * 64 is 160, or 0xA0, still within a byte. With weight 3 the sum is 256, one
    // too many, and is held at 255.
    EXPECT_EQ(Contrast::blend(0x808080, 1.5, 0x404040), 0xA0A0A0u);
    EXPECT_EQ(Contrast::blend(0x808080, 3, 0x404040), 0xFFFFFFu);
    EXPECT_EQ(Contrast::blend(0x0000FF, -1, 0xFF00FF), 0xFF00FFu);
    // C++ defines no conversion from not-a-number to an integer, so this weight needs a result of
    // its own: zero in each channel.
    EXPECT_EQ(Contrast::blend(0x0000FF, std::numeric_limits<double>::quiet_NaN(), 0xFF00FF), 0x000000u);
}

}  // namespace
