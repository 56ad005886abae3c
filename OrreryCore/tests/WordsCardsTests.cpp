#include "OrreryCore/texts/WordsCards.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Words = orrery::Words;

namespace {

struct CardsCase {
    std::string text;
    std::string english;
};

TEST(WordsCards, EachCardTextPicksItsKey) {
    const std::vector<CardsCase> cases = {
        // Without a new item only the size of the edits is worth saying.
        {Words::runToCopy(0, 3'000'000), "About 3 MB to copy"},
        {Words::runToCopy(-1, 3'000'000), "About 3 MB to copy"},
        {Words::runToCopy(1, 3'000'000), "1 new item, about 3 MB to copy"},
        {Words::runToCopy(12, 0), "12 new items, about 0 KB to copy"},
        {Words::yearsAx("2024", 12, 12, "Photos Disk", false), "2024, 12 items, all on Photos Disk"},
        {Words::yearsAx("2024", 12, 5, "Photos Disk", true), "2024, 12 items, 5 on Photos Disk, copying now"},
        {Words::yearsAx("2024", 12, 0, "Photos Disk", true), "2024, 12 items, 0 on Photos Disk, copying now"},
        {Words::yearsAx("2024", 12, 5, "Photos Disk", false), "2024, 12 items, 5 on Photos Disk"},
        {Words::yearsAx("2024", 12, 0, "Photos Disk", false), "2024, 12 items, none on Photos Disk yet"},
        // The count comes first: an empty box, or one whose items are all there, is all on the drive.
        {Words::yearsAx("No date", 0, 0, "Photos Disk", false), "No date, 0 items, all on Photos Disk"},
        {Words::yearsAx("2024", 12, 12, "Photos Disk", true), "2024, 12 items, all on Photos Disk"},
        {Words::yearsAx("Up to 2009", 12, 13, "Photos Disk", false), "Up to 2009, 12 items, all on Photos Disk"},
    };
    for (const CardsCase& c : cases) EXPECT_EQ(c.text, c.english);
}

}  // namespace
