/*
 * Stands for the main window with a single flag and log lines.
 */
#include "Orrery/shell/HeadlessWindows.h"

namespace orrery {

void HeadlessWindows::open() {
    open_ = true;
    log_.write(larkspur::Log::Level::info, "the main window is open");
}

void HeadlessWindows::front() { log_.write(larkspur::Log::Level::info, "the main window is in front"); }

void HeadlessWindows::closeAll() {
    if (!open_) return;
    // Cleared before lastClosed runs, so a nested closeAll returns at once.
    open_ = false;
    log_.write(larkspur::Log::Level::info, "the main window is closed");
    if (lastClosed) lastClosed();
}

}  // namespace orrery
