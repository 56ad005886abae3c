/*
 * Checks three ways to order a walk over a map: element pointers in key order, a walk that fetches
 * elements some steps before visiting them, and an order of keys that follows the buckets of a
 * hash map. The test of the walk takes its input from inKeyOrder, so a failure there can show up
 * in both.
 */
#include "OrreryCore/plan/BucketOrder.h"
#include "OrreryCore/plan/MapWalk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace orrery {
namespace {

// Keys go in from the highest to the lowest, so insertion order cannot pass for key order. The
// comparison is of addresses: the result must point at the map's own elements.
TEST(InKeyOrder, ListsEveryElementInKeyOrderWhateverTheCount) {
    for (int count = 0; count <= 5; ++count) {
        std::map<std::string, int> map;
        for (int i = 0; i < count; ++i) map.emplace("k" + std::to_string(count - i), i);
        std::vector<const std::pair<const std::string, int>*> expected;
        for (const auto& element : map) expected.push_back(&element);
        EXPECT_EQ(inKeyOrder(map), expected) << count;
    }
}

TEST(WalkAhead, VisitsEachElementOnceInOrderAndFetchesOnlyElementsThatExist) {
    // The counts lie around the fetch distance of eight: with 8 elements nothing is fetched, with
    // 9 only the last one is.
    for (size_t count : {0, 1, 7, 8, 9, 40}) {
        std::map<std::string, std::string> map;
        // Starting at 100 keeps the numbers at three digits, so that text order equals number
        // order; "k10" would sort before "k9".
        for (size_t i = 0; i < count; ++i) map.emplace("k" + std::to_string(100 + i), "v");
        const auto all = inKeyOrder(map);
        std::vector<std::string> visited;
        std::vector<size_t> indexes;
        std::vector<std::string> fetched;
        walkAhead(
            all, {.node = 16, .texts = 8},
            [&](const auto& element) {
                fetchTexts(element.first, element.second);
                fetched.push_back(element.first);
            },
            [&](const auto& element, size_t i) {
                visited.push_back(element.first);
                indexes.push_back(i);
            });
        std::vector<std::string> keys;
        for (const auto& [key, value] : map) keys.push_back(key);
        EXPECT_EQ(visited, keys) << count;
        for (size_t i = 0; i < indexes.size(); ++i) EXPECT_EQ(indexes[i], i);
        // Each element from the ninth on is fetched once, eight steps before its turn.
        const std::vector<std::string> ahead(keys.begin() + std::min<size_t>(8, count), keys.end());
        EXPECT_EQ(fetched, ahead) << count;
    }
}

TEST(BucketOrder, IsAPermutationThatVisitsTheBucketArrayFromFrontToBack) {
    std::vector<std::string> keys;
    for (int i = 0; i < 20000; ++i) keys.push_back("Documents/file " + std::to_string(i));
    std::unordered_map<std::string, int> map;
    // Must come before the order is computed, as a later rehash would change the bucket numbers.
    // The map stays empty, since bucket() needs only the key.
    map.reserve(keys.size());
    const std::vector<uint32_t> order = bucketOrder(map, keys);

    std::vector<uint32_t> sorted = order;
    std::ranges::sort(sorted);
    for (uint32_t i = 0; i < sorted.size(); ++i) ASSERT_EQ(sorted[i], i);
    // Within a stretch of buckets the order is free; across stretches it only goes forward.
    for (size_t k = 1; k < order.size(); ++k)
        ASSERT_LE(map.bucket(keys[order[k - 1]]) / 512, map.bucket(keys[order[k]]) / 512) << k;
}

}  // namespace
}  // namespace orrery
