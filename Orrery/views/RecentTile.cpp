/*
 * Draws the current image of one identifier as a rounded tile. A setter that changes something
 * schedules a repaint, and so does published() from the attached RecentThumbs. paint() looks the
 * image up afresh and keeps no copy, so the strip alone decides which images exist.
 */
#include "Orrery/views/RecentTile.h"

#include "Orrery/views/RecentThumbs.h"

#include <QPainter>

#include <algorithm>

namespace orrery::views {

RecentTile::RecentTile(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::NoButton);
}

void RecentTile::setThumbs(RecentThumbs* thumbs) {
    if (thumbs == thumbs_) return;
    // Otherwise the former strip would go on repainting this tile.
    if (thumbs_) disconnect(thumbs_, nullptr, this, nullptr);
    thumbs_ = thumbs;
    if (thumbs_) connect(thumbs_, &RecentThumbs::published, this, [this] { update(); });
    emit thumbsChanged();
    update();
}

void RecentTile::setAsset(const QString& asset) {
    if (asset == asset_) return;
    asset_ = asset;
    emit assetChanged();
    update();
}

void RecentTile::setRadius(double radius) {
    if (radius == radius_) return;
    radius_ = radius;
    emit radiusChanged();
    update();
}

void RecentTile::paint(QPainter* painter) {
    const QImage image = thumbs_ ? thumbs_->image(asset_) : QImage();
    if (image.isNull() || width() <= 0 || height() <= 0) return;
    // Filled and centred: the image's shorter side spans the tile, the rest is cut.
    const double scale = std::max(width() / image.width(), height() / image.height());
    QTransform place;
    // Centres the overflow. A 200 by 100 image in a 50 by 50 tile gets scale 0.5, measures 100 by
    // 50 and moves 25 to the left.
    place.translate((width() - image.width() * scale) / 2, (height() - image.height() * scale) / 2);
    place.scale(scale, scale);
    // As a brush, the image gets its rounded corners from the antialiased fill, with no clipping.
    QBrush brush(image);
    brush.setTransform(place);
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    painter->drawRoundedRect(QRectF(0, 0, width(), height()), radius_, radius_);
}

}  // namespace orrery::views
