/*
 * Checks three helpers for large lists of texts: an arena that keeps copies, an index from a text
 * to its position, and a sort of positions by text. The index works on string views, so the
 * characters they point to have to outlive it or be replaced through rebase; the tests use the
 * arena for that.
 */
#include "OrreryCore/plan/TextArena.h"
#include "OrreryCore/plan/TextIndex.h"
#include "OrreryCore/plan/TextSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include <string>
#include <vector>

namespace orrery {
namespace {

TEST(TextIndex, FindsThePositionOfEachQueryTheFirstOfEqualTextsCounting) {
    const std::vector<std::string_view> texts = {"b", "a", "", "b", "Caf\xC3\xA9"};
    const TextIndex index(texts);
    // Texts match byte for byte: "B" is not "b", and Café spelled with a combining accent is not
    // the composed one. "b" stands at 0 and 3 and gives 0.
    const std::vector<std::string_view> queries = {"a", "b", "", "c", "B", "Caf\xC3\xA9", "Cafe\xCC\x81"};
    const std::vector<uint32_t> expected = {1, 0, 2, TextIndex::none, TextIndex::none, 4, TextIndex::none};
    EXPECT_EQ(index.find(queries), expected);
}

TEST(TextIndex, AddsTextsBeyondItsFirstSizeAndFindsEveryOne) {
    TextArena arena;
    TextIndex index({});
    std::vector<std::string_view> added;
    for (int i = 0; i < 5000; ++i) {
        // The string built here ends with the statement, so the index is given the arena's copy.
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

TEST(TextIndex, ListsRepeatedTextsAndFollowsTheTextsToTheirCopies) {
    std::vector<std::string> owned = {"b", "a", "b", "c", "a", "b", ""};
    TextIndex::Texts texts(owned.begin(), owned.end());
    TextIndex::Hashes hashes;
    for (std::string_view text : texts) hashes.push_back(TextIndex::hash(text));
    TextIndex index(texts, hashes);
    // Pairs run from a repeat to the first place of its text: "b" at 5 points to 0, not to the
    // nearer 2.
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {{2, 0}, {4, 1}, {5, 0}};
    std::vector<std::pair<uint32_t, uint32_t>> repeats;
    for (const auto& [position, first] : index.repeats()) repeats.emplace_back(position, first);
    EXPECT_EQ(repeats, expected);
    EXPECT_TRUE(TextIndex(std::vector<std::string_view>{"x", "X", "y"}).repeats().empty());
    // Seven texts with three hashes are refused.
    EXPECT_THROW(TextIndex(texts, std::span(hashes).first(3)), std::invalid_argument);

    // Copies in an arena take the place of texts that then go.
    TextArena arena;
    index.rebase([&](size_t i) { return arena.keep(owned[i]); });
    // Overwrites the old characters in place, so an index still reading them would miss "a" and
    // find "?".
    for (std::string& text : owned) text.assign(text.size(), '?');
    EXPECT_EQ(index.find(std::vector<std::string_view>{"a", "b", "c", "", "?"}),
              (std::vector<uint32_t>{1, 0, 3, 6, TextIndex::none}));
    EXPECT_EQ(index.texts()[3], "c");
}

TEST(TextArena, KeptTextsStayIntactAcrossBlocksAndLongTexts) {
    TextArena arena;
    std::vector<std::pair<std::string, std::string_view>> kept;
    // Texts that fill several blocks, with texts longer than an eighth of a block between.
    for (int i = 0; i < 40000; ++i) {
        std::string text = i % 5000 == 0 ? std::string(200000, static_cast<char>('a' + i % 26)) : "text " + std::to_string(i);
        const std::string_view view = arena.keep(text);
        // The view was taken before the move and must point into the arena, not into text.
        // Comparing only after the loop shows that later blocks leave earlier views intact.
        kept.emplace_back(std::move(text), view);
    }
    for (const auto& [text, view] : kept) ASSERT_EQ(view, text);
    EXPECT_EQ(arena.keep(""), "");
}

TEST(TextSort, OrdersPositionsAsTextsCompareByteByByte) {
    using namespace std::string_literals;
    // Texts that tie on whole eight-byte rounds: prefixes of one another, zero bytes that
    // pad like a text's end, bytes above 0x7F, duplicates, long shared beginnings; and
    // enough of them (a folder's worth) that the rounds run, not only the small-group sort.
    std::vector<std::string> owned = {"", "a", "a\0"s, "a\0\0"s, "abcdefgh", "abcdefgh\0"s, "abcdefg", "abcdefghi",
                                      "abcdefgh", "\xC3\xA9", "z", "Z", "\x7F", "\x80", "abcdefgh\xFF"};
    for (int i = 0; i < 300; ++i) {
        owned.push_back("Projects " + std::to_string(i % 7) + "/Folder " + std::to_string(i % 13) + "/Notes " +
                        std::to_string(i * 7919 % 1000) + (i % 3 == 0 ? ".txt" : ".TXT"));
        owned.push_back(std::string(static_cast<size_t>(i % 40), 'x') + (i % 2 ? "\0y"s : "y"));
    }
    const std::vector<std::string_view> texts(owned.begin(), owned.end());
    std::vector<uint32_t> positions(texts.size());
    std::iota(positions.begin(), positions.end(), 0u);
    std::ranges::reverse(positions);
    sortByText(positions, texts);

    std::vector<std::string_view> sorted;
    for (uint32_t i : positions) sorted.push_back(texts[i]);
    std::vector<std::string_view> expected = texts;
    // string_view compares characters as unsigned, so \x80 comes after \x7F, and a prefix before
    // the longer text. Texts are compared and not positions, which leaves the order of duplicates
    // open.
    std::ranges::sort(expected);
    EXPECT_EQ(sorted, expected);
    // Equal texts could hide a position taken twice in place of its duplicate, so the positions
    // are checked too.
    std::ranges::sort(positions);
    for (uint32_t i = 0; i < positions.size(); ++i) ASSERT_EQ(positions[i], i);  // each position once
}

}  // namespace
}  // namespace orrery
