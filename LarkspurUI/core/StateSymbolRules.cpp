/*
 * Sizes a symbol's rings and count, and tracks its face changes.
 */
#include "LarkspurUI/core/StateSymbolRules.h"

#include <algorithm>

namespace larkspur::ui {

double StateSymbolRules::lineWidth(double size) { return std::max(size / 12, 1.5); }

double StateSymbolRules::countFontSize(int64_t count, double size) { return size * (count <= 9 ? 0.5 : 0.4); }

bool FaceTracker::show(const StateFace& face) {
    if (face_ == face) return false;
    // Needs the old face, so it must run before face_ is replaced; a first face leaves drawDone_
    // false.
    if (face_) drawDone_ = face.is<StateFace::Done>() && !face_->is<StateFace::Done>();
    face_ = face;
    return true;
}

}  // namespace larkspur::ui
