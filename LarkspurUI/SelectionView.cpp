/*
 * Paints the overlay of a running screen-area selection and forwards its mouse and key input to
 * callbacks. The setters store state and ask for a repaint, and paintEvent draws from that state
 * in layers: cleared or pictured background, dimming with a hole, double frame, size label, hint.
 * Geometry is kept in y-up coordinates and turned y-down just before drawing, while the input
 * handlers report Qt's global positions unconverted. The view does not change its selection on
 * input; whoever sets the callbacks must call setSelection.
 */
#include "LarkspurUI/SelectionView.h"

#include "LarkspurUI/FontTokens.h"
#include "LarkspurUI/core/SelectionLayout.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace larkspur::ui {
namespace {

using ScreenArea::Rect;

// A rectangle of the overlay's y-up coordinates as Qt draws it, y down.
QRectF drawn(const Rect& rect, const Rect& bounds) {
    // Only the height of `bounds` enters the flip, so it must be the overlay's own height, not the
    // screen's position.
    const Rect flipped = ScreenArea::flipped(rect, bounds.height);
    return QRectF(flipped.x, flipped.y, flipped.width, flipped.height);
}

// Sized in pixels rather than points, so the text does not grow with the screen's DPI setting.
QFont semibold(int size) {
    QFont font(kitFontFamily());
    font.setPixelSize(size);
    font.setWeight(QFont::DemiBold);
    return font;
}

// A capsule with the pills' dark fill and faint edge.
void drawPill(QPainter& painter, const QRectF& pill) {
    QPainterPath path;
    // A corner radius of half the height turns the ends into half circles: a pill 24 high gets a
    // radius of 12.
    path.addRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    painter.fillPath(path, QColor::fromRgbF(0.08f, 0.08f, 0.08f, 0.82f));
    painter.strokePath(path, QPen(QColor::fromRgbF(1, 1, 1, 0.18f), 1));
}

}  // namespace

SelectionView::SelectionView(QImage backdrop) : backdrop_(std::move(backdrop)) {
    // Without a picture the real screen has to show through, which needs an alpha channel. The
    // format must be asked for before the native window is created, hence in the constructor.
    if (backdrop_.isNull()) {
        QSurfaceFormat format = this->format();
        format.setAlphaBufferSize(8);
        setFormat(format);
    }
    setCursor(Qt::CrossCursor);
}

void SelectionView::setLook(const Look& look) {
    look_ = look;
    update();
}

void SelectionView::setSelection(const std::optional<ScreenArea::Rect>& selection) {
    selection_ = selection;
    update();
}

void SelectionView::setShowsHint(bool shows) {
    showsHint_ = shows;
    update();
}

void SelectionView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Rect bounds{.width = double(width()), .height = double(height())};
    if (backdrop_.isNull()) {
        // Source mode replaces the pixels, alpha included. Filling with transparent in the usual
        // SourceOver mode would change nothing and leave the earlier frame showing; that mode is
        // restored so the dimming blends.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(QPoint(0, 0), size()), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else {
        // Stretched to the window's logical size, so a picture with more pixels than that, as on a
        // scaled screen, still covers it exactly.
        painter.drawImage(QRectF(0, 0, bounds.width, bounds.height), backdrop_);
    }
    QPainterPath dimming;
    dimming.addRect(drawn(bounds, bounds));
    // Under the odd-even rule a point inside both rectangles is crossed twice and stays unpainted,
    // while a point in the outer one alone is dimmed. Without a hole the whole overlay is dimmed.
    if (const auto hole = SelectionLayout::hole(bounds, selection_)) {
        dimming.addRect(drawn(*hole, bounds));
        dimming.setFillRule(Qt::OddEvenFill);
    }
    painter.fillPath(dimming, QColor::fromRgbF(0, 0, 0, 0.32f));

    // A selection without area, as at the start of a drag, gets neither frame nor label.
    if (selection_ && selection_->width > 0 && selection_->height > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame = drawn(SelectionLayout::frame(*selection_), bounds);
        // The white line, 1 wide, is drawn over the middle of the accent line, 3 wide, leaving 1
        // of accent on either side.
        QColor outer = look_.accent;
        outer.setAlphaF(0.55f);
        painter.setPen(QPen(outer, 3));
        painter.drawRect(frame);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(frame);
        drawLabel(painter, bounds);
    }
    if (showsHint_ && !look_.hint.isEmpty()) drawHint(painter, bounds);
}

// Needs selection_ to hold a value, which paintEvent checks before calling.
void SelectionView::drawLabel(QPainter& painter, const Rect& bounds) const {
    const QString text = QString::fromStdString(ScreenArea::label(*selection_));
    const QFont font = semibold(12);
    const QFontMetricsF metrics(font);
    const SelectionLayout::Size size{.width = metrics.horizontalAdvance(text), .height = metrics.height()};
    const Rect pill = SelectionLayout::labelPill(*selection_, size, bounds);
    drawPill(painter, drawn(pill, bounds));
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The text sits centred only while these insets match the padding labelPill puts around the
    // measured size; the same goes for hintPill in drawHint.
    const Rect place{.x = pill.x + 8, .y = pill.y + 4, .width = size.width, .height = size.height};
    painter.drawText(drawn(place, bounds), Qt::AlignLeft | Qt::AlignTop, text);
}

void SelectionView::drawHint(QPainter& painter, const Rect& bounds) const {
    const QFont font = semibold(14);
    const QFontMetricsF metrics(font);
    const SelectionLayout::Size size{.width = metrics.horizontalAdvance(look_.hint), .height = metrics.height()};
    const Rect pill = SelectionLayout::hintPill(size, bounds);
    drawPill(painter, drawn(pill, bounds));
    painter.setFont(font);
    painter.setPen(Qt::white);
    const Rect place{.x = pill.x + 16, .y = pill.y + 9, .width = size.width, .height = size.height};
    painter.drawText(drawn(place, bounds), Qt::AlignLeft | Qt::AlignTop, look_.hint);
}

void SelectionView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        if (onCancel) onCancel();
    } else if (event->button() == Qt::LeftButton && onDown) {
        onDown(event->globalPosition());
    }
    event->accept();
}

void SelectionView::mouseMoveEvent(QMouseEvent* event) {
    // A move event has no button of its own, so the held buttons are tested instead.
    if ((event->buttons() & Qt::LeftButton) && onDrag) onDrag(event->globalPosition());
    event->accept();
}

void SelectionView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onUp) onUp(event->globalPosition());
    event->accept();
}

void SelectionView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Goes no further, also without a cancel to call.
        if (onCancel) onCancel();
        event->accept();
        return;
    }
    QRasterWindow::keyPressEvent(event);
}

}  // namespace larkspur::ui
