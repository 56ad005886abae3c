/*
 * Opens real windows and checks how they host content, close, take Escape and follow their
 * content's height. Builder supplies the content as a callback that the window runs when it needs
 * a new item, and its count tells a rebuild from a reuse. Closing drops the content but keeps the
 * window with its place and size, so a later show builds again inside the same frame. The last
 * test needs no window and checks only how a panel's size is worked out.
 */
#include "LarkspurUI/GlassWindow.h"
#include "LarkspurUI/HostedPanel.h"
#include "LarkspurUI/KitImports.h"
#include "TestApplication.h"
#include "testing/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScreen>

namespace larkspur::ui {
namespace {

using larkspur::test::processEventsUntil;

// Builds content from QML text and counts the builds.
class Builder {
public:
    // The imports are added before any content is built, since QML that imports Larkspur.UI would
    // otherwise fail to load.
    explicit Builder(QByteArray qml) : qml_(std::move(qml)) { addKitImports(engine_); }

    // The callback captures this, and the items it makes depend on engine_, so a Builder has to
    // outlive the window it feeds. The tests declare it before the GlassWindow, which is therefore
    // destroyed first.
    GlassWindow::Content content() {
        return [this] {
            ++builds;
            QQmlComponent component(&engine_);
            component.setData(qml_, QUrl(QStringLiteral("qrc:/test/Content.qml")));
            auto* item = qobject_cast<QQuickItem*>(component.create());
            if (item == nullptr) ADD_FAILURE() << component.errorString().toStdString();
            // The caller owns the new item, which outlives the local component. If the QML fails,
            // the test is marked as failed and an empty item is returned, so the window still gets
            // something to host.
            return std::unique_ptr<QQuickItem>(item != nullptr ? item : new QQuickItem);
        };
    }

    int builds = 0;

private:
    // Members are initialised in the order of declaration, and a QQmlEngine needs an application
    // object, so this one has to stay above engine_.
    QApplication& application_ = larkspur::test::testApplication();
    QByteArray qml_;
    QQmlEngine engine_;
};

const QByteArray plain = R"(
    import QtQuick
    Item { implicitHeight: 300 })";

// Sends the events straight to the window, which lets a test set the native modifiers as well. The
// release follows even if the press closed the window, so the window object must survive its own
// closing.
void pressEscape(QQuickWindow& window, Qt::KeyboardModifiers modifiers, quint32 nativeModifiers = 0) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, modifiers, 9, 0xff1b, nativeModifiers);
    QCoreApplication::sendEvent(&window, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, modifiers, 9, 0xff1b, nativeModifiers);
    QCoreApplication::sendEvent(&window, &release);
}

TEST(GlassWindow, ASecondShowOnlyRetitlesAndACloseRunsOnCloseOnce) {
    Builder builder(plain);
    GlassWindow glass(false, true);
    EXPECT_EQ(glass.window(), nullptr);
    EXPECT_FALSE(glass.isVisible());
    int closed = 0;
    glass.show("Settings", [&] { ++closed; }, {}, 640, 300, builder.content());
    ASSERT_TRUE(glass.isVisible());
    QPointer<QQuickItem> first = glass.content();
    // The window is already showing, so the new size, the builder and the empty onClose are all
    // ignored. The first onClose is still the one that counts the close below.
    glass.show("History", {}, {}, 500, 500, builder.content());
    EXPECT_EQ(builder.builds, 1);
    EXPECT_EQ(glass.content(), first);
    EXPECT_EQ(glass.window()->title(), "History");

    // Placed where the user put it; the next show finds it there, at its own size.
    glass.window()->setPosition(40, 50);
    glass.close();
    EXPECT_FALSE(glass.isVisible());
    EXPECT_FALSE(glass.hosted());
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(processEventsUntil([&] {
        // Deferred deletes are not delivered by plain event processing when no event loop is
        // running, so they are flushed by hand until the pointer goes null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return first.isNull();
    }));

    glass.show("Settings", {}, {}, 200, 200, builder.content());
    EXPECT_EQ(builder.builds, 2);
    EXPECT_TRUE(glass.hosted());
    EXPECT_NE(glass.content(), nullptr);
    EXPECT_EQ(glass.window()->position(), QPoint(40, 50));
    // The 200 x 200 of this show is ignored, because the window keeps the size it had when it was
    // closed.
    EXPECT_EQ(glass.window()->size(), QSize(640, 300));
    // The onClose of the first show was taken by the first close.
    glass.close();
    EXPECT_EQ(closed, 1);
}

TEST(GlassWindow, ARefusingGateKeepsTheWindowUntilCodeClosesIt) {
    Builder builder(plain);
    GlassWindow glass(false, true);
    int asked = 0;
    int closed = 0;
    // The comma counts the question and then returns the refusal. Escape and the close button both
    // go through this gate, while glass.close() skips it.
    glass.show("Settings", [&] { ++closed; }, [&] { return ++asked, false; }, 640, 300, builder.content());

    pressEscape(*glass.window(), Qt::NoModifier);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(glass.isVisible());
    // The window manager's close button.
    glass.window()->close();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(glass.isVisible());
    EXPECT_TRUE(glass.hosted());

    glass.close();
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(glass.isVisible());
    EXPECT_EQ(closed, 1);

    // A later gate replaces it; one that agrees lets the close button close.
    glass.show("Settings", {}, [&] { return ++asked, true; }, 640, 300, builder.content());
    glass.window()->close();
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(glass.isVisible());
    EXPECT_FALSE(glass.hosted());
}

