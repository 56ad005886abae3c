#include "LarkspurUI/CornerCut.h"
#include "LarkspurUI/MenuBarPanel.h"
#include "LarkspurUI/TrayItem.h"
#include "LarkspurUI/X11Calls.h"

#include "X11Harness.h"

#include <QOpenGLContext>
#include <QQmlComponent>
#include <QQmlEngine>

#include <sys/wait.h>
#include <xcb/xcb.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace larkspur::ui {
namespace {

using test::waitUntil;

constexpr double radius = 24;

// A red square as large as the panel, reaching into its corners.
std::unique_ptr<QQuickItem> redSquare(QQmlEngine& engine) {
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nRectangle { implicitWidth: 300; implicitHeight: 160; color: \"#ff0000\" }",
                      QUrl(QStringLiteral("qrc:/test/RedSquare.qml")));
    auto* item = qobject_cast<QQuickItem*>(component.create());
    return std::unique_ptr<QQuickItem>(item != nullptr ? item : new QQuickItem);
}

// The window's own image, as its renderer draws it for the screen; empty when it has no
// alpha channel.
QImage shown(QQuickWindow& window) {
    const QImage image = window.grabWindow();
    return image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32) : QImage();
}

// Where `image`, the cut of a `size` rectangle, goes wrong in its four corners (nothing
// when it is right): pixels farther than `outside` beyond an arc must be clear, those
// farther than `inside` within it opaque red, and with `band` > 0, those whose centres
// lie within `band` of the arc partly clear (an antialiased edge, not a jagged one).
std::string cornerFaults(const QImage& image, QSizeF size, double outside, double inside, double band) {
    std::ostringstream faults;
    if (image.isNull()) return "the window's image has no alpha channel";
    const double w = size.width();
    const double h = size.height();
    int onTheArc = 0;
    for (const QPointF centre : {QPointF(radius, radius), QPointF(w - radius, radius), QPointF(w - radius, h - radius),
                                 QPointF(radius, h - radius)}) {
        const int left = centre.x() < w / 2 ? 0 : int(w - radius);
        const int top = centre.y() < h / 2 ? 0 : int(h - radius);
        for (int y = top; y < top + int(radius); ++y)
            for (int x = left; x < left + int(radius); ++x) {
                const double distance = std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y());
                const QColor pixel = image.pixelColor(x, y);
                if (distance > radius + outside && pixel.alpha() != 0)
                    faults << "(" << x << "," << y << ") outside has alpha " << pixel.alpha() << "; ";
                if (distance < radius - inside && pixel != QColor(255, 0, 0))
                    faults << "(" << x << "," << y << ") inside is " << pixel.name(QColor::HexArgb).toStdString()
                           << "; ";
                if (band > 0 && std::abs(distance - radius) < band) {
                    ++onTheArc;
                    if (pixel.alpha() == 0 || pixel.alpha() == 255)
                        faults << "(" << x << "," << y << ") on the arc has alpha " << pixel.alpha() << "; ";
                }
            }
    }
    if (band > 0 && onTheArc == 0) faults << "no pixel lies on the arcs";
    if (image.pixelColor(int(w / 2), int(h / 2)) != QColor(255, 0, 0)) faults << "the middle is not red";
    return faults.str();
}

// The panel's content cut to its rounded outline in the image the window shows, and the
// cut's own antialiased edge (in a window of its own, with no border drawn over it), which
// a half opacity does not weaken.
std::string roundedClipFaults() {
    QQmlEngine engine;
    TrayItem item;
    MenuBarPanel panel(item, redSquare(engine));
    item.activate({600, 10});
    panel.show();
    if (!waitUntil([&] { return panel.window().isExposed() && panel.frame().scale() == 1; }))
        return "the panel did not come up";
    std::string faults = cornerFaults(shown(panel.window()), panel.window().size(), 1.5, 1.5, 0);
    panel.close();

    QQuickWindow window;
    QSurfaceFormat format = window.format();
    format.setAlphaBufferSize(8);
    window.setFormat(format);
    window.setColor(Qt::transparent);
    window.resize(300, 160);
    std::unique_ptr<QQuickItem> square = redSquare(engine);
    square->setParentItem(window.contentItem());
    square->setSize(window.size());
    CornerCut cut(window.contentItem());
    cut.setSize(window.size());
    cut.setRadius(radius);
    cut.setOpacity(0.5);  // as in a fading panel: the corners must still come out clear
    window.show();
    if (!waitUntil([&] { return window.isExposed(); })) return faults + "the cut's window did not come up";
    return faults + cornerFaults(shown(window), window.size(), 1, 1, 0.25);
}

