#pragma once
// The three states of one tick box.

namespace larkspur {

enum class TickState {
    on,     // ticked
    off,    // not ticked
    mixed,  // stands for a group of which only some members are ticked
};

}  // namespace larkspur
