#include "OrreryCore/TextArena.h"
#include "OrreryCore/TextIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orrery {
namespace {

TEST(TextIndex, FindsThePositionOfEachQueryTheFirstOfEqualTextsCounting) {
    const std::vector<std::string_view> texts = {"b", "a", "", "b", "Caf\xC3\xA9"};
    const TextIndex index(texts);
    const std::vector<std::string_view> queries = {"a", "b", "", "c", "B", "Caf\xC3\xA9", "Cafe\xCC\x81"};
    const std::vector<uint32_t> expected = {1, 0, 2, TextIndex::none, TextIndex::none, 4, TextIndex::none};
    EXPECT_EQ(index.find(queries), expected);
}

TEST(TextIndex, AddsTextsBeyondItsFirstSizeAndFindsEveryOne) {
    TextArena arena;
    TextIndex index({});
    std::vector<std::string_view> added;
    for (int i = 0; i < 5000; ++i) {
        const std::string_view text = arena.keep("name " + std::to_string(i));
        ASSERT_TRUE(index.add(text, TextIndex::hash(text)));
        added.push_back(text);
    }
    EXPECT_FALSE(index.add("name 17", TextIndex::hash("name 17")));
    EXPECT_TRUE(index.contains("name 4999", TextIndex::hash("name 4999")));
    EXPECT_FALSE(index.contains("name 5000", TextIndex::hash("name 5000")));
    const std::vector<uint32_t> found = index.find(added);
    for (uint32_t i = 0; i < found.size(); ++i) ASSERT_EQ(found[i], i);
}

TEST(TextArena, KeptTextsStayIntactAcrossBlocksAndLongTexts) {
    TextArena arena;
    std::vector<std::pair<std::string, std::string_view>> kept;
    // Texts that fill several blocks, with texts longer than an eighth of a block between.
    for (int i = 0; i < 40000; ++i) {
        std::string text = i % 5000 == 0 ? std::string(200000, static_cast<char>('a' + i % 26)) : "text " + std::to_string(i);
        const std::string_view view = arena.keep(text);
        kept.emplace_back(std::move(text), view);
    }
    for (const auto& [text, view] : kept) ASSERT_EQ(view, text);
    EXPECT_EQ(arena.keep(""), "");
}

}  // namespace
}  // namespace orrery
