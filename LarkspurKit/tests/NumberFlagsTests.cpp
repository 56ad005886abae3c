/*
 * Checks a set of whole numbers whose insert and erase report whether membership changed, where a
 * number beyond those set counts as absent and a negative one is refused with an exception.
 */
#include "LarkspurKit/NumberFlags.h"

#include <gtest/gtest.h>

#include <stdexcept>

using larkspur::NumberFlags;

TEST(NumberFlags, InsertAndEraseSayWhetherTheyChangedTheSet) {
    NumberFlags flags;
    EXPECT_FALSE(flags.contains(0));
    EXPECT_FALSE(flags.erase(5));  // beyond what was ever set
    EXPECT_TRUE(flags.insert(70));
    EXPECT_FALSE(flags.insert(70));
    EXPECT_TRUE(flags.contains(70));
    EXPECT_FALSE(flags.contains(69));
    EXPECT_TRUE(flags.erase(70));
    EXPECT_FALSE(flags.erase(70));
    EXPECT_FALSE(flags.contains(70));
    EXPECT_THROW(flags.insert(-1), std::out_of_range);
}
