/*
 * Checks the rules behind a sidebar of areas and the labels of suggestions. A busy state is either
 * a fraction or unknown, and from it follow the width of a progress fill and the words spoken for
 * it. The spoken value also takes in a count, but a count below one is ignored. The labels join
 * title, size and reason into one sentence-like text.
 */
#include "LarkspurUI/core/FlowAreas.h"

#include "LarkspurKit/Formatting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace larkspur::ui {
namespace {

namespace Rules = AreaSidebarRules;

TEST(AreaBusy, UnknownsAreEqualFractionsByTheirNumberAndNaNEqualsNothing) {
    EXPECT_EQ(AreaBusy::unknown(), AreaBusy::unknown());
    EXPECT_EQ(AreaBusy::fraction(0.42), AreaBusy::fraction(0.42));
    EXPECT_NE(AreaBusy::fraction(0.42), AreaBusy::fraction(0.43));
    // Nothing done yet is still known progress, so zero must not pass for unknown.
    EXPECT_NE(AreaBusy::fraction(0), AreaBusy::unknown());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Because NaN differs from itself, comparing such a state with its own copy always reports a
    // change.
    EXPECT_NE(AreaBusy::fraction(nan), AreaBusy::fraction(nan));
}

TEST(AreaSidebarRules, OnlyTheFirstNineOfTenAreasAnswerToControlAndTheirDigit) {
    std::vector<FlowArea<int>> areas;
    for (int i = 0; i < 10; ++i) areas.push_back({.id = i, .title = "Area " + std::to_string(i), .symbol = "folder"});
    for (size_t i = 0; i < areas.size(); ++i) {
        SCOPED_TRACE(i);
        // Index 0 answers to 1 and index 8 to 9. The tenth area would need two digits, so it gets
        // no shortcut.
        if (i < 9)
            EXPECT_EQ(Rules::shortcutDigit(i), char('1' + i));
        else
            EXPECT_EQ(Rules::shortcutDigit(i), std::nullopt);
    }
}

TEST(AreaSidebarRules, TheBusyFillAndTheSpokenValueFollowTheBusyStateAndTheCount) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // The fill is the fraction of a 24-wide track, held between 3 and 24: 0.42 gives 10.08, while
    // 0.005 would give 0.12 and is raised to 3. The spoken percentage is rounded but not held, so
    // 1.5 reads as 150%, and 12.5 becomes 13.
    const struct {
        const char* name;
        std::optional<AreaBusy> busy;
        std::optional<int64_t> count;
        double fill;  // for a fraction; ignored otherwise
        const char* spoken;
    } cases[] = {
        {"not busy, no count", std::nullopt, std::nullopt, 0, ""},
        {"0.42", AreaBusy::fraction(0.42), std::nullopt, 10.08, "42% done"},
        {"0.005: the minimum fill, one per cent", AreaBusy::fraction(0.005), std::nullopt, 3, "1% done"},
        {"0.125 exactly", AreaBusy::fraction(0.125), std::nullopt, 3, "13% done"},
        {"1", AreaBusy::fraction(1), std::nullopt, 24, "100% done"},
        {"1.5 fills the track", AreaBusy::fraction(1.5), std::nullopt, 24, "150% done"},
        {"below 0", AreaBusy::fraction(-0.5), std::nullopt, 3, "-50% done"},
        {"NaN reads as unknown", AreaBusy::fraction(nan), std::nullopt, 3, "In progress"},
        {"infinity fills the track, reads as unknown", AreaBusy::fraction(infinity), std::nullopt, 24, "In progress"},
        {"unknown", AreaBusy::unknown(), std::nullopt, 0, "In progress"},
        {"unknown with a count of 3", AreaBusy::unknown(), 3, 0, "In progress, 3 photos"},
        {"a count alone", std::nullopt, 3, 0, "3 photos"},
        {"a count of 0 says nothing", AreaBusy::fraction(0.42), 0, 10.08, "42% done"},
        {"a negative count says nothing", std::nullopt, -2, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The count's wording is passed in ready-made every time; the rule decides from the number
        // whether it is spoken.
        EXPECT_EQ(Rules::spokenValue(c.busy, c.count, "3 photos"), c.spoken);
        EXPECT_EQ(Rules::showsCount(c.count), c.count && *c.count >= 1);
        // An unknown state has no fraction to draw, so its fill is not asked for.
        if (c.busy && !c.busy->isUnknown()) {
            EXPECT_NEAR(Rules::fillWidth(c.busy->done()), c.fill, 1e-9);
        }
    }
}

TEST(SuggestionLabel, ReadsTheTitleTheSizeWhenGivenAndTheReason) {
    EXPECT_EQ(suggestionLabel("Old exports", std::nullopt, "Not opened for a year"), "Old exports. Not opened for a year");
    // A size of zero is still read out; only a missing size is left out of the label.
    EXPECT_EQ(suggestionLabel("Old exports", 0, "Empty"), "Old exports, " + Formatting::bytes(0) + ". Empty");
    EXPECT_EQ(suggestionLabel("Old exports", 0, "Empty"), "Old exports, 0 KB. Empty");
    // Sizes use decimal units: 1,200,000 bytes are 1.2 MB.
    EXPECT_EQ(suggestionLabel("Old exports", 1'200'000, "Big"), "Old exports, 1.2 MB. Big");
    EXPECT_EQ(suggestionOpenLabel("Show", "Old exports"), "Show, Old exports");
}

}  // namespace
}  // namespace larkspur::ui
