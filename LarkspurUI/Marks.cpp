/*
 * Passes the core's check geometry and state symbol rules on to QML, turning plain structs into Qt
 * value types; the measures themselves are worked out in the core.
 */
#include "LarkspurUI/Marks.h"

#include "LarkspurUI/core/CheckGeometry.h"
#include "LarkspurUI/core/StateSymbolRules.h"

namespace larkspur::ui {

// The stroke's points keep the core's order: index 0 is the start, 1 the corner, 2 the end.
CheckShape Marks::check(qreal width, qreal height) const {
    const CheckGeometry geometry = checkGeometry(width, height);
    const auto point = [](const CheckGeometry::Point& p) { return QPointF(p.x, p.y); };
    return CheckShape{.x = geometry.x, .y = geometry.y, .side = geometry.side, .start = point(geometry.stroke[0]),
                      .corner = point(geometry.stroke[1]), .end = point(geometry.stroke[2]),
                      .lineWidth = geometry.lineWidth, .length = geometry.length};
}

qreal Marks::ringLine(qreal size) const { return StateSymbolRules::lineWidth(size); }

qreal Marks::countFontSize(qint64 count, qreal size) const { return StateSymbolRules::countFontSize(count, size); }

}  // namespace larkspur::ui
