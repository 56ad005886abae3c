/*
 * Converts rectangles between Qt's y-down screen coordinates and the geometry's y-up ones, and
 * feeds the desktop's screens to NotchGeometry::current. Both directions measure y from the same
 * baseline and leave x unshifted, so one undoes the other as long as the primary screen does not
 * change in between.
 */
#include "LarkspurUI/NotchScreens.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace larkspur::ui::NotchScreens {
namespace {

// The line y = 0 of the geometry: the primary screen's bottom edge in Qt's coordinates.
double baseline() {
    QScreen* primary = QGuiApplication::primaryScreen();
    return primary != nullptr ? primary->geometry().y() + primary->geometry().height() : 0;
}

}  // namespace

// On a primary screen 1080 high at y 0, a rectangle at y 0 and 30 high gets y = 1080 - (0 + 30) =
// 1050, the height of its bottom edge.
Frame fromScreen(const QRect& rect) {
    return {.x = double(rect.x()),
            .y = baseline() - (rect.y() + rect.height()),
            .width = double(rect.width()),
            .height = double(rect.height())};
}

QRect toScreen(const Frame& frame) {
    return QRect(int(std::lround(frame.x)), int(std::lround(baseline() - (frame.y + frame.height))),
                 int(std::lround(frame.width)), int(std::lround(frame.height)));
}

std::vector<NotchGeometry::Screen> screens() {
    std::vector<NotchGeometry::Screen> list;
    for (QScreen* screen : QGuiApplication::screens()) list.push_back({.frame = fromScreen(screen->geometry())});
    return list;
}

NotchGeometry current() {
    QScreen* primary = QGuiApplication::primaryScreen();
    std::optional<Frame> main;
    double thickness = 0;
    // Without a primary screen `main` stays empty and the thickness 0.
    if (primary != nullptr) {
        main = fromScreen(primary->geometry());
        thickness = primary->availableGeometry().top() - primary->geometry().top();
    }
    return NotchGeometry::current(screens(), main, thickness);
}

}  // namespace larkspur::ui::NotchScreens
