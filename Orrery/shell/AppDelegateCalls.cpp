#include "Orrery/shell/AppDelegate.h"

// The quit rules' wait for the answers to calls from outside.

namespace orrery {

void AppDelegate::callStarted() { ++answering_; }

void AppDelegate::callAnswered() {
    if (answering_ == 0 || --answering_ > 0) return;
    const bool closed = std::exchange(closedWhileAnswering_, false);
    const bool ended = std::exchange(endedWhileAnswering_, false);
    // A window shown again meanwhile has undone the closing.
    if (closed && !windows_.anyVisible()) lastWindowClosed();
    if (ended) runEnded();
}

}  // namespace orrery
