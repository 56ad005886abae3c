#pragma once
// The pages of a first-run sequence: which page shows, and whether "next" on it finishes.
#include <cstdint>

namespace larkspur {

struct Onboarding {
    enum class Outcome {
        moved,     // the next page shows
        finished,  // the last page was showing
    };

    // At least 1: a count below 1 counts as one page.
    explicit Onboarding(int64_t steps) : steps(steps < 1 ? 1 : steps) {}

    // On the last page: finished, and the page stays; otherwise the next page.
    Outcome next() {
        if (step + 1 >= steps) return Outcome::finished;
        ++step;
        return Outcome::moved;
    }
    // The page before, never before the first.
    void back() {
        if (step > 0) --step;
    }

    int64_t steps;
    int64_t step = 0;  // the page showing, from 0

    friend bool operator==(const Onboarding&, const Onboarding&) = default;
};

}  // namespace larkspur
