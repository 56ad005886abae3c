#include "LarkspurKit/LargeArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <numeric>

namespace larkspur {
namespace {

constexpr std::size_t hugePage = std::size_t{2} << 20;

TEST(LargeArray, LargeArraysStartOnAHugePageAndEveryByteIsUsable) {
    // Below the threshold, at it, and sizes that are not whole huge pages.
    for (const std::size_t bytes : {std::size_t{100}, std::size_t{1} << 20, hugePage, 3 * hugePage + 1}) {
        char* memory = static_cast<char*>(allocateLarge(bytes));
        ASSERT_NE(memory, nullptr);
        if (bytes >= (std::size_t{1} << 20)) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % hugePage, 0u) << bytes;
        }
        std::memset(memory, 0x5A, bytes);
        EXPECT_EQ(memory[0], 0x5A);
        EXPECT_EQ(memory[bytes - 1], 0x5A);
        freeLarge(memory, bytes);
    }
    freeLarge(nullptr, hugePage);  // nothing to give back
}

TEST(LargeArray, AVectorKeepsItsElementsAsItGrowsPastTheThreshold) {
    LargeVector<std::uint64_t> values;
    for (std::uint64_t i = 0; i < 400'000; ++i) values.push_back(i);  // from the heap to mappings of their own
    std::uint64_t expected = 0;
    for (std::uint64_t value : values) ASSERT_EQ(value, expected++);
    LargeVector<std::uint64_t> copy = values;
    values.clear();
    values.shrink_to_fit();
    EXPECT_EQ(std::accumulate(copy.begin(), copy.end(), std::uint64_t{0}), 399'999ull * 400'000 / 2);
}

}  // namespace
}  // namespace larkspur
