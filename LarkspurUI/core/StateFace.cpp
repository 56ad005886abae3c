/*
 * Names a face from its variant's index.
 */
#include "LarkspurUI/core/StateFace.h"

namespace larkspur::ui {

std::string_view StateFace::caseName() const {
    // Keep the order of Case's alternatives.
    static constexpr std::string_view names[] = {"found", "waiting", "working", "done", "needsAction", "off"};
    return names[value.index()];
}

}  // namespace larkspur::ui
