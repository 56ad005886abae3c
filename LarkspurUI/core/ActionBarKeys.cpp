/*
 * Works out both keys from one condition: whenever Return runs the action, Control+Return does
 * too.
 */
#include "LarkspurUI/core/ActionBarKeys.h"

namespace larkspur::ui {

ActionBarKeys ActionBarKeys::of(bool busy, bool enabled, bool returnKey) {
    const bool live = enabled && !busy;
    return {.returnRuns = live && returnKey, .controlReturnRuns = live};
}

}  // namespace larkspur::ui
