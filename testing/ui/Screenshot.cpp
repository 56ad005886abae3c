/*
 * Draws a QQuickWindow into a QImage and judges the picture by counting and comparing pixels, so a
 * test gets a GoogleTest result that says what it measured. A test takes one grab and hands that
 * same image to the saving, checking and probing functions. showsPiece is the exception: it draws
 * the window a second time with one item transparent and compares the two pictures. Items and
 * points are given in scene coordinates, which are multiplied by the image's device pixel ratio to
 * find the pixel. No state is kept between calls.
 */
#include "testing/ui/Screenshot.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

namespace larkspur::ui::test {

std::filesystem::path screenshotFolder() { return std::filesystem::path(LARKSPUR_SCREENSHOTS_DIR); }

// grabWindow renders the scene before it reads the pixels back, so a property changed just before,
// such as the opacity in showsPiece, already counts in the next grab.
QImage grab(QQuickWindow& window) { return window.grabWindow(); }

std::filesystem::path save(const QImage& image, const QString& suite, const QString& state) {
    const auto folder = screenshotFolder() / suite.toStdString();
    // An existing folder is no error here, so several states of one suite can be saved one after
    // another; a picture of the same suite and state is overwritten.
    std::filesystem::create_directories(folder);
    const auto path = folder / (state.toStdString() + ".png");
    if (!image.save(QString::fromStdString(path.string()), "PNG"))
        throw std::runtime_error("cannot write the screenshot " + path.string());
    return path;
}

testing::AssertionResult notBlank(const QImage& image) {
    if (image.isNull()) return testing::AssertionFailure() << "the image is empty";
    // In this format a pixel is one 32-bit QRgb, which is what lets the scan lines below be read
    // through a QRgb pointer, whatever format the image came in.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    std::unordered_map<QRgb, qsizetype> counts;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) ++counts[line[x]];
    }
    const qsizetype total = qsizetype(pixels.width()) * pixels.height();
    // An image that is not null has at least one pixel, so counts has an entry and the iterator
    // may be dereferenced.
    const qsizetype dominant = std::ranges::max_element(counts, {}, [](const auto& entry) { return entry.second; })->second;
    const double unlike = double(total - dominant) / double(total);
    // Both conditions must hold. With 10,000 pixels of which 9,400 share a colour, unlike is 0.06
    // and 16 colours are enough to pass; with 9,600 alike it is 0.04, and no number of colours
    // helps.
    if (counts.size() >= 16 && unlike >= 0.05) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the image looks blank: " << counts.size() << " distinct colours, "
                                       << unlike * 100 << "% of pixels unlike the most common colour";
}

namespace {

// The item that draws `piece`: the piece itself, or a popup's own item (the parent of
// its background and content).
QQuickItem* drawingItem(QObject& piece) {
    if (auto* item = qobject_cast<QQuickItem*>(&piece)) return item;
    // A popup is a QObject but no item. A property that is missing or holds something else yields
    // a null pointer here, so the loop goes on to the second name and other objects end at
    // nullptr.
    for (const char* part : {"background", "contentItem"})
        if (auto* inner = piece.property(part).value<QQuickItem*>(); inner && inner->parentItem()) return inner->parentItem();
    return nullptr;
}

}  // namespace

