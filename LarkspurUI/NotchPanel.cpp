/*
 * Shows an item in a frameless window on top that refuses the focus, at a frame the caller gives.
 * Sizes pass inwards from the window's content item to the container's root and on to the hosted
 * item; hover and pointer moves pass outwards to onHover and onMove. The panels share one list,
 * from which show() restacks the visible ones and the focus handler tells notch windows from
 * others.
 */
#include "LarkspurUI/NotchPanel.h"

#include "LarkspurUI/WindowPlacement.h"
#include "LarkspurUI/X11Calls.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QSurfaceFormat>

#include <xcb/xcb.h>

#include <algorithm>
#include <vector>

namespace larkspur::ui {
namespace {

// A passive hover handler over the whole container.
const QByteArray containerQml = R"(
    import QtQuick
    Item {
        signal hover(bool inside)
        signal moved(real x, real y)
        HoverHandler {
            onHoveredChanged: parent.hover(hovered)
            onPointChanged: if (hovered) parent.moved(point.position.x, point.position.y)
        }
    })";

// Every live panel, for stacking by level.
std::vector<NotchPanel*>& livePanels() {
    // Holds plain pointers and owns nothing: the constructor adds a panel and the destructor must
    // take it out.
    static std::vector<NotchPanel*> panels;
    return panels;
}

void joinAllDesktops(QWindow& window) {
    xcb_connection_t* c = X11Calls::connection();
    const uint32_t desktop = X11Calls::atom("_NET_WM_DESKTOP");
    if (c == nullptr || desktop == 0) return;
    // In the window manager hints (EWMH) this desktop number means all desktops.
    const uint32_t all = 0xFFFFFFFF;
    // winId() creates the native window if there is none yet, so the property can be set before
    // the first show.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<uint32_t>(window.winId()), desktop, XCB_ATOM_CARDINAL,
                        32, 1, &all);
    // xcb buffers requests; the flush sends this one now.
    xcb_flush(c);
}

bool isNotchWindow(const QWindow* window) {
    return std::any_of(livePanels().begin(), livePanels().end(),
                       [window](NotchPanel* panel) { return &panel->window() == window; });
}

}  // namespace

NotchContainer::NotchContainer(std::unique_ptr<QQuickItem> content) {
    QQmlComponent component(&engine_);
    component.setData(containerQml, QUrl(QStringLiteral("qrc:/larkspur/NotchContainer.qml")));
    auto* root = qobject_cast<QQuickItem*>(component.create());
    if (root == nullptr) qFatal("the notch container does not load: %s", qPrintable(component.errorString()));
    root_ = root;
    QQuickItem* hosted = content ? content.release() : new QQuickItem;
    // This sets the visual parent only. The hosted item and the root, which create() hands to its
    // caller, are both deleted in the destructor.
    hosted->setParentItem(root);
    content_ = hosted;
    const auto fill = [root, hosted] { hosted->setSize(root->size()); };
    connect(root, &QQuickItem::widthChanged, hosted, fill);
    connect(root, &QQuickItem::heightChanged, hosted, fill);
    // These signals are declared in QML and have no C++ member to point at, hence the string form
    // of connect.
    connect(root, SIGNAL(hover(bool)), this, SLOT(hovered(bool)));
    connect(root, SIGNAL(moved(qreal, qreal)), this, SLOT(moved(qreal, qreal)));
}

NotchContainer::~NotchContainer() {
    delete content_.data();
    delete root_.data();
}

void NotchContainer::hovered(bool inside) {
    // Repeated values are dropped, so onHover hears only real changes.
    if (inside == inside_) return;
    inside_ = inside;
    if (onHover) onHover(inside);
}

void NotchContainer::moved(qreal x, qreal y) {
    // Turns y, which QML counts downwards from the top, into a distance from the bottom: in a root
    // 40 high, y 10 becomes 30.
    if (onMove && root_) onMove(QPointF(x, root_->height() - y));
}

NotchPanel::NotchPanel(std::unique_ptr<QQuickItem> content, int levelOffset, bool joinsAllSpaces)
    : container_(std::move(content)), levelOffset_(levelOffset), joinsAllSpaces_(joinsAllSpaces) {
    window_.setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint | Qt::WindowStaysOnTopHint |
                     Qt::WindowDoesNotAcceptFocus);
    QSurfaceFormat format = window_.format();
    format.setAlphaBufferSize(8);
    window_.setFormat(format);
    window_.setColor(Qt::transparent);
    QQuickItem& item = container_.item();
    item.setParentItem(window_.contentItem());
    const auto fill = [this, &item] { item.setSize(window_.contentItem()->size()); };
    QObject::connect(window_.contentItem(), &QQuickItem::widthChanged, &item, fill);
    QObject::connect(window_.contentItem(), &QQuickItem::heightChanged, &item, fill);
    livePanels().push_back(this);
    // Some platforms activate every window they show. Should this one become the focus
    // window all the same, the focus goes back to where it was.
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, &window_, [this](QWindow* now) {
        if (now == &window_) {
            if (previousFocus_) previousFocus_->requestActivate();
        } else if (now != nullptr && !isNotchWindow(now)) {
            previousFocus_ = now;
        }
    });
    // The signal reports later changes only, so the window focused now is noted here.
    if (QWindow* now = QGuiApplication::focusWindow(); now != nullptr && !isNotchWindow(now)) previousFocus_ = now;
}

NotchPanel::~NotchPanel() {
    auto& panels = livePanels();
    panels.erase(std::remove(panels.begin(), panels.end(), this), panels.end());
    // Takes the item out of the window's tree before either is destroyed; the container deletes
    // it.
    container_.item().setParentItem(nullptr);
}

bool NotchPanel::available() { return windowsPlaceThemselves(); }

void NotchPanel::show(const QRect& frame) {
    if (!available()) return;
    window_.setGeometry(frame);
    // Comes before the window is shown because a window manager reads this property when the
    // window is mapped.
    if (joinsAllSpaces_) joinAllDesktops(window_);
    window_.show();
    std::vector<NotchPanel*> shown;
    // Runs after show(), so this panel is among the visible ones.
    for (NotchPanel* panel : livePanels())
        if (panel->window_.isVisible()) shown.push_back(panel);
    // Raising in ascending order leaves the highest offset on top, and the stable sort keeps equal
    // offsets in order of creation: A 2, B 0, C 2 are raised as B, A, C, so C ends on top.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const NotchPanel* a, const NotchPanel* b) { return a->levelOffset_ < b->levelOffset_; });
    for (NotchPanel* panel : shown) panel->window_.raise();
}

}  // namespace larkspur::ui
