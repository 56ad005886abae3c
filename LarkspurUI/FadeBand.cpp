#include "LarkspurUI/FadeBand.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace larkspur::ui {

FadeBand::FadeBand(QQuickItem* parent) : QQuickPaintedItem(parent) {
    connect(this, &FadeBand::changed, this, [this] { update(); });
}

void FadeBand::paint(QPainter* painter) {
    const QRectF band(0, 0, width(), height());
    if (band.isEmpty()) return;
    painter->save();
    // The backdrop in its own area's coordinates, cut to the band.
    painter->translate(-origin_);
    const QRectF area = band.translated(origin_);
    QLinearGradient tones(areaSize_.width() / 2, 0, areaSize_.width() / 2, areaSize_.height());
    tones.setColorAt(0, topColor_);
    tones.setColorAt(1, bottomColor_);
    painter->fillRect(area, tones);
    QColor clearGlow = glowColor_;
    clearGlow.setAlpha(0);
    QRadialGradient glow(glowCentre_, glowEndRadius_, glowCentre_, glowStartRadius_);
    glow.setColorAt(0, glowColor_);
    glow.setColorAt(1, clearGlow);
    painter->fillRect(area, glow);
    painter->restore();

    // The mask: clear a point beyond the far side, opaque from the last point before the
    // edge on, so that the band's last row (or column) is the backdrop itself.
    QLinearGradient mask;
    if (edge_ == Qt::LeftEdge) {
        mask = QLinearGradient(1, 0, width() + 1, 0);
        mask.setColorAt(0, QColor(0, 0, 0, 255));
        mask.setColorAt(1, QColor(0, 0, 0, 0));
    } else {
        mask = edge_ == Qt::RightEdge ? QLinearGradient(-1, 0, width() - 1, 0) : QLinearGradient(0, -1, 0, height() - 1);
        mask.setColorAt(0, QColor(0, 0, 0, 0));
        mask.setColorAt(1, QColor(0, 0, 0, 255));
    }
    painter->setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter->fillRect(band, mask);
}

}  // namespace larkspur::ui
