#include "LarkspurUI/NotchPlacement.h"

#include "LarkspurUI/core/NotchGeometry.h"

namespace larkspur::ui {

QRectF NotchPlacement::fallbackFrame(qreal width, qreal height) const {
    const NotchGeometry geometry = NotchGeometry::current({}, std::nullopt, 0);
    const Frame frame = geometry.frame(width, height);
    // The screen's top edge in y-up terms; a frame that reaches it comes out at y 0.
    const double screenTop = geometry.screen.y + geometry.screen.height;
    return {frame.x - geometry.screen.x, screenTop - (frame.y + frame.height), frame.width, frame.height};
}

}  // namespace larkspur::ui
