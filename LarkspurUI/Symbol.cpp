/*
 * Looks the name up in SymbolTable and paints the symbol in one colour, in the largest centred
 * square. A symbol marked as drawn is a path made here and filled; another is a bundled SVG,
 * rendered to an image and recoloured. Both setters emit changed(), which also schedules the
 * repaint. Nothing is cached, so each paint looks up and renders again.
 */
#include "LarkspurUI/Symbol.h"

#include "LarkspurUI/core/SymbolTable.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <cmath>

namespace larkspur::ui {
namespace {

// The outline of a line of `width` with round caps and joins.
QPainterPath roundStroke(const QPainterPath& line, double width) {
    // Turns the line into a closed outline, since paint() only fills paths.
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(line);
}

// The symbols the theme has no icon for, drawn in a 16 x 16 box as the theme's are.
QPainterPath drawnShape(std::string_view name) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    if (name == "checkmark.circle.fill" || name == "xmark.circle.fill") {
        path.addEllipse(QRectF(1, 1, 14, 14));
        QPainterPath cut;
        if (name == "xmark.circle.fill") {
            QPainterPath bar;
            bar.addRoundedRect(QRectF(-3.5, -0.9, 7, 1.8), 0.9, 0.9);
            // The bar is centred on the origin, so it turns about its own middle before it is
            // moved to the centre of the box at (8, 8).
            cut.addPath(QTransform().translate(8, 8).rotate(45).map(bar));
            cut.addPath(QTransform().translate(8, 8).rotate(-45).map(bar));
        } else {
            QPainterPath tick(QPointF(4.8, 8.2));
            tick.lineTo(7, 10.4);
            tick.lineTo(11.2, 5.8);
            cut = roundStroke(tick, 1.8);
        }
        // The sign is cut out of the disc, so the background shows through it and one colour is
        // enough.
        return path.subtracted(cut.simplified());
    }
    if (name == "ellipsis") {
        // Three dots 3 wide with gaps of 1.5 run from 2 to 14, centred in the box.
        for (double x : {2.0, 6.5, 11.0}) path.addEllipse(QRectF(x, 6.5, 3, 3));
        return path;
    }
    if (name == "chevron.up.chevron.down") {
        QPainterPath up(QPointF(5, 6));
        up.lineTo(8, 3);
        up.lineTo(11, 6);
        QPainterPath down(QPointF(5, 10));
        down.lineTo(8, 13);
        down.lineTo(11, 10);
        return roundStroke(up, 1.6).united(roundStroke(down, 1.6));
    }
    // A name without a shape here gives an empty path, which fills nothing.
    return path;
}

// The theme's icon, bundled in the kit's resources.
QString themeIconPath(std::string_view file) {
    // The size is passed because a string_view need not end in a zero byte.
    return QStringLiteral(":/Larkspur/UI/symbols/") + QString::fromUtf8(file.data(), static_cast<qsizetype>(file.size()));
}

}  // namespace

Symbol::Symbol(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &Symbol::changed, this, [this] { update(); });
}

void Symbol::setName(const QString& name) {
    if (name == name_) return;
    name_ = name;
    emit changed();
}

void Symbol::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    emit changed();
}

bool Symbol::known() const { return SymbolTable::find(name_.toStdString()).has_value(); }

void Symbol::paint(QPainter* painter) {
    const auto source = SymbolTable::find(name_.toStdString());
    const double side = std::min(width(), height());
    if (!source || side <= 0) return;
    // An item of 20 x 14 gives a square of side 14 that starts 3 from the left.
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    if (source->drawn()) {
        painter->setRenderHint(QPainter::Antialiasing);
        // Moving comes before scaling, so that the offset stays in item units.
        painter->translate(box.topLeft());
        painter->scale(side / 16, side / 16);
        painter->fillPath(drawnShape(source->name), color_);
        return;
    }
    // The theme's symbolic icons are drawn in one colour; paint the icon, then keep its
    // shape and put the colour in.
    QSvgRenderer svg(themeIconPath(source->themeFile));
    if (!svg.isValid()) return;
    const double ratio = painter->device()->devicePixelRatioF();
    // Rounded up to whole device pixels: a side of 14 at a ratio of 1.25 is 17.5, so 18. Drawing
    // into the box brings it back to size.
    const int pixels = static_cast<int>(std::ceil(side * ratio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter icon(&image);
        svg.render(&icon, QRectF(0, 0, pixels, pixels));
        // SourceIn keeps the alpha already in the image and replaces its colour, so soft edges
        // stay soft.
        icon.setCompositionMode(QPainter::CompositionMode_SourceIn);
        icon.fillRect(image.rect(), color_);
    }
    painter->drawImage(box, image);
}

}  // namespace larkspur::ui
