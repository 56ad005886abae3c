/*
 * Checks that dumpShortest writes a fractional number in the shortest text that reads back to the
 * same double, and writes other values just as dump does.
 */
#include "LarkspurKit/Json.h"
#include "LarkspurKit/ShortestJson.h"

#include <gtest/gtest.h>

#include <cmath>

#include <limits>

namespace larkspur::json {
namespace {

TEST(ShortestJson, WritesNumbersWithFractionsInTheirShortestForm) {
    struct Case {
        double number;
        const char* text;
    };
    for (const Case c : {Case{787000000.0, "787000000"}, Case{700052855.813685, "700052855.813685"},
                         Case{0.1, "0.1"}, Case{-2.5, "-2.5"}, Case{1e21, "1e+21"}, Case{0.0000001, "1e-07"}, Case{0.0, "0"},
                         Case{std::numeric_limits<double>::infinity(), "null"}}) {
        EXPECT_EQ(dumpShortest(Json(c.number)), c.text) << c.text;
        // JSON has no infinity, so it is written as null, which cannot be read back as a number.
        if (std::isfinite(c.number)) {
            EXPECT_EQ(parse(c.text).get<double>(), c.number) << c.text;
        }
    }
}

TEST(ShortestJson, WritesEverythingElseAsDumpDoes) {
    // 18446744073709551615 is the largest unsigned 64-bit integer and would lose digits as a
    // double.
    const Json value = parse(R"({"b":[1,-2,true,null,"x\"y\u0001é"],"a":{"c":{},"d":[]},"e":18446744073709551615,"f":0.5})");
    EXPECT_EQ(dumpShortest(value), dump(value));
}

}  // namespace
}  // namespace larkspur::json