testing::AssertionResult showsPiece(QQuickWindow& window, const QImage& image, QObject& piece) {
    QQuickItem* item = drawingItem(piece);
    const QString name = piece.objectName().isEmpty() ? QString::fromLatin1(piece.metaObject()->className()) : piece.objectName();
    if (item == nullptr) return testing::AssertionFailure() << name.toStdString() << " is no item and no popup";
    // isVisible takes hidden ancestors into account, but opacity is the item's own: a transparent
    // parent gets past this test and is found by the pixel comparison.
    if (!item->isVisible() || item->opacity() == 0)
        return testing::AssertionFailure() << name.toStdString() << " is not shown";
    const double ratio = image.devicePixelRatio();
    const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    // The rectangle is widened to whole pixels, and since QRect's corners are inclusive, 1 is
    // taken off the far ones. At ratio 2 a piece from 10.5 to 20.25 covers pixels 21 to 40.
    // Clipping to the image keeps the loops below inside its scan lines.
    const QRect area = QRect(QPoint(int(std::floor(scene.left() * ratio)), int(std::floor(scene.top() * ratio))),
                             QPoint(int(std::ceil(scene.right() * ratio)) - 1, int(std::ceil(scene.bottom() * ratio)) - 1))
                           .intersected(image.rect());
    if (area.isEmpty()) return testing::AssertionFailure() << name.toStdString() << " lies outside the picture";

    const double opacity = item->opacity();
    // The item is made transparent rather than hidden, so that a layout does not move its
    // neighbours into the gap. The old value goes back right after the grab, before any of the
    // returns below.
    item->setOpacity(0);
    const QImage without = grab(window).convertToFormat(QImage::Format_ARGB32);
    item->setOpacity(opacity);
    const QImage with = image.convertToFormat(QImage::Format_ARGB32);

    qsizetype changed = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(with.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(without.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            // The largest difference of the three colour channels counts, without alpha. A pixel
            // going from 100 to 106 in red is still taken as the same; 107 makes it changed.
            const int difference = std::max({std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                                             std::abs(qBlue(a[x]) - qBlue(b[x]))});
            if (difference > 6) ++changed;
        }
    }
    const qsizetype pixels = qsizetype(area.width()) * area.height();
    // A piece of a few pixels (a dot) must change most of them; a larger one at least 1 %
    // of its rectangle: a text or a symbol covers more of its own.
    const qsizetype needed = std::max<qsizetype>(std::min<qsizetype>(pixels / 2, 12), pixels / 100);
    // A dot of 4 by 4 pixels needs min(8, 12) = 8 changed ones, against 0 from the percentage; a
    // label of 100 by 40 needs 1 % of 4,000, which is 40 and more than the 12.
    if (changed >= needed) return testing::AssertionSuccess();
    return testing::AssertionFailure() << name.toStdString() << " does not show: " << changed << " of the " << pixels
                                       << " pixels of its rectangle change without it (" << needed << " needed)";
}

QColor probe(const QImage& image, QPointF point) {
    const double ratio = image.devicePixelRatio();
    // Rounding down picks the pixel that contains the point: at ratio 1.5, x = 10.6 becomes 15.9
    // and so column 15. The point must lie inside the image.
    return image.pixelColor(int(std::floor(point.x() * ratio)), int(std::floor(point.y() * ratio)));
}

QColor probe(const QImage& image, const QQuickItem& item) {
    return probe(image, item.mapToScene(QPointF(item.width() / 2, item.height() / 2)));
}

// Searches depth first, in the order of childItems, and returns the first match, so a name used
// twice yields the earlier one.
QQuickItem* findItem(QQuickItem& root, const QString& name) {
    if (root.objectName() == name) return &root;
    for (QQuickItem* child : root.childItems())
        if (QQuickItem* found = findItem(*child, name)) return found;
    return nullptr;
}

testing::AssertionResult sameColour(const QColor& actual, const QColor& expected, int tolerance) {
    const int channels[][2] = {{actual.red(), expected.red()},
                               {actual.green(), expected.green()},
                               {actual.blue(), expected.blue()},
                               {actual.alpha(), expected.alpha()}};
    for (const auto& channel : channels)
        if (std::abs(channel[0] - channel[1]) > tolerance)
            return testing::AssertionFailure() << actual.name(QColor::HexArgb).toStdString() << " is not "
                                               << expected.name(QColor::HexArgb).toStdString();
    return testing::AssertionSuccess();
}

// Each channel is weighted by the upper colour's alpha: white at alpha 0.5 over black gives 0.5.
// The result is opaque, and the alpha of the lower colour is ignored.
QColor composed(const QColor& over, const QColor& under) {
    const double a = over.alphaF();
    const auto mix = [a](double top, double bottom) { return top * a + bottom * (1 - a); };
    return QColor::fromRgbF(float(mix(over.redF(), under.redF())), float(mix(over.greenF(), under.greenF())),
                            float(mix(over.blueF(), under.blueF())), 1.0f);
}

}  // namespace larkspur::ui::test
