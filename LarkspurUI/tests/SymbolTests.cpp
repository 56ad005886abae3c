#include "LarkspurUI/Symbol.h"

#include "QuickScene.h"
#include "testing/ui/Screenshot.h"

#include <gtest/gtest.h>

namespace larkspur::ui {
namespace {

using namespace larkspur::ui::test;

// Counts the pixels of `image` inside `item` that have the colour `colour`.
int pixelsOf(const QImage& image, const QQuickItem& item, const QColor& colour) {
    const QRectF area = item.mapRectToScene(QRectF(0, 0, item.width(), item.height()));
    int count = 0;
    for (int y = int(area.top()); y < int(area.bottom()); ++y)
        for (int x = int(area.left()); x < int(area.right()); ++x)
            if (sameColour(image.pixelColor(x, y), colour, 8)) ++count;
    return count;
}

TEST(Symbol, DrawsKnownNamesInItsColourAndNothingForOthers) {
    larkspur::test::QuickScene scene(R"(
        import QtQuick
        import Larkspur.UI
        Rectangle {
            width: 200; height: 40; color: "white"
            Row {
                Symbol { objectName: "theme"; name: "checkmark"; color: "#ff0000"; width: 32; height: 32 }
                Symbol { objectName: "drawn"; name: "xmark.circle.fill"; color: "#0000ff"; width: 32; height: 32 }
                Symbol { objectName: "unknown"; name: "no.such.symbol"; color: "#ff0000"; width: 32; height: 32 }
            }
        })");
    const QImage image = grab(scene.window()).convertToFormat(QImage::Format_ARGB32);
    save(image, "symbol", "three");
    EXPECT_GT(pixelsOf(image, scene.item("theme"), Qt::red), 20);
    EXPECT_GT(pixelsOf(image, scene.item("drawn"), Qt::blue), 200);
    EXPECT_EQ(pixelsOf(image, scene.item("unknown"), Qt::white), 32 * 32);
    EXPECT_FALSE(scene.item("unknown").property("known").toBool());
}

}  // namespace
}  // namespace larkspur::ui