class MenuBarPanelX11 : public test::X11Test {
protected:
    std::unique_ptr<QQuickItem> content() {
        auto item = std::make_unique<QQuickItem>();
        item->setImplicitWidth(300);
        item->setImplicitHeight(160);
        return item;
    }

    TrayItem item_;
};

TEST_F(MenuBarPanelX11, WithoutACompositorTheWindowIsCutToItsRoundedOutline) {
    if (X11Calls::hasCompositor()) GTEST_SKIP() << "a compositing manager runs";
    MenuBarPanel panel(item_, content());
    EXPECT_FALSE(panel.translucent());
    item_.activate({600, 10});
    panel.show();
    ASSERT_TRUE(waitUntil([&] { return panel.window().isExposed(); }));
    const QRegion mask = panel.window().mask();
    EXPECT_FALSE(mask.contains(QPoint(1, 1)));
    EXPECT_FALSE(mask.contains(QPoint(298, 158)));
    EXPECT_TRUE(mask.contains(QPoint(150, 1)));
    EXPECT_TRUE(mask.contains(QPoint(150, 80)));
    // Without translucency nothing fades: the content is fully there at once.
    EXPECT_EQ(panel.frame().opacity(), 1);
    panel.close();
    EXPECT_FALSE(panel.window().isVisible());
}

// The software renderer, which this program runs.
TEST_F(MenuBarPanelX11, TheContentIsClippedToTheRoundedOutline) { EXPECT_EQ(roundedClipFaults(), ""); }

// OpenGL (Mesa's, here): in a fresh run of this program, since Qt Quick picks its renderer
// once in a process. Only the child touches OpenGL: Mesa's driver leaks a little when the
// display closes and unloads it, and the leak check, unable to name an unloaded library,
// would report it in this process.
TEST_F(MenuBarPanelX11, TheContentIsClippedToTheRoundedOutlineUnderOpenGL) {
    constexpr int noOpenGL = 3;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    int status = -1;
    EXPECT_EXIT(
        {
            if (QOpenGLContext context; !context.create()) std::_Exit(noOpenGL);
            qunsetenv("QT_QUICK_BACKEND");
            qputenv("QSG_RHI_BACKEND", "opengl");
            const bool openGL = [] {
                QQuickWindow probe;
                return probe.rendererInterface()->graphicsApi() == QSGRendererInterface::OpenGL;
            }();
            const std::string faults = openGL ? roundedClipFaults() : "the window does not draw with OpenGL";
            std::fputs(faults.c_str(), stderr);
            // Ended without the exit handlers: among them the leak check stops every thread of
            // the child, the OpenGL driver's too, and its tracer has crashed doing so.
            std::fflush(stderr);
            std::_Exit(faults.empty() ? 0 : 1);
        },
        [&status](int exit) {
            status = exit;
            return WIFEXITED(exit) && (WEXITSTATUS(exit) == 0 || WEXITSTATUS(exit) == noOpenGL);
        },
        "");
    if (WIFEXITED(status) && WEXITSTATUS(status) == noOpenGL) GTEST_SKIP() << "the X server offers no OpenGL";
}

TEST_F(MenuBarPanelX11, SwitchingToAnotherDesktopClosesIt) {
    MenuBarPanel panel(item_, content());
    int closes = 0;
    panel.onClose = [&] { ++closes; };
    item_.activate({600, 10});
    panel.show();
    ASSERT_TRUE(panel.isShown());
    // What a window manager does when the user switches desktops.
    xcb_connection_t* c = X11Calls::connection();
    const uint32_t desktop = 1;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, X11Calls::root(), X11Calls::atom("_NET_CURRENT_DESKTOP"),
                        XCB_ATOM_CARDINAL, 32, 1, &desktop);
    xcb_flush(c);
    EXPECT_TRUE(waitUntil([&] { return !panel.isShown(); }));
    EXPECT_EQ(closes, 1);
}

}  // namespace
}  // namespace larkspur::ui
