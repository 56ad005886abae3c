#pragma once
// What the user asks of a scan-review-act screen; FlowStage says where each move leads.
#include <array>

namespace larkspur {

enum class FlowMove {
    scan,
    finish,
    stop,
    review,
    back,
    run,
    next,
    startOver,
};

inline constexpr std::array allFlowMoves = {FlowMove::scan, FlowMove::finish, FlowMove::stop,   FlowMove::review,
                                            FlowMove::back, FlowMove::run,    FlowMove::next,   FlowMove::startOver};

}  // namespace larkspur
