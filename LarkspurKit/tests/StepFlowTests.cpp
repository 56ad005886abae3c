/*
 * Checks the transition table of a staged flow and the page counter of an onboarding. The first is
 * a pure lookup from stage and move to the next stage; the second keeps its current step between
 * calls.
 */
#include "LarkspurKit/FlowStage.h"
#include "LarkspurKit/Onboarding.h"

#include <gtest/gtest.h>

#include <map>

namespace larkspur {
namespace {

using S = FlowStage;
using M = FlowMove;

TEST(FlowStage, EveryMoveInEveryStage) {
    // The allowed moves; every other pair leads nowhere.
    const std::map<std::pair<S, M>, S> allowed = {
        {{S::start, M::scan}, S::scanning},    {{S::scanning, M::finish}, S::results},
        {{S::scanning, M::stop}, S::results},  {{S::results, M::scan}, S::scanning},
        {{S::results, M::review}, S::review},  {{S::results, M::startOver}, S::start},
        {{S::review, M::back}, S::results},    {{S::review, M::run}, S::working},
        {{S::working, M::finish}, S::done},    {{S::working, M::stop}, S::done},
        {{S::done, M::back}, S::results},      {{S::done, M::next}, S::results},
    };
    // Walking every pair also proves that the moves absent from the table give no stage.
    for (S stage : allFlowStages) {
        for (M move : allFlowMoves) {
            const auto found = allowed.find({stage, move});
            const std::optional<S> expected = found == allowed.end() ? std::nullopt : std::optional(found->second);
            EXPECT_EQ(after(stage, move), expected) << static_cast<int>(stage) << " " << static_cast<int>(move);
        }
    }
}

TEST(Onboarding, CountsItsPages) {
    Onboarding flow(3);
    // Going back on the first page has no effect.
    flow.back();
    EXPECT_EQ(flow.step, 0);
    EXPECT_EQ(flow.next(), Onboarding::Outcome::moved);
    EXPECT_EQ(flow.step, 1);
    EXPECT_EQ(flow.next(), Onboarding::Outcome::moved);
    // Three pages are steps 0 to 2. The third call finishes without advancing, so the step stays 2
    // and back still leads to 1.
    EXPECT_EQ(flow.next(), Onboarding::Outcome::finished);
    EXPECT_EQ(flow.step, 2);
    flow.back();
    EXPECT_EQ(flow.step, 1);
}

TEST(Onboarding, NoPagesCountAsOne) {
    // Zero and negative counts are raised to one page, so the first next finishes.
    for (int64_t steps : {0, -4}) {
        Onboarding flow(steps);
        EXPECT_EQ(flow.steps, 1);
        EXPECT_EQ(flow.next(), Onboarding::Outcome::finished);
        EXPECT_EQ(flow.step, 0);
    }
}

}  // namespace
}  // namespace larkspur