// The test has to be for the four modifiers by name. Requiring no modifier at all would reject the
// keypad row, and looking at the native bits would reject Caps Lock, which Qt leaves out of its
// own modifiers.
TEST(GlassWindow, EscapeClosesOnlyWithoutShiftControlAltOrMeta) {
    Builder builder(plain);
    const struct {
        const char* what;
        Qt::KeyboardModifiers modifiers;
        quint32 nativeModifiers;
        bool closes;
    } cases[] = {
        {"plain", Qt::NoModifier, 0, true},
        {"Caps Lock on", Qt::NoModifier, 0x2 /* the X lock mask */, true},
        {"keypad Escape", Qt::KeypadModifier, 0, true},
        {"Control", Qt::ControlModifier, 0x4, false},
        {"Shift", Qt::ShiftModifier, 0x1, false},
        {"Alt", Qt::AltModifier, 0x8, false},
        {"Meta", Qt::MetaModifier, 0x40, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new window, as a case that closes would leave nothing open for the
        // next.
        GlassWindow glass(false, true);
        glass.show("History", {}, {}, 400, 300, builder.content());
        pressEscape(*glass.window(), c.modifiers, c.nativeModifiers);
        EXPECT_EQ(glass.isVisible(), !c.closes);
    }
}

TEST(GlassWindow, WithoutCloseOnEscapeTheKeyReachesTheContent) {
    Builder builder(R"(
        import QtQuick
        Item {
            implicitHeight: 300
            property int escapes: 0
            focus: true
            Keys.onEscapePressed: escapes++
        })");
    GlassWindow glass(false, false);
    glass.show("Settings", {}, {}, 640, 300, builder.content());
    glass.content()->forceActiveFocus();
    pressEscape(*glass.window(), Qt::NoModifier);
    EXPECT_TRUE(glass.isVisible());
    EXPECT_EQ(glass.content()->property("escapes").toInt(), 1);
}

// The added bar spans y 310 to 390, wholly below the first height of 300, so it can be seen only
// once the window has really grown.
const QByteArray growing = R"(
    import QtQuick
    import Larkspur.UI
    Item {
        id: root
        property bool grown: false
        implicitHeight: grown ? 400 : 300
        Kit.appearance: Kit.Dark
        Backdrop { anchors.fill: parent }
        Rectangle {
            objectName: "added"
            visible: root.grown
            x: 40; y: 310; width: parent.width - 80; height: 80
            radius: 14
            color: "#5bf0b4"
        }
    })";

TEST(GlassWindow, FollowsItsContentHeightKeepingItsTopEdge) {
    Builder builder(growing);
    GlassWindow glass(false, false);
    glass.show("Settings", {}, {}, 640, 300, builder.content());
    QQuickWindow& window = *glass.window();
    // The frame is measured only once the window is exposed, as its position and borders may not
    // be settled earlier.
    ASSERT_TRUE(processEventsUntil([&] { return window.isExposed(); }));
    const QRect before = window.frameGeometry();
    const QRect available = window.screen()->availableGeometry();
    ASSERT_GE(available.height(), 500) << "the test screen is too small";

    glass.content()->setProperty("grown", true);
    // Both heights are awaited, since the window and the item in it need not change in the same
    // pass.
    EXPECT_TRUE(processEventsUntil([&] { return window.height() == 400 && glass.content()->height() == 400; }));
    EXPECT_EQ(window.frameGeometry().top(), before.top());
    EXPECT_EQ(window.width(), 640);
    EXPECT_EQ(glass.content()->height(), 400);

    const QImage image = test::grab(window);
    test::save(image, "glass-window", "fitted");
    EXPECT_TRUE(test::notBlank(image));
    // The image is in device pixels: at a ratio of 2 it would be 800 high for a window of 400.
    EXPECT_EQ(image.height() / image.devicePixelRatio(), 400);
    // (320, 350) is the middle of the bar: 40 + 560 / 2 across and 310 + 80 / 2 down.
    EXPECT_TRUE(test::sameColour(test::probe(image, QPointF(320, 350)), QColor("#5bf0b4")));

    // A report of no height changes nothing; content taller than the screen is cut to it.
    glass.fitHeight(0);
    EXPECT_EQ(window.height(), 400);
    glass.fitHeight(available.height() + 500);
    // The cut applies to the whole frame, so the content gets what the title bar and borders
    // leave. A frame this tall fits the area only from its very top, so here the top edge may have
    // to move.
    EXPECT_EQ(window.frameGeometry().height(), available.height());
    EXPECT_TRUE(available.contains(window.frameGeometry()));
}

TEST(GlassWindow, AResizableWindowKeepsItsHeight) {
    Builder builder(growing);
    GlassWindow glass(true, true);
    glass.show("History", {}, {}, 520, 560, builder.content());
    glass.content()->setProperty("grown", true);
    // Gives a height change in the content the chance to reach the window before the direct call
    // tries the same.
    QCoreApplication::processEvents();
    glass.fitHeight(900);
    EXPECT_EQ(glass.window()->height(), 560);
}

TEST(HostedPanel, FitsTheImplicitSizeRoundedUpAndNeverBelowTheMinimum) {
    larkspur::test::testApplication();
    const struct {
        double width, height;
        QSizeF expected;
    } cases[] = {
        {0, 0, {100, 60}},
        {120.2, 80.5, {121, 81}},
        {40, 200, {100, 200}},
        {300, 10, {300, 60}},
    };
    for (const auto& c : cases) {
        QQuickItem content;
        content.setProperty("implicitWidth", c.width);
        content.setProperty("implicitHeight", c.height);
        EXPECT_EQ(HostedPanel::fittingSize(content), c.expected) << c.width << " x " << c.height;
        // The fallback ignores the content and is 100 x 60 even for the row that measures 40 x
        // 200.
        EXPECT_EQ(HostedPanel::fallbackSize(content), QSizeF(100, 60));
    }
}

}  // namespace
}  // namespace larkspur::ui
