/*
 * Keeps the height limit in step with the attached screens and passes the other rules on to
 * TabScrollRules. Each screen event leads to update(), which gathers all available heights again
 * instead of adjusting the old limit.
 */
#include "LarkspurUI/TabScrollScreens.h"

#include "LarkspurUI/core/TabScrollRules.h"

#include <QGuiApplication>
#include <QScreen>

#include <vector>

namespace larkspur::ui {

TabScrollScreens::TabScrollScreens(QObject* parent) : QObject(parent) {
    for (QScreen* screen : QGuiApplication::screens()) watch(screen);
    // A new screen has to be watched as well as counted, or later changes to its geometry would go
    // unnoticed.
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watch(screen);
        update();
    });
    // Queued so that the list of screens is read after the removal has finished, not from within
    // its signal.
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &TabScrollScreens::update, Qt::QueuedConnection);
    update();
}

void TabScrollScreens::watch(QScreen* screen) {
    // Qt drops this connection when the screen is destroyed, so nothing has to undo it.
    connect(screen, &QScreen::availableGeometryChanged, this, &TabScrollScreens::update);
}

void TabScrollScreens::update() {
    std::vector<double> heights;
    for (const QScreen* screen : QGuiApplication::screens()) heights.push_back(screen->availableGeometry().height());
    const double limit = TabScrollRules::maxHeight(heights);
    // Geometry changes that leave the limit as it was do not make QML lay out again.
    if (limit == maxHeight_) return;
    maxHeight_ = limit;
    emit maxHeightChanged();
}

double TabScrollScreens::scrollPadding() const { return TabScrollRules::scrollPadding; }
double TabScrollScreens::fadeHeight() const { return TabScrollRules::fadeHeight; }

double TabScrollScreens::measured(double contentHeight, bool scrolling, double maxHeight) const {
    return TabScrollRules::measured(contentHeight, scrolling, maxHeight);
}

bool TabScrollScreens::scrolls(double measured, double maxHeight) const {
    return TabScrollRules::scrolls(measured, maxHeight);
}

double TabScrollScreens::frameHeight(double measured, double maxHeight) const {
    return TabScrollRules::frameHeight(measured, maxHeight);
}

}  // namespace larkspur::ui
