/*
 * Joins the cloud's ellipses and its base into one outline, and writes painter paths out as SVG
 * text. The parts are united one by one, so a line drawn along the result does not show the edges
 * where they overlap.
 */
#include "Orrery/views/SceneCloudPath.h"

#include "Orrery/views/core/SceneArt.h"

namespace orrery::views {

namespace {

QRectF rectOf(const SceneRect& r) { return {r.x, r.y, r.width, r.height}; }

}  // namespace

QPainterPath sceneCloudPath(const QRectF& frame) {
    const SceneCloud cloud = SceneCloud::in({frame.x(), frame.y(), frame.width(), frame.height()});
    QPainterPath united;
    united.setFillRule(Qt::WindingFill);
    for (const SceneRect& ellipse : cloud.ellipses) {
        QPainterPath part;
        part.addEllipse(rectOf(ellipse));
        united = united.united(part);
    }
    QPainterPath base;
    base.addRoundedRect(rectOf(cloud.base), cloud.baseRadius, cloud.baseRadius);
    united = united.united(base);
    // united() returns a new path, so the rule is set once more on the final one.
    united.setFillRule(Qt::WindingFill);
    return united;
}

QString svgPathData(const QPainterPath& path) {
    QString data;
    const auto number = [](qreal value) { return QString::number(value, 'g', 8); };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
            case QPainterPath::MoveToElement:
                // A move begins a new subpath, so the one before it is closed here and the last
                // one after the loop.
                if (!data.isEmpty()) data += QStringLiteral("Z ");
                data += QStringLiteral("M %1 %2 ").arg(number(e.x), number(e.y));
                break;
            case QPainterPath::LineToElement: data += QStringLiteral("L %1 %2 ").arg(number(e.x), number(e.y)); break;
            case QPainterPath::CurveToElement: data += QStringLiteral("C %1 %2 ").arg(number(e.x), number(e.y)); break;
            // Qt stores a cubic curve as three elements: first control point, second control
            // point, end. SVG's C takes them in that order, so these two add only their numbers.
            case QPainterPath::CurveToDataElement: data += QStringLiteral("%1 %2 ").arg(number(e.x), number(e.y)); break;
        }
    }
    if (!data.isEmpty()) data += QStringLiteral("Z");
    return data;
}

}  // namespace orrery::views
