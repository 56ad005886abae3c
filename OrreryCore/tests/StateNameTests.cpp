/*
 * Checks that StateName::of keeps a short plain identifier and turns others into "id-" and their
 * SHA-256 in hex.
 */
#include "OrreryCore/files/StateName.h"

#include "LarkspurKit/Sha256.h"

#include <gtest/gtest.h>

using namespace orrery;

namespace {

TEST(StateName, PlainIdentifiersStayAsTheyAre) {
    for (const std::string& id : std::vector<std::string>{"0F0E5C1A-29B4-4C2B-9D1E-6A7B8C9D0E1F", "backup_1.old", "a",
                                                         std::string(128, 'x')})
        EXPECT_EQ(StateName::of(id), id) << id;
}

TEST(StateName, AnyOtherIdentifierBecomesItsDigest) {
    // 129 characters is one past the longest kept as it is. The explicit length 3 keeps the zero
    // byte, at which a plain literal would end.
    const std::string ids[] = {"../../x", "a/b", "", ".", "..", ".hidden", std::string("a\0b", 3),
                               std::string(129, 'x'), "caf\xc3\xa9", "a b"};
    for (const std::string& id : ids) {
        const std::string name = StateName::of(id);
        EXPECT_EQ(name, "id-" + larkspur::Sha256::hexOf(std::string_view(id))) << id;
    }
    EXPECT_NE(StateName::of("a/b"), StateName::of("a/c"));
}

}  // namespace
