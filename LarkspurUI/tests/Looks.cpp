/*
 * Tests a rendered image against a list of looks, each a map that names a piece and makes one
 * claim about it. A claim is a position relative to another piece, a colour found somewhere in the
 * piece, or a colour that is or is not at one point. The exported function goes through the list
 * and stops at the first look that fails, while the helpers find pieces, resolve colour names and
 * read pixels. Item positions are taken in scene coordinates, so the image must show the same
 * scene.
 */
#include "Looks.h"

#include "AccentProbe.h"
#include "LarkspurUI/core/Tokens.h"
#include "testing/ui/Screenshot.h"

#include <QRectF>

#include <optional>
#include <string>

namespace larkspur::ui::test {
namespace {

// Each name is searched for beneath the item found before it, so "bar/fill" means the fill inside
// bar even when other pieces have a fill too.
QQuickItem* pieceAt(QQuickItem& root, const QString& path) {
    QQuickItem* item = &root;
    for (const QString& name : path.split('/')) {
        item = findItem(*item, name);
        if (item == nullptr) return nullptr;
    }
    return item;
}

// Inks are laid over the window's top colour, because a translucent ink reaches the screen mixed
// with its ground. The names therefore fit ink that is drawn on that ground.
std::optional<QColor> colourNamed(const QString& name, Appearance look) {
    const QColor window = toQColor(resolve(Surface::windowTop(), look));
    if (name == "accent") return accentHalfway(look);
    if (name == "window") return window;
    if (name == "ink") return composed(toQColor(resolve(Ink::primary(), look)), window);
    if (name == "secondary") return composed(toQColor(resolve(Ink::secondary(), look)), window);
    if (name == "danger") return composed(toQColor(resolve(Ink::danger(), look)), window);
    if (name == "white") return QColor(Qt::white);
    if (name == "black") return QColor(Qt::black);
    if (name.startsWith('#') && QColor::isValidColorName(name)) return QColor::fromString(name);
    return std::nullopt;
}

QRectF sceneRect(QQuickItem& item) { return item.mapRectToScene(QRectF(0, 0, item.width(), item.height())); }

// Half a unit of overlap is allowed for rounding: a piece ending at 20.4 still lies above one that
// starts at 20. Whatever is not one of the first three words is treated as rightOf.
testing::AssertionResult lies(const QString& relation, const QRectF& piece, const QRectF& other) {
    const bool holds = relation == "above"    ? piece.bottom() <= other.top() + 0.5
                       : relation == "below"  ? piece.top() >= other.bottom() - 0.5
                       : relation == "leftOf" ? piece.right() <= other.left() + 0.5
                                              : piece.left() >= other.right() - 0.5;
    if (holds) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "does not lie " << relation.toStdString();
}

// Steps of half a unit keep thin strokes from being skipped. An empty area has no points and gives
// false.
bool inkedSomewhere(const QImage& image, const QRectF& area, const QColor& colour, int tolerance) {
    for (double y = area.top(); y < area.bottom(); y += 0.5)
        for (double x = area.left(); x < area.right(); x += 0.5)
            if (sameColour(probe(image, QPointF(x, y)), colour, tolerance)) return true;
    return false;
}

testing::AssertionResult checkLook(QQuickItem& root, const QImage& image, const QVariantMap& look,
                                   Appearance appearance) {
    const QString name = look.value("piece").toString();
    QQuickItem* piece = pieceAt(root, name);
    if (piece == nullptr) return testing::AssertionFailure() << "names no piece that is there";
    const QRectF rect = sceneRect(*piece);
    // The first relation present settles the look, and a colour in the same map is then not read.
    for (const char* relation : {"above", "below", "leftOf", "rightOf"}) {
        if (!look.contains(relation)) continue;
        QQuickItem* other = pieceAt(root, look.value(relation).toString());
        if (other == nullptr) return testing::AssertionFailure() << "names no other piece that is there";
        return lies(relation, rect, sceneRect(*other));
    }
    const bool inked = look.contains("inked");
    // With several keys, inked comes before colour and colour before notColour. With none of them
    // the name is empty, which no colour matches, so the look fails below.
    const QString colourName =
        look.value(inked ? "inked" : look.contains("colour") ? "colour" : "notColour").toString();
    const auto colour = colourNamed(colourName, appearance);
    if (!colour) return testing::AssertionFailure() << "names no colour the check knows";
    // Searching for ink allows 40 by default, since smoothing blends thin strokes with their
    // ground. A single point allows 8.
    const int tolerance = look.value("tolerance", inked ? 40 : 8).toInt();
    if (inked) {
        if (inkedSomewhere(image, rect, *colour, tolerance)) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "shows no pixel of " << colourName.toStdString();
    }
    const QVariantList at = look.value("at").toList();
    if (at.size() != 2) return testing::AssertionFailure() << "gives no point [x, y] as fractions of the piece";
    // Fractions count from the top left corner: for a piece at x 10 that is 200 wide, 0.25 gives
    // 60.
    const QPointF point(rect.left() + at[0].toDouble() * rect.width(), rect.top() + at[1].toDouble() * rect.height());
    const QColor seen = probe(image, point);
    const bool same = sameColour(seen, *colour, tolerance);
    // One comparison serves both claims: colour needs a match, and notColour needs the lack of
    // one.
    if (same == look.contains("colour")) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "is " << seen.name().toStdString() << " at (" << point.x() << ", "
                                       << point.y() << "), " << (same ? "which it must not be" : "not ")
                                       << (same ? "" : colourName.toStdString());
}

}  // namespace

testing::AssertionResult showsItsLooks(QQuickItem& root, const QImage& image, const QVariantList& looks,
                                       Appearance appearance) {
    for (const QVariant& entry : looks) {
        const QVariantMap look = entry.toMap();
        // The failure text begins with a verb and gets the piece's name appended here, as in
        // "names no piece that is there (the look of bar)".
        if (auto checked = checkLook(root, image, look, appearance); !checked) {
            return checked << " (the look of " << look.value("piece").toString().toStdString() << ")";
        }
    }
    // Also the result for an empty list, which claims nothing.
    return testing::AssertionSuccess();
}

}  // namespace larkspur::ui::test
