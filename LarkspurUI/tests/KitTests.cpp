/*
 * Checks how the attached Kit properties pass from an item to its descendants. A value set on an
 * item reaches the items below it, a value on the window serves those with no nearer one, and
 * built-in defaults come last. Each test builds the same three-level tree, sets values on the
 * child or the window, and watches the grandchild through its values and change signals.
 */
#include "LarkspurUI/Kit.h"

#include "QuickScene.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QtQml/qqml.h>

namespace larkspur::ui {
namespace {

// Passing true creates the attached object on first use, so items whose QML never mentions Kit
// have one too.
Kit& kitOf(QObject& object) { return *qobject_cast<Kit*>(qmlAttachedPropertiesObject<Kit>(&object, true)); }

const QByteArray tree = R"(
    import QtQuick
    import Larkspur.UI
    Item {
        width: 10; height: 10
        Item { objectName: "child"; Item { objectName: "grandchild" } }
    })";

TEST(Kit, AnAccentOfTheSameNameInOtherColoursIsNoChange) {
    larkspur::test::QuickScene scene(tree);
    Kit& child = kitOf(scene.item("child"));
    Kit& grandchild = kitOf(scene.item("grandchild"));
    child.setAccent(AccentValue(Accent(AccentPair::amber)));
    QSignalSpy accentChanged(&grandchild, &Kit::accentChanged);

    // The copy keeps the name amber and differs in one colour. Accents are compared by name, so
    // the grandchild hears nothing.
    AccentPair repainted = AccentPair::amber;
    repainted.light.top = 0x000001;
    child.setAccent(AccentValue(Accent(repainted)));
    EXPECT_EQ(accentChanged.count(), 0);

    child.setAccent(AccentValue(Accent(AccentPair::coral)));
    EXPECT_EQ(accentChanged.count(), 1);
    EXPECT_EQ(grandchild.accent().name(), "coral");
    // With the child's accent gone and none on the window, the grandchild falls back to the
    // default mint, which counts as the second change.
    child.resetAccent();
    EXPECT_EQ(accentChanged.count(), 2);
    EXPECT_EQ(grandchild.accent().name(), "mint");
}

TEST(Kit, TheWindowsValueServesItemsThatSetNone) {
    larkspur::test::QuickScene scene(tree);
    Kit& grandchild = kitOf(scene.item("grandchild"));
    QSignalSpy offscreenChanged(&grandchild, &Kit::offscreenChanged);
    // The grandchild's Kit already exists here, so the window's values must reach it as a change
    // and not just at creation.
    Kit& window = kitOf(scene.window());
    window.setOffscreen(true);
    window.setAccent(AccentValue(Accent(AccentPair::azure)));
    EXPECT_TRUE(grandchild.offscreen());
    EXPECT_EQ(offscreenChanged.count(), 1);
    EXPECT_EQ(grandchild.accent().name(), "azure");

    // An item on the way up still comes first.
    kitOf(scene.item("child")).setAccent(AccentValue(Accent(AccentPair::peony)));
    EXPECT_EQ(grandchild.accent().name(), "peony");

    // Moved out of the window, the item has only the defaults.
    scene.item("grandchild").setParentItem(nullptr);
    EXPECT_FALSE(grandchild.offscreen());
    EXPECT_EQ(grandchild.accent().name(), "mint");
}

TEST(Kit, AccentColoursFollowTheItemsAppearance) {
    larkspur::test::QuickScene scene(tree);
    Kit& child = kitOf(scene.item("child"));
    Kit& grandchild = kitOf(scene.item("grandchild"));
    // No accent is set, so the expected colours are those of the default mint, and each of the two
    // appearance changes gives one signal.
    QSignalSpy colours(&grandchild, &Kit::accentColorsChanged);
    child.setAppearance(Kit::Dark);
    EXPECT_EQ(grandchild.accentTop(), QColor(0x5B, 0xF0, 0xB4));
    EXPECT_EQ(grandchild.accentBottom(), QColor(0x12, 0xB0, 0x7A));
    child.setAppearance(Kit::Light);
    EXPECT_EQ(grandchild.accentInk(), QColor(0x08, 0x6A, 0x47));
    EXPECT_EQ(colours.count(), 2);
}

}  // namespace
}  // namespace larkspur::ui
