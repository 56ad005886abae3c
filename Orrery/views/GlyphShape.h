#pragma once
// The application's glyph: a cloud above a small tilted block (the drive), drawn from
// arithmetic on its rectangle (core/GlyphGeometry) with no image resources. As an item it
// fills the glyph with `color`, or, with `bottomColor` set too, with a vertical gradient
// from `color` at its top edge to `bottomColor` at its bottom edge (the accent's:
//   GlyphShape { color: Kit.accentTop; bottomColor: Kit.accentBottom }).
// It takes the size it is given and hangs from its top-left corner.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

class QPainter;

namespace orrery::views {

class GlyphShape : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // Invalid (the default): a flat fill of `color`.
    Q_PROPERTY(QColor bottomColor READ bottomColor WRITE setBottomColor NOTIFY bottomColorChanged)

public:
    explicit GlyphShape(QQuickItem* parent = nullptr);

    // The glyph in `rect`: the cloud as one outline (its circles and base united under the
    // non-zero rule), then the turned block as a second subpath that never touches it. An
    // empty rectangle gives a path of no size.
    static QPainterPath path(const QRectF& rect);
    // The drawing handler of the tray's template image: fills the glyph in black inside
    // `rect` inset by 0.5 on every side; always true.
    static bool templateImage(QPainter& painter, const QRectF& rect);
    // The tray's 18 x 18 template image, `scale` device pixels per point, marked as a mask
    // (its text "mask" is "true"): only its alpha counts.
    static QImage trayImage(qreal scale = 1);
    // The glyph as a symbolic icon: an SVG document of one path in the design's 100 x 100
    // box, 16 x 16 by default, in the grey that desktops recolour in symbolic icons.
    static QByteArray symbolicSvg();

    QColor color() const { return color_; }
    void setColor(const QColor& color);
    QColor bottomColor() const { return bottomColor_; }
    void setBottomColor(const QColor& color);

    void paint(QPainter* painter) override;

signals:
    void colorChanged();
    void bottomColorChanged();

private:
    QColor color_ = Qt::black;
    QColor bottomColor_;
};

}  // namespace orrery::views
