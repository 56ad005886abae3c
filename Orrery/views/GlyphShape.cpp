/*
 * Builds the glyph once as a vector path and lets every output draw from it: path() turns the
 * boxes worked out by GlyphGeometry into outlines, and paint(), templateImage() and symbolicSvg()
 * each call it with a rectangle of their own. They differ only in how they fill or write the
 * result. The path is made afresh at each call, so a new size or colour needs no cache cleared,
 * only a repaint.
 */
#include "Orrery/views/GlyphShape.h"

#include "Orrery/views/core/GlyphGeometry.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTransform>

namespace orrery::views {

namespace {

QRectF toRect(const GlyphGeometry::Box& box) { return {box.x, box.y, box.width, box.height}; }

// Path data in SVG syntax, coordinates to three decimals.
QByteArray svgPathData(const QPainterPath& path) {
    QByteArray data;
    const auto number = [](double value) { return QByteArray::number(value, 'f', 3); };
    // A cubic curve takes three elements in a QPainterPath: the first control point, then two data
    // elements with the second control point and the end. The curve case reads all three and skips
    // the two data elements. No closing command is written, since an SVG fill closes each subpath
    // by itself.
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
            case QPainterPath::MoveToElement: data += "M" + number(e.x) + " " + number(e.y); break;
            case QPainterPath::LineToElement: data += "L" + number(e.x) + " " + number(e.y); break;
            case QPainterPath::CurveToElement: {
                const QPainterPath::Element c2 = path.elementAt(i + 1);
                const QPainterPath::Element end = path.elementAt(i + 2);
                data += "C" + number(e.x) + " " + number(e.y) + " " + number(c2.x) + " " + number(c2.y) + " " +
                        number(end.x) + " " + number(end.y);
                i += 2;
                break;
            }
            case QPainterPath::CurveToDataElement: break;
        }
    }
    return data;
}

}  // namespace

GlyphShape::GlyphShape(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::NoButton);
}

QPainterPath GlyphShape::path(const QRectF& rect) {
    const GlyphGeometry::Pieces glyph =
        GlyphGeometry::pieces({.x = rect.x(), .y = rect.y(), .width = rect.width(), .height = rect.height()});
    QPainterPath glyphPath;
    // Without a positive unit there is nothing to draw, and the caller gets an empty path that
    // paints nothing.
    if (glyph.unit <= 0) return glyphPath;

    // Rounded rectangles here have circular corners: Qt draws no continuous ones, and at
    // the glyph's sizes the two cannot be told apart.
    QPainterPath cloud;
    cloud.setFillRule(Qt::WindingFill);
    for (const GlyphGeometry::Box& puff : glyph.puffs) {
        QPainterPath circle;
        circle.addEllipse(toRect(puff));
        // Uniting, rather than adding, removes the arcs inside overlapping circles, so the cloud
        // stays one outline.
        cloud = cloud.united(circle);
    }
    QPainterPath base;
    base.addRoundedRect(toRect(glyph.base), glyph.baseRadius, glyph.baseRadius);
    cloud = cloud.united(base);

    QPainterPath block;
    block.addRoundedRect(toRect(glyph.block), glyph.blockRadius, glyph.blockRadius);
    // QTransform products apply from left to right: the pivot goes to the origin, the block turns
    // about it, and the pivot then lands on the landing point. With a pivot of (10, 20) and a
    // landing of (50, 30), the pivot passes through (0, 0) and ends at (50, 30) whatever the
    // angle.
    const QTransform turn = QTransform::fromTranslate(-glyph.pivot.x, -glyph.pivot.y) *
                            QTransform().rotateRadians(glyph.angle) *
                            QTransform::fromTranslate(glyph.landing.x, glyph.landing.y);

    glyphPath = cloud;
    glyphPath.addPath(turn.map(block));
    glyphPath.setFillRule(Qt::WindingFill);
    return glyphPath;
}

bool GlyphShape::templateImage(QPainter& painter, const QRectF& rect) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPath(path(rect.adjusted(0.5, 0.5, -0.5, -0.5)));
    painter.restore();
    return true;
}

QImage GlyphShape::trayImage(qreal scale) {
    // At scale 2 the side is 36 pixels; at 1.25 it is 22.5, rounded to 23.
    const int side = qRound(18 * scale);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before drawing.
    image.fill(Qt::transparent);
    // Set before the painter starts, so that drawing is in points: the 18 x 18 rectangle then
    // covers the whole image at each scale.
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    templateImage(painter, QRectF(0, 0, 18, 18));
    painter.end();
    image.setText(QStringLiteral("mask"), QStringLiteral("true"));
    return image;
}

QByteArray GlyphShape::symbolicSvg() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" viewBox=\"0 0 100 100\">\n"
           "  <path fill=\"#2e3436\" d=\"" +
           svgPathData(path(QRectF(0, 0, 100, 100))) + "\"/>\n</svg>\n";
}

void GlyphShape::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    emit colorChanged();
    update();
}

void GlyphShape::setBottomColor(const QColor& color) {
    if (color == bottomColor_) return;
    bottomColor_ = color;
    emit bottomColorChanged();
    update();
}

void GlyphShape::paint(QPainter* painter) {
    const QRectF box(0, 0, width(), height());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    if (bottomColor_.isValid()) {
        // Both ends share one x, so the colour changes only downwards, over the item's full
        // height.
        QLinearGradient gradient(box.center().x(), box.top(), box.center().x(), box.bottom());
        gradient.setColorAt(0, color_);
        gradient.setColorAt(1, bottomColor_);
        painter->setBrush(gradient);
    } else {
        painter->setBrush(color_);
    }
    painter->drawPath(path(box));
}

}  // namespace orrery::views
