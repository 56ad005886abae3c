#pragma once
// The stages of a scan-review-act screen: scan something, look at the results, review a
// selection, run the action, see it done. The caller keeps the stage and ignores a move
// that leads nowhere.
#include "LarkspurKit/FlowMove.h"

#include <array>
#include <optional>

namespace larkspur {

enum class FlowStage {
    start,
    scanning,
    results,
    review,
    working,
    done,
};

inline constexpr std::array allFlowStages = {FlowStage::start,  FlowStage::scanning, FlowStage::results,
                                             FlowStage::review, FlowStage::working,  FlowStage::done};

// The stage `move` leads to from `stage`, or nothing when the move is not allowed there.
// Both finish and stop end a scan with its results and a run in done; a scan can be
// repeated from the results, and only the results allow starting over.
std::optional<FlowStage> after(FlowStage stage, FlowMove move);

}  // namespace larkspur
