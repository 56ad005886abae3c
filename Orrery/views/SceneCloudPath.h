#pragma once
// The hero cloud's outline as one path (Qt's shapes cannot unite paths themselves), and
// any path as SVG path data for the shapes that take it.
#include <QPainterPath>
#include <QRectF>
#include <QString>

namespace orrery::views {

// The union of the cloud's parts (SceneCloud) in `frame`: its outline fills the frame.
QPainterPath sceneCloudPath(const QRectF& frame);

// "M x y L x y C x y x y x y ..." for the path's elements, each subpath closed.
QString svgPathData(const QPainterPath& path);

}  // namespace orrery::views
