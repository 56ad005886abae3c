#include "LarkspurKit/IdTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace larkspur;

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

// Positions into a list of records whose identifiers the table reads through the list:
// the same answers as a table holding the identifiers, through growth, with the hash
// handed in by the caller, and the candidate of a probe being the identifier's position.
TEST(IdTable, FindsPositionsByTheIdentifiersTheirRecordsHold) {
    std::vector<std::string> records;
    for (int i = 0; i < 3000; ++i) records.push_back("photo-" + std::to_string(i));
    struct IdOf {
        const std::vector<std::string>* records = nullptr;
        std::string_view operator()(uint32_t n) const { return (*records)[n]; }
    };
    IdTable<uint32_t, IdOf> table(2, IdOf{&records});
    for (uint32_t n = 0; n < records.size(); ++n) {
        const size_t hash = decltype(table)::hash(records[n]);
        table.prefetch(hash);
        EXPECT_TRUE(table.insert(records[n], hash, n).second) << records[n];
    }
    EXPECT_FALSE(table.insert(records[7], 99).second);
    EXPECT_EQ(table.size(), records.size());
    for (uint32_t n = 0; n < records.size(); ++n) {
        const size_t hash = decltype(table)::hash(records[n]);
        const uint32_t* found = table.find(records[n], hash);
        ASSERT_NE(found, nullptr) << records[n];
        EXPECT_EQ(*found, n);
        const uint32_t* likely = table.candidate(hash);
        ASSERT_NE(likely, nullptr);
        EXPECT_EQ(*likely, n);
    }
    for (const std::string absent : {"photo-3000", "photo-", ""}) EXPECT_EQ(table.find(absent), nullptr);
    using Empty = IdTable<uint32_t, IdOf>;
    EXPECT_EQ(Empty().candidate(Empty::hash("x")), nullptr);
}

}  // namespace
