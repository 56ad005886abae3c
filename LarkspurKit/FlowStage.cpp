/*
 * Decides where each move leads as a pure function of stage and move, keeping no state; scan,
 * finish, review, run, finish goes from start through scanning, results, review and working to
 * done.
 */
#include "LarkspurKit/FlowStage.h"

namespace larkspur {
namespace {

using S = FlowStage;
using M = FlowMove;

std::optional<S> fromResults(M move) {
    switch (move) {
        case M::scan: return S::scanning;
        case M::review: return S::review;
        case M::startOver: return S::start;
        default: return std::nullopt;
    }
}

std::optional<S> fromReview(M move) {
    switch (move) {
        case M::back: return S::results;
        case M::run: return S::working;
        default: return std::nullopt;
    }
}

// finish and stop, the two ways out of a stage that runs.
std::optional<S> ending(M move, S into) {
    // Any other move is refused, so a running stage cannot be left by back or startOver.
    if (move == M::finish || move == M::stop) return into;
    return std::nullopt;
}

}  // namespace

std::optional<FlowStage> after(FlowStage stage, FlowMove move) {
    switch (stage) {
        case S::start: return move == M::scan ? std::optional(S::scanning) : std::nullopt;
        case S::scanning: return ending(move, S::results);
        case S::results: return fromResults(move);
        case S::review: return fromReview(move);
        case S::working: return ending(move, S::done);
        // Leaving done goes to the results, not to start, so what remains there can be reviewed
        // again.
        case S::done: return move == M::back || move == M::next ? std::optional(S::results) : std::nullopt;
    }
    return std::nullopt;
}

}  // namespace larkspur
