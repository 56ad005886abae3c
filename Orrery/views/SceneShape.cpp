/*
 * Paints one layer of one shape, chosen by `part` and `shape`. The three layers share outline(),
 * which places the shape inside the overhang: the face fills it, the rim strokes it, and the
 * shadow draws it into an image, blurs that and colours it. The setters share one signal, tied to
 * update() in the constructor, so a property that really changes repaints the item.
 */
#include "Orrery/views/SceneShape.h"

#include "LarkspurUI/core/ShadowMask.h"
#include "Orrery/views/SceneCloudPath.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <vector>

namespace orrery::views {

namespace {

constexpr double driveRadius = 8;

// Multiplies the colour's own alpha instead of replacing it: alpha 0.5 with opacity 0.5 gives
// 0.25.
QColor withAlpha(QColor colour, double opacity) {
    colour.setAlphaF(static_cast<float>(colour.alphaF() * opacity));
    return colour;
}

}  // namespace

SceneShape::SceneShape(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &SceneShape::changed, this, [this] { update(); });
}

QPainterPath SceneShape::outline(double inset) const {
    // An item of 96 by 66 leaves a frame of 72 by 42 at (12, 12).
    const QRectF frame = QRectF(0, 0, width(), height()).adjusted(overhang(), overhang(), -overhang(), -overhang());
    QPainterPath path;
    // An item of 24 points or less in one direction has no room for a frame; the face and the rim
    // take the empty path as nothing to draw.
    if (frame.width() <= 0 || frame.height() <= 0) return path;
    const QRectF inner = frame.adjusted(inset, inset, -inset, -inset);
    switch (shape_) {
        // The cloud ignores `inset` and fills the whole frame.
        case Cloud: return sceneCloudPath(frame);
        case Drive: {
            // Shrinks with the inset so that the inner corner stays concentric with the body's: an
            // inset of 0.5 gives 7.5.
            const double radius = std::max(driveRadius - inset, 0.0);
            path.addRoundedRect(inner, radius, radius);
            return path;
        }
        case Disc: path.addEllipse(inner); return path;
    }
    return path;
}

void SceneShape::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    switch (part_) {
        case Face: paintFace(*painter); break;
        case Rim: paintRim(*painter); break;
        case Shadow: paintShadow(*painter); break;
    }
}

void SceneShape::paintFace(QPainter& painter) const {
    const QPainterPath path = outline();
    const QRectF frame = path.boundingRect();
    if (frame.isEmpty()) return;
    QLinearGradient face(frame.topLeft(), frame.bottomLeft());
    face.setColorAt(0, glint_);
    face.setColorAt(1, card_);
    painter.fillPath(path, face);
    // Ends at half the height; beyond its last stop the gradient stays transparent, so the lower
    // half keeps the plain face.
    QLinearGradient sheen(frame.topLeft(), QPointF(frame.left(), frame.center().y()));
    sheen.setColorAt(0, glint_);
    sheen.setColorAt(1, Qt::transparent);
    painter.fillPath(path, sheen);
    if (shape_ == Cloud && accentOpacity_ > 0) {
        // From the accent under the cloud's middle, fading out 30 points from there.
        const QPointF centre(frame.left() + frame.width() * 0.5, frame.top() + frame.height() * 0.8);
        QRadialGradient glow(centre, 30);
        glow.setColorAt(0, withAlpha(accent_, accentOpacity_));
        glow.setColorAt(1, withAlpha(accent_, 0));
        painter.fillPath(path, glow);
    }
}

void SceneShape::paintRim(QPainter& painter) const {
    // The cloud's lines run along its outline; the drive's lie just inside its body.
    const auto line = [&](double width) { return shape_ == Cloud ? outline() : outline(width / 2); };
    const QRectF frame = outline().boundingRect();
    if (frame.isEmpty()) return;
    QLinearGradient rim(frame.topLeft(), QPointF(frame.left(), frame.center().y()));
    rim.setColorAt(0, glint_);
    rim.setColorAt(1, Qt::transparent);
    // On the drive this line runs 0.5 inside the edge and covers the outermost point; the next,
    // inset by 0.25, covers the outer half of that.
    painter.strokePath(line(1), QPen(QBrush(rim), 1));
    painter.strokePath(line(0.5), QPen(cardStroke_, 0.5));
}

void SceneShape::paintShadow(QPainter& painter) const {
    if (shadowColor_.alpha() == 0 || width() <= 0 || height() <= 0) return;
    // An item outside a window has no screen to ask, so one pixel per point is assumed.
    const double ratio = window() != nullptr ? window()->effectiveDevicePixelRatio() : 1.0;
    // The mask is made in device pixels to stay sharp: 96 points at ratio 2 are 192 pixels. The
    // blur radius below is scaled likewise.
    const int w = static_cast<int>(std::lround(width() * ratio));
    const int h = static_cast<int>(std::lround(height() * ratio));
    QImage shape(w, h, QImage::Format_Alpha8);
    shape.fill(0);
    {
        // This painter has to end before the pixels are read, hence the block around it.
        QPainter cover(&shape);
        cover.setRenderHint(QPainter::Antialiasing);
        cover.scale(ratio, ratio);
        cover.fillPath(outline(), Qt::black);
    }
    std::vector<double> coverage(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        // Rows are fetched one by one because QImage may pad them beyond `w` bytes.
        const uchar* row = shape.constScanLine(y);
        for (int x = 0; x < w; ++x) coverage[static_cast<size_t>(y) * w + x] = row[x] / 255.0;
    }
    const auto mask = larkspur::ui::ShadowMask::blurred(coverage, w, h, shadowBlur_ * ratio);
    QImage image(mask.width, mask.height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < mask.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < mask.width; ++x) {
            const int alpha = static_cast<int>(std::lround(shadowColor_.alphaF() * mask.at(x, y)));
            // The image format expects colours already multiplied by their alpha.
            line[x] = qPremultiply(qRgba(shadowColor_.red(), shadowColor_.green(), shadowColor_.blue(), alpha));
        }
    }
    image.setDevicePixelRatio(ratio);
    // Turns the mask's border from pixels into points, 24 at ratio 2 being 12; drawing that much
    // up and left puts the blurred shape back over its frame before shadowY_ lowers it.
    const double margin = mask.margin / ratio;
    painter.drawImage(QPointF(-margin, -margin + shadowY_), image);
}

}  // namespace orrery::views
