#pragma once
// A test over a scene whose window is active, so that key presses reach the item with the
// keyboard focus.
#include "QuickScene.h"

#include <gtest/gtest.h>

#include <QTest>

namespace larkspur::test {

class ActiveScene : public testing::Test {
protected:
    explicit ActiveScene(const QByteArray& qml) : scene(qml) {
        scene.window().requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&scene.window()));
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(&scene.window(), key, modifiers); }

    QuickScene scene;
};

}  // namespace larkspur::test
