/*
 * Checks that WorkAhead hands out the results of its steps in order through use(), holds each step
 * back until the result before it is finished with, and stops after a failure or early
 * destruction. Every test runs twice, with GetParam() true for a thread and false for in place.
 * What the steps share with the test body is atomic, because a step may run on another thread.
 */
#include "LarkspurKit/WorkAhead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

using larkspur::WorkAhead;

namespace {

// Every behaviour holds alike whether the steps run on a thread of their own or in place.
class WorkAheadTest : public ::testing::TestWithParam<bool> {};

TEST_P(WorkAheadTest, ResultsComeInOrderAndEachStepBeginsOnlyOnceTheOneBeforeWasLetGo) {
    std::atomic<int> firstLetGo{0};
    // Starts at -1 so that a second step that never ran differs from one that began too early,
    // which would leave 0.
    std::atomic<int> secondSawFirstLetGo{-1};
    WorkAhead<std::string> ahead({[] { return std::string("checksums"); },
                                  [&] {
                                      secondSawFirstLetGo = firstLetGo.load();
                                      return std::string("manifest");
                                  }},
                                 GetParam());
    std::vector<std::string> used;
    ahead.use([&](std::string text) {
        used.push_back(std::move(text));
        // Set inside the callback, so the second step can read 1 only if it begins after this
        // callback has got here.
        firstLetGo = 1;
    });
    ahead.use([&](std::string text) { used.push_back(std::move(text)); });
    EXPECT_EQ(used, (std::vector<std::string>{"checksums", "manifest"}));
    EXPECT_EQ(secondSawFirstLetGo, 1);
    // Two steps give two results; a third request throws instead of waiting.
    EXPECT_THROW(ahead.use([](const std::string&) {}), std::logic_error);
}

TEST_P(WorkAheadTest, AFailureSurfacesWhereItsResultIsAskedForAndStopsTheStepsAfterIt) {
    std::atomic<bool> thirdRan{false};
    WorkAhead<int> ahead({[] { return 1; }, []() -> int { throw std::runtime_error("second failed"); },
                          [&] {
                              thirdRan = true;
                              return 3;
                          }},
                         GetParam());
    int first = 0;
    EXPECT_NO_THROW(ahead.use([&](int value) { first = value; }));
    EXPECT_EQ(first, 1);
    // Result 2 belongs to the step that threw and result 3 to one that must never start, yet both
    // requests have to report the same error.
    for (int asked = 2; asked <= 3; ++asked) {
        try {
            ahead.use([](int) { ADD_FAILURE() << "no result after a failure"; });
            ADD_FAILURE() << "result " << asked << " did not fail";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "second failed") << asked;
        }
    }
    EXPECT_FALSE(thirdRan);
}

TEST_P(WorkAheadTest, AUseThatThrowsStillLetsTheNextStepBegin) {
    WorkAhead<int> ahead({[] { return 1; }, [] { return 2; }}, GetParam());
    // The callback's exception comes out of use(), but result 1 counts as used, so the next call
    // receives 2.
    EXPECT_THROW(ahead.use([](int) { throw std::runtime_error("write failed"); }), std::runtime_error);
    int second = 0;
    ahead.use([&](int value) { second = value; });
    EXPECT_EQ(second, 2);
}

TEST_P(WorkAheadTest, GivenUpBeforeAnyResultWasUsedNoStepAfterTheFirstRuns) {
    std::atomic<int> ran{0};
    {
        // The inner block destroys the object without a single use(), so the count below is read
        // after the destructor.
        WorkAhead<int> ahead({[&] { return ++ran; }, [&] { return ++ran; }, [&] { return ++ran; }}, GetParam());
    }
    // On a thread, the first step may have begun at once; the second waits for the first result.
    EXPECT_LE(ran, GetParam() ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(OnThreadAndInPlace, WorkAheadTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "OnThread" : "InPlace"; });

}  // namespace
