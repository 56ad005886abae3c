/*
 * Paints a gradient line inside a rounded rectangle. A setter stores its value and signals only on
 * a real change; the constructor ties those signals to update(), so a repaint is scheduled and
 * paint() then reads the stored values.
 */
#include "LarkspurUI/InnerStroke.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace larkspur::ui {

InnerStroke::InnerStroke(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    for (auto changed : {&InnerStroke::radiusChanged, &InnerStroke::lineWidthChanged, &InnerStroke::topColorChanged,
                         &InnerStroke::bottomColorChanged})
        connect(this, changed, this, [this] { update(); });
}

void InnerStroke::setRadius(double radius) {
    if (radius == radius_) return;
    radius_ = radius;
    emit radiusChanged();
}

void InnerStroke::setLineWidth(double width) {
    if (width == lineWidth_) return;
    lineWidth_ = width;
    emit lineWidthChanged();
}

void InnerStroke::setTopColor(const QColor& colour) {
    if (colour == top_) return;
    top_ = colour;
    emit topColorChanged();
}

void InnerStroke::setBottomColor(const QColor& colour) {
    if (colour == bottom_) return;
    bottom_ = colour;
    emit bottomColorChanged();
}

void InnerStroke::paint(QPainter* painter) {
    // A pen is centred on its path, so the path moves in by half the line: at width 2, a 100 x 40
    // item gets a 98 x 38 path.
    const double inset = lineWidth_ / 2;
    const QRectF outline = QRectF(0, 0, width(), height()).adjusted(inset, inset, -inset, -inset);
    // A line as thick as the item's shorter side leaves no path. Returning also keeps the clamp's
    // upper bound below above zero.
    if (outline.isEmpty()) return;
    QLinearGradient gradient(QPointF(0, 0), QPointF(0, height()));
    gradient.setColorAt(0, top_);
    gradient.setColorAt(1, bottom_);
    // Butt caps and miter joins with a miter limit of 10, as the card's line asks.
    QPen pen(QBrush(gradient), lineWidth_, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // Less the inset, the line's outer edge keeps the asked radius: 12 becomes 11. On the 98 x 38
    // path a radius of 100 is cut to 19.
    const double corner = std::clamp(radius_ - inset, 0.0, std::min(outline.width(), outline.height()) / 2);
    painter->drawRoundedRect(outline, corner, corner);
}

}  // namespace larkspur::ui
