#include "OrreryCore/BucketOrder.h"
#include "OrreryCore/MapWalk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace orrery {
namespace {

TEST(InKeyOrder, ListsEveryElementInKeyOrderWhateverTheCount) {
    for (int count = 0; count <= 5; ++count) {
        std::map<std::string, int> map;
        for (int i = 0; i < count; ++i) map.emplace("k" + std::to_string(count - i), i);
        std::vector<const std::pair<const std::string, int>*> expected;
        for (const auto& element : map) expected.push_back(&element);
        EXPECT_EQ(inKeyOrder(map), expected) << count;
    }
}

TEST(BucketOrder, IsAPermutationThatVisitsTheBucketArrayFromFrontToBack) {
    std::vector<std::string> keys;
    for (int i = 0; i < 20000; ++i) keys.push_back("Documents/file " + std::to_string(i));
    std::unordered_map<std::string, int> map;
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
