#pragma once
// Screenshots of view tests: a window's image saved as screenshots/<suite>/<state>.png
// under the build folder, a check that the image shows something, and colour probes at
// named places. There are no reference images: fonts and renderers differ between
// machines, so tests probe the pixels that matter instead.
#include <QColor>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <filesystem>

class QQuickItem;
class QQuickWindow;

namespace larkspur::ui::test {

// The folder screenshots go to: screenshots/ in the build folder.
std::filesystem::path screenshotFolder();

// The window as drawn now.
QImage grab(QQuickWindow& window);

// Saves `image` as <screenshotFolder()>/<suite>/<state>.png and returns the path; throws
// std::runtime_error when it cannot be written.
std::filesystem::path save(const QImage& image, const QString& suite, const QString& state);

// Passes when the image is not blank: at least 16 distinct colours, and at least 5% of
// its pixels unlike its most common colour.
testing::AssertionResult notBlank(const QImage& image);

// Passes when `piece` shows in `image`, the window's picture as drawn now: the picture
// drawn again with the piece transparent differs from it inside the piece's rectangle in
// the scene, in enough pixels that more than a stray edge must have gone. `piece` is an
// item, or a popup (a menu), whose own item lies in the window's overlay. The piece's
// opacity is put back afterwards; its animations must be still, as on an offscreen page.
testing::AssertionResult showsPiece(QQuickWindow& window, const QImage& image, QObject& piece);

// The colour at a point of the window's scene (device-independent pixels).
QColor probe(const QImage& image, QPointF point);
// The colour at the centre of `item`, in an image of its window.
QColor probe(const QImage& image, const QQuickItem& item);

// The item named `name` at or below `root` in the item tree (delegates that views make
// are found too), or none.
QQuickItem* findItem(QQuickItem& root, const QString& name);

// Passes when every channel of the two colours (alpha included) differs by at most
// `tolerance` of 255.
testing::AssertionResult sameColour(const QColor& actual, const QColor& expected, int tolerance = 2);

// `over` drawn with its alpha onto the opaque `under`.
QColor composed(const QColor& over, const QColor& under);

}  // namespace larkspur::ui::test
