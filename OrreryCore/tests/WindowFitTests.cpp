/*
 * Checks the height WindowFit::height works out from a proposed and a current height, two bounds
 * and two flags. A nullopt means that the rows expect no new height.
 */
#include "OrreryCore/texts/WindowFit.h"

#include <gtest/gtest.h>

using namespace orrery;

namespace {

TEST(WindowFit, Height) {
    struct Row {
        const char* name;
        bool growOnly;
        bool userSized;
        double proposed;
        double current;
        double minimum;
        double maximum;
        std::optional<double> expected;
    };
    // The proposal is held to the bounds before it meets the current height: 400 with a minimum of
    // 460 becomes 460, which is no change from 460 but a shrink from 500. A change of 0.5 is
    // dropped in either direction, while one of exactly 1 counts.
    const Row rows[] = {
        {"sized by the user", false, true, 700, 500, 460, 900, std::nullopt},
        {"sized by the user, growing", true, true, 900, 500, 460, 1000, std::nullopt},
        {"below the minimum, already there", false, false, 400, 460, 460, 900, std::nullopt},
        {"below the minimum, shrinks to it", false, false, 400, 500, 460, 900, 460.0},
        {"above the maximum", false, false, 700, 500, 460, 650, 650.0},
        {"the maximum wins when the bounds cross", false, false, 300, 500, 460, 400, 400.0},
        {"grow only, would shrink", true, false, 500, 520, 460, 900, std::nullopt},
        {"grow only, grows", true, false, 540, 520, 460, 900, 540.0},
        {"under one point", false, false, 520.5, 520, 460, 900, std::nullopt},
        {"under one point, shrinking", false, false, 519.5, 520, 460, 900, std::nullopt},
        {"one point", false, false, 521, 520, 460, 900, 521.0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(WindowFit::height(row.growOnly, row.userSized, row.proposed, row.current, row.minimum, row.maximum),
                  row.expected)
            << row.name;
}

}  // namespace
