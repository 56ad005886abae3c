/*
 * Draws the shadow as one textured scene graph node. The setters emit changed(), which the
 * constructor ties to update(), and a resize asks for a repaint too; the scene graph then calls
 * updatePaintNode(). That method gets the tinted picture from image(), uploads it only when
 * imageChanged_ says so, and places it around the item. The picture is kept under a text key of
 * what it is made from, so repaints with the same settings reuse both image and texture.
 */
#include "LarkspurUI/Shadow.h"

#include "LarkspurUI/core/ShadowMask.h"
#include "LarkspurUI/core/ShadowStyle.h"

#include <QQuickWindow>
#include <QSGImageNode>

#include <cmath>

namespace larkspur::ui {
namespace {

// The switch has no default, so a compiler can warn when a new style lacks a case; a value outside
// the enum falls back to lift.
ShadowStyle styleOf(Shadow::Style style) {
    switch (style) {
    case Shadow::Lift: return ShadowStyle::lift();
    case Shadow::Glow: return ShadowStyle::glow();
    case Shadow::Card: return ShadowStyle::card();
    case Shadow::Track: return ShadowStyle::track();
    case Shadow::Knob: return ShadowStyle::knob();
    case Shadow::Chip: return ShadowStyle::chip();
    case Shadow::Hover: return ShadowStyle::hover();
    case Shadow::Progress: return ShadowStyle::progress();
    case Shadow::Halo: return ShadowStyle::halo();
    case Shadow::FocusHalo: return ShadowStyle::focusHalo();
    case Shadow::Notice: return ShadowStyle::notice();
    case Shadow::UndoLine: return ShadowStyle::undoLine();
    case Shadow::Icon: return ShadowStyle::icon();
    }
    return ShadowStyle::lift();
}

}  // namespace

Shadow::Shadow(QQuickItem* parent) : QQuickItem(parent) {
    // Without this flag the scene graph never calls updatePaintNode().
    setFlag(ItemHasContents);
    connect(this, &Shadow::changed, this, &QQuickItem::update);
}

void Shadow::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    emit changed();
}

void Shadow::setRadius(double radius) {
    if (radius == radius_) return;
    radius_ = radius;
    emit changed();
}

void Shadow::setStyle(Style style) {
    if (style == style_) return;
    style_ = style;
    emit changed();
}

void Shadow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // The node's rectangle is in the item's own coordinates, so a mere move needs no repaint.
    if (newGeometry.size() != oldGeometry.size()) update();
}

const QImage& Shadow::image(double devicePixelRatio, double& margin) {
    const ShadowStyle style = styleOf(style_);
    const int w = static_cast<int>(std::lround(width() * devicePixelRatio));
    const int h = static_cast<int>(std::lround(height() * devicePixelRatio));
    // Sizes enter the key in device pixels: 100 by 40 points with radius 8 at ratio 2 begins
    // "200x80 r16". The style's offset is left out because it moves the node and not the picture.
    const QString key = QStringLiteral("%1x%2 r%3 b%4 %5 %6")
                            .arg(w)
                            .arg(h)
                            .arg(radius_ * devicePixelRatio)
                            .arg(style.blur * devicePixelRatio)
                            .arg(color_.name(QColor::HexArgb))
                            .arg(style.opacity);
    // Set before the early return, since the caller needs the margin for a kept image too.
    margin = ShadowMask::marginFor(style.blur * devicePixelRatio) / devicePixelRatio;
    if (key == imageKey_) return image_;
    imageKey_ = key;
    imageChanged_ = true;

    const auto shape = ShadowMask::make(w, h, radius_ * devicePixelRatio, style.blur * devicePixelRatio);
    image_ = QImage(shape.width, shape.height, QImage::Format_ARGB32_Premultiplied);
    image_.setDevicePixelRatio(devicePixelRatio);
    const double alpha = color_.alphaF() * style.opacity;
    for (int y = 0; y < shape.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int x = 0; x < shape.width; ++x) {
            // The mask gives coverage from 0 to 255. With an opaque colour and opacity 0.35,
            // coverage 128 gives a of about 0.176 and a stored alpha of 45.
            const double a = alpha * shape.at(x, y) / 255.0;
            line[x] = qPremultiply(qRgba(color_.red(), color_.green(), color_.blue(), static_cast<int>(std::lround(a * 255))));
        }
    }
    return image_;
}

QSGNode* Shadow::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<QSGImageNode*>(old);
    if (width() <= 0 || height() <= 0 || window() == nullptr) {
        delete node;
        return nullptr;
    }
    double margin = 0;
    const QImage& shadow = image(window()->effectiveDevicePixelRatio(), margin);
    if (node == nullptr) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        // A new node has no texture, so the upload must happen even when the image itself was
        // kept.
        imageChanged_ = true;
    }
    if (imageChanged_) {
        // The node owns its texture, so setting a new one deletes the one before.
        node->setTexture(window()->createTextureFromImage(shadow));
        imageChanged_ = false;
    }
    const ShadowStyle style = styleOf(style_);
    // With margin 10, an offset of 2 down and a width of 100, the rectangle starts at (-10, -8)
    // and is 120 wide.
    node->setRect(QRectF(-margin + style.x, -margin + style.y, width() + 2 * margin, height() + 2 * margin));
    node->setFiltering(QSGTexture::Linear);
    return node;
}

}  // namespace larkspur::ui
