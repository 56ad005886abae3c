/*
 * Draws symbols on a white background, grabs the window as an image and counts the pixels in each
 * symbol's area that have a given colour. A count above a small threshold means that the symbol
 * was drawn, and a fully white area means that it was not. The second test repeats this for the
 * whole symbol table while the icon search paths point to an empty folder.
 */
#include "LarkspurUI/Symbol.h"

#include "LarkspurUI/core/SymbolTable.h"
#include "QuickScene.h"
#include "testing/TempDir.h"
#include "testing/ui/Screenshot.h"

#include <gtest/gtest.h>

namespace larkspur::ui {
namespace {

using namespace larkspur::ui::test;

// Counts the pixels of `image` inside `item` that have the colour `colour`.
int pixelsOf(const QImage& image, const QQuickItem& item, const QColor& colour) {
    // Scene coordinates serve directly as pixel positions, which holds when the image has one
    // pixel for each unit. The right and bottom edges are exclusive: an item 32 wide at x = 32
    // covers the columns 32 to 63.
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
    // All 1024 pixels of the area are still background.
    EXPECT_EQ(pixelsOf(image, scene.item("unknown"), Qt::white), 32 * 32);
    EXPECT_FALSE(scene.item("unknown").property("known").toBool());
}

// The icons come from the kit's resources: with no icon theme in any data folder, every
// symbol of the table still draws.
TEST(Symbol, EverySymbolDrawsWithoutAnIconThemeInstalled) {
    const orrery::test::TempDir empty;
    const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_DIRS", QByteArray::fromStdString(empty.path().string()));
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(empty.path().string()));
    QString symbols;
    for (const SymbolSource& source : SymbolTable::all()) {
        // arg replaces both places marked %1, so the name also becomes the object name by which
        // the item is found later.
        symbols += QStringLiteral("Symbol { objectName: \"%1\"; name: \"%1\"; color: \"#ff0000\"; width: 32; height: 32 }\n")
                       .arg(QString::fromUtf8(source.name.data(), qsizetype(source.name.size())));
    }
    // The window has room for 24 symbols of 32 in one row. A longer table needs a wider window,
    // because symbols beyond the edge are not in the image.
    larkspur::test::QuickScene scene(QStringLiteral(R"(
        import QtQuick
        import Larkspur.UI
        Rectangle {
            width: 32 * 24; height: 32; color: "white"
            Row { %1 }
        })")
                                         .arg(symbols)
                                         .toUtf8());
    // Grabbed before the folders are restored, so that drawing too happens without an icon theme.
    const QImage image = grab(scene.window()).convertToFormat(QImage::Format_ARGB32);
    // A variable that was not set before comes back as empty, which the XDG rules treat the same
    // as unset.
    qputenv("XDG_DATA_DIRS", dataDirs);
    qputenv("XDG_DATA_HOME", dataHome);
    save(image, "symbol", "every");
    for (const SymbolSource& source : SymbolTable::all())
        EXPECT_GT(pixelsOf(image, scene.item(std::string(source.name).c_str()), Qt::red), 12) << source.name;
}

}  // namespace
}  // namespace larkspur::ui
