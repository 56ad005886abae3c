/*
 * Checks that RunPreview::make turns a plan's counts into preview figures, filling in bytes for
 * copies of unknown size.
 */
#include "OrreryCore/plan/RunPreview.h"

#include "OrreryCore/model/Plan.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orrery;

namespace {

constexpr int64_t most = std::numeric_limits<int64_t>::max();

TEST(RunPreview, EstimatesUnknownSizesFromTheKnownOnes) {
    struct Case {
        const char* name;
        int64_t copyCount;
        int64_t unknownSizes;
        int64_t knownBytes;
        int64_t bytes;
    };
    // In the first row six of ten copies have known sizes averaging 100, so the four unknown ones
    // add 400 to 600. With none known, an unknown copy counts as 5,000,000. Results past int64_t
    // stop at its maximum.
    const Case cases[] = {
        {"average of the known", 10, 4, 600, 1000},
        {"none known", 4, 4, 7, 4 * 5'000'000 + 7},
        {"truncated average", 4, 1, 10, 13},
        {"nothing to copy", 0, 0, 0, 0},
        {"all known", 3, 0, 900, 900},
        {"the product saturates", most, most - 1, 5'000'000, most},
        {"the sum saturates", 3, 1, most - 1, most},
    };
    for (const Case& c : cases) {
        const Plan plan{.copyCount = c.copyCount, .knownBytes = c.knownBytes, .unknownSizes = c.unknownSizes};
        EXPECT_EQ(RunPreview::make(plan).bytes, c.bytes) << c.name;
    }
}

TEST(RunPreview, CountsFromThePlan) {
    // extraBytes is set to show that it stays out of bytes.
    Plan plan{.copyCount = 5, .knownBytes = 50, .extraCopies = 2, .extraBytes = 999'999};
    plan.newEntries["a"] = {.base = "a"};
    plan.newEntries["b"] = {.base = "b"};
    EXPECT_EQ(RunPreview::make(plan), (RunPreview{.items = 2, .bytes = 50, .albumCopies = 2, .files = 5}));
}

}  // namespace
