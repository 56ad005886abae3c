#include "OrreryCore/IdTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orrery;

namespace {

// Far more identifiers than the table was made for, an empty one among them, and
// identifiers that differ only in their last character: every one keeps its first value
// through the table's growth, and look-ups of others find nothing.
TEST(IdTable, KeepsTheFirstValueOfEveryIdentifierThroughGrowth) {
    std::vector<std::string> ids{""};
    for (int i = 0; i < 5000; ++i) ids.push_back("asset-" + std::to_string(i));
    IdTable<int> table(4);
    for (size_t i = 0; i < ids.size(); ++i) {
        const auto [value, added] = table.insert(ids[i], static_cast<int>(i));
        EXPECT_TRUE(added) << ids[i];
        EXPECT_EQ(*value, static_cast<int>(i));
    }
    for (size_t i = 0; i < ids.size(); i += 7) {
        const auto [value, added] = table.insert(ids[i], -1);
        EXPECT_FALSE(added) << ids[i];
        EXPECT_EQ(*value, static_cast<int>(i));
    }
    EXPECT_EQ(table.size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        const int* value = table.find(ids[i]);
        ASSERT_NE(value, nullptr) << ids[i];
        EXPECT_EQ(*value, static_cast<int>(i));
    }
    for (const std::string absent : {"asset-5000", "asset-", "Asset-1", "asset-1 "}) EXPECT_FALSE(table.contains(absent));
    EXPECT_FALSE(IdTable<int>().contains(""));
}

}  // namespace
