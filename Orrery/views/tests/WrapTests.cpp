// The flow layout as a QML item: its children at their implicit sizes on the lines the rule
// gives, its implicit size, and a new layout when a child's size changes.
#include "ViewScene.h"

#include <QQuickItem>

#include <gtest/gtest.h>

namespace orrery::views::test {
namespace {

const QByteArray boxes = R"(
    Wrap {
        id: wrap
        objectName: "wrap"
        spacing: 8
        Rectangle { objectName: "a"; implicitWidth: 90; implicitHeight: 20 }
        Rectangle { objectName: "b"; implicitWidth: 90; implicitHeight: 30 }
        Repeater { model: 1; delegate: Rectangle { objectName: "c"; implicitWidth: 30; implicitHeight: 10 } }
        Rectangle { objectName: "hidden"; visible: false; implicitWidth: 500; implicitHeight: 500 }
    }
)";

TEST(Wrap, PlacesItsChildrenOnTheRulesLinesAtTheirImplicitSizes) {
    ViewScene scene(boxes, {});
    QQuickItem& wrap = scene.item("wrap");
    // No width given: one line, as wide as the children and their gaps.
    EXPECT_EQ(wrap.implicitWidth(), 90 + 8 + 90 + 8 + 30);
    EXPECT_EQ(wrap.width(), wrap.implicitWidth());
    EXPECT_EQ(wrap.implicitHeight(), 30);
    EXPECT_EQ(scene.item("c").position(), QPointF(196, 0));

    wrap.setWidth(200);
    EXPECT_EQ(wrap.implicitHeight(), 30 + 8 + 10);
    EXPECT_EQ(scene.item("a").position(), QPointF(0, 0));
    EXPECT_EQ(scene.item("b").position(), QPointF(98, 0));
    EXPECT_EQ(scene.item("c").position(), QPointF(0, 38));
    EXPECT_EQ(scene.item("b").size(), QSizeF(90, 30));

    // A child that grows moves the others.
    scene.item("a").setImplicitWidth(150);
    EXPECT_EQ(scene.item("b").position(), QPointF(0, 28));
    EXPECT_EQ(scene.item("a").width(), 150);
    EXPECT_EQ(scene.item("c").position(), QPointF(98, 28)) << "beside b on the second line";
    EXPECT_EQ(wrap.implicitHeight(), 20 + 8 + 30);
    // Shown again, the hidden one takes a line of its own, wider than the width.
    scene.item("hidden").setVisible(true);
    EXPECT_EQ(scene.item("hidden").position(), QPointF(0, 20 + 8 + 30 + 8));
    EXPECT_EQ(wrap.implicitHeight(), 20 + 8 + 30 + 8 + 500);
}

TEST(Wrap, WithNoChildrenItIsNoHigherThanNothing) {
    ViewScene scene("Wrap { objectName: \"wrap\"; width: 200 }", {});
    EXPECT_EQ(scene.item("wrap").implicitHeight(), 0);
    EXPECT_EQ(scene.item("wrap").implicitWidth(), 0);
}

}  // namespace
}  // namespace orrery::views::test
