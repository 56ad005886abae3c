/*
 * Checks the JSON form of the last check's result: fixed key order when writing, and a strict
 * reading that needs each member with its right type but passes over unknown keys.
 */
#include "OrreryCore/catalog/LastCheck.h"

#include "LarkspurKit/Json.h"

#include <gtest/gtest.h>

using namespace orrery;
namespace json = larkspur::json;

namespace {

// Half a second is exact in binary, so the date survives the trip through text unchanged.
const LastCheck check{.date = larkspur::Date{800'000'000.5}, .ok = 120, .look = 3, .backupId = "B1"};

TEST(LastCheck, EncodesEveryMemberInFieldOrder) {
    EXPECT_EQ(json::dump(json::encode(check)), R"({"date":800000000.5,"ok":120,"look":3,"backupId":"B1"})");
    EXPECT_EQ(json::decodeText<LastCheck>(json::dump(json::encode(check))), check);
}

TEST(LastCheck, EveryMemberIsRequiredAndOthersAreIgnored) {
    EXPECT_EQ(json::decodeText<LastCheck>(R"({"backupId":"B1","look":3,"ok":120,"date":800000000.5,"extra":1})"),
              check);
    // The first four texts each lack one member; the last two hold a null and a number given as
    // text.
    for (const char* text : {R"({"ok":120,"look":3,"backupId":"B1"})", R"({"date":1,"look":3,"backupId":"B1"})",
                             R"({"date":1,"ok":120,"backupId":"B1"})", R"({"date":1,"ok":120,"look":3})",
                             R"({"date":1,"ok":120,"look":3,"backupId":null})",
                             R"({"date":1,"ok":"120","look":3,"backupId":"B1"})"})
        EXPECT_THROW(json::decodeText<LastCheck>(text), larkspur::DecodingError) << text;
}

}  // namespace
