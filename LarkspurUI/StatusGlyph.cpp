/*
 * Copies the icon onto a transparent canvas of the same pixel size, erases a circle from it, then
 * paints the mark into the gap. Drawing is in device-independent units, so the shapes follow the
 * icon's height at each pixel ratio. Without a mark nothing is painted or copied pixel by pixel.
 */
#include "LarkspurUI/StatusGlyph.h"

#include "LarkspurKit/Copy.h"

#include <QPainter>
#include <QPainterPath>

namespace larkspur::ui::StatusGlyph {

Badged image(const QImage& image, const QString& description, std::optional<Mark> mark) {
    if (!mark) return {.image = image, .description = description};

    QImage badged(image.size(), QImage::Format_ARGB32_Premultiplied);
    badged.setDevicePixelRatio(image.devicePixelRatio());
    badged.fill(Qt::transparent);
    const QSizeF size = image.deviceIndependentSize();
    const double u = size.height() / 18;
    // The marks are laid out with the origin at the bottom left, y upwards.
    const auto rect = [&](double x, double y, double width, double height) {
        return QRectF(x * u, size.height() - (y + height) * u, width * u, height * u);
    };

    QPainter painter(&badged);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(QRectF(QPointF(0, 0), size), image);
    // Clear writes transparency whatever the brush, so the hole goes through the icon. SourceOver
    // must be back before the mark is drawn, or the mark would be erased too.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // On an icon 18 high this covers 9.5 to 18.5 both across and down; the last half unit falls
    // outside the canvas.
    painter.drawEllipse(rect(9.5, -0.5, 9, 9));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (*mark == Mark::attention) {
        painter.drawEllipse(rect(11.5, 1, 5.5, 5.5));
    } else {
        painter.drawRoundedRect(rect(11.5, 1, 1.8, 5.5), 0.9 * u, 0.9 * u);
        painter.drawRoundedRect(rect(14.5, 1, 1.8, 5.5), 0.9 * u, 0.9 * u);
    }
    painter.end();
    badged.setText(QStringLiteral("mask"), QStringLiteral("true"));
    return {
        .image = badged,
        .description =
            QString::fromStdString(Copy::MenuBar::marked(description.toStdString(), *mark == Mark::paused)),
    };
}

}  // namespace larkspur::ui::StatusGlyph
