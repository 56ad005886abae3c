/*
 * Builds one window in the constructor and reuses it for each show: show() works out the place
 * from the tray item's frame, sizes the window and its parts, then has PanelMotion present it.
 * Escape, a focus loss and a desktop switch all end in close(). Size changes, from the content or
 * from show(), come back through the window's width and height signals, which lay out the parts,
 * hold the top edge and recut the mask.
 */
#include "LarkspurUI/MenuBarPanel.h"

#include "LarkspurUI/CornerCut.h"
#include "LarkspurUI/DesktopMotion.h"
#include "LarkspurUI/DesktopSwitches.h"
#include "LarkspurUI/HostedPanel.h"
#include "LarkspurUI/InnerStroke.h"
#include "LarkspurUI/Kit.h"
#include "LarkspurUI/OneShot.h"
#include "LarkspurUI/QuickPanel.h"
#include "LarkspurUI/TrayItem.h"
#include "LarkspurUI/WindowPlacement.h"
#include "LarkspurUI/X11Calls.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QSurfaceFormat>
#include <QtQml/qqml.h>

#include <chrono>
#include <cmath>

namespace larkspur::ui {
namespace {

constexpr double cornerRadius = 24;

// The steady clock keeps the focus-loss interval true when the wall clock is changed.
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Frame frameOf(const QRect& rect) {
    return {.x = double(rect.x()), .y = double(rect.y()), .width = double(rect.width()), .height = double(rect.height())};
}

}  // namespace

// The panel's window: Escape without Shift, Control, Alt or Meta runs onEscape.
class MenuBarPanel::Window : public QQuickWindow {
public:
    std::function<void()> onEscape = [] {};

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // The keypad modifier is not in this set, so an Escape that carries it still closes the
        // panel.
        constexpr Qt::KeyboardModifiers held = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
        if (event->key() == Qt::Key_Escape && !(event->modifiers() & held)) {
            event->accept();
            onEscape();
            return;
        }
        QQuickWindow::keyPressEvent(event);
    }
};

MenuBarPanel::MenuBarPanel(TrayItem& item, std::unique_ptr<QQuickItem> content)
    : item_(item),
      window_(std::make_unique<Window>()),
      motion_([this](double seconds, std::function<void()> then) {
          OneShot::after(UndoClock::Seconds(seconds), std::move(then), this);
      }) {
    window_->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // The alpha channel has to be asked for before the native window is created; a later format
    // change would not reach it.
    QSurfaceFormat format = window_->format();
    format.setAlphaBufferSize(8);
    window_->setFormat(format);
    window_->setColor(Qt::transparent);
    window_->onEscape = [this] { escape(); };
    // The compositor is asked about only on xcb; on other platforms the first test already settles
    // it.
    translucent_ = QGuiApplication::platformName() != QLatin1String("xcb") || X11Calls::hasCompositor();

    // The frame holds the content, clipped to the panel's bounds and cut to its rounded
    // outline, under its border.
    auto* frame = new QQuickItem(window_->contentItem());
    frame_ = frame;
    auto* holder = new QQuickItem(frame);
    holder->setClip(true);
    // setParentItem() sets the visual parent only, not the owner, so the destructor deletes the
    // released item. Without content an empty item stands in.
    QQuickItem* hosted = content ? content.release() : new QQuickItem;
    hosted->setParentItem(holder);
    content_ = hosted;
    auto* cut = new CornerCut(frame);
    cut->setRadius(cornerRadius);
    auto* border = new InnerStroke(frame);
    border->setRadius(cornerRadius);
    border->setLineWidth(1);
    if (auto* kit = qobject_cast<Kit*>(qmlAttachedPropertiesObject<Kit>(frame, true))) {
        const auto colour = [border, kit] {
            const QColor stroke = kit->surface()->cardStroke();
            border->setTopColor(stroke);
            border->setBottomColor(stroke);
        };
        colour();
        // The border is the connection's context, so the captured pointer is not used after the
        // border is gone.
        connect(kit, &Kit::appearanceChanged, border, colour);
    }

    parts_ = {frame, holder, cut, border, hosted};
    connect(hosted, &QQuickItem::implicitWidthChanged, this, &MenuBarPanel::fit);
    connect(hosted, &QQuickItem::implicitHeightChanged, this, &MenuBarPanel::fit);
    // A resize in both directions may run this twice; each pass reads the window's current size,
    // so the last one leaves the right result.
    for (auto changed : {&QWindow::widthChanged, &QWindow::heightChanged})
        connect(window_.get(), changed, this, [this] {
            layout();
            keepTop();
            shape();
        });
    connect(window_.get(), &QWindow::activeChanged, this, [this] {
        if (!window_->isActive()) lostFocus();
    });
    panel_ = std::make_shared<QuickPanel>(*window_, *frame);
}

MenuBarPanel::~MenuBarPanel() {
    // The QuickPanel was built on references to the window and the frame, so this hold on it is
    // dropped while both still exist.
    panel_.reset();
    delete content_.data();
}

bool MenuBarPanel::placesItself() { return windowsPlaceThemselves(); }

QQuickWindow& MenuBarPanel::window() const { return *window_; }

QQuickWindow* MenuBarPanel::shownPanel() const { return shown_ ? window_.get() : nullptr; }

bool MenuBarPanel::reduceMotion() const { return DesktopMotion::shared().reduceMotion(); }

// The checks come before any change to the window, so a refused show leaves it as it was.
void MenuBarPanel::show(WindowSharing sharing) {
    if (!placesItself()) return;
    if (!focusLoss_.mayShow(steadySeconds())) return;
    const std::optional<QRect> item = item_.frame();
    if (!item) return;
    // Falls back from the screen under the item's centre to the primary one, then to the first in
    // the list.
    QScreen* screen = QGuiApplication::screenAt(item->center());
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr && !QGuiApplication::screens().isEmpty()) screen = QGuiApplication::screens().first();
    if (screen == nullptr) return;
    const QSizeF size = content_ ? HostedPanel::fittingSize(*content_) : HostedPanel::minimumSize;
    const auto placed =
        MenuPanelRules::place(frameOf(*item), size.width(), size.height(), frameOf(screen->availableGeometry()));
    // Set before setGeometry(), whose size change can run keepTop(); on a panel already shown that
    // would otherwise restore the old top.
    top_ = placed.top;
    // The position is rounded but the size cut to whole pixels, as in fit(), so a width of 300.7
    // gives 300 in both.
    window_->setGeometry(int(std::lround(placed.frame.x)), int(std::lround(placed.frame.y)), int(size.width()),
                         int(size.height()));
    // Called directly, since an unchanged size sends no signal that would run them.
    layout();
    shape();
    sharing_ = sharing;
    // lostFocus(), close() and keepTop() act only while this is true, so it is set before the
    // window is presented.
    shown_ = true;
    motion_.present(panel_, {.makeKey = true,
                             .reduceMotion = reduceMotion(),
                             .scale = 0.96,
                             .anchor = {.x = 0.5, .y = 0},
                             .translucent = translucent_});
    // A second show without a close between them keeps the existing watcher, so close() is not
    // connected twice.
    if (!switches_) {
        switches_ = std::make_unique<DesktopSwitches>();
        connect(switches_.get(), &DesktopSwitches::switched, this, &MenuBarPanel::close);
    }
}

void MenuBarPanel::close() {
    if (!shown_) return;
    // Cleared first: hiding the window takes its focus, and lostFocus() must then return early, or
    // onClose would run twice and the close would count as a focus loss.
    shown_ = false;
    switches_.reset();
    motion_.dismiss(panel_, reduceMotion(), translucent_);
    if (onClose) onClose();
}

void MenuBarPanel::lostFocus() {
    if (!shown_) return;
    // Only this path records the time, so a show() straight after Escape is not held back.
    focusLoss_.closedByFocusLoss(steadySeconds());
    close();
}

// Changes the size alone; the left edge stays where the last show() put it.
void MenuBarPanel::fit() {
    if (!content_) return;
    const QSizeF size = HostedPanel::fittingSize(*content_);
    window_->resize(int(size.width()), int(size.height()));
}

void MenuBarPanel::layout() {
    for (const QPointer<QQuickItem>& each : parts_)
        if (each) each->setSize(window_->size());
}

void MenuBarPanel::keepTop() {
    // Compares whole pixels, so a top of 41.5 is held at 42 without needless moves.
    if (shown_ && window_->y() != int(std::lround(top_))) window_->setY(int(std::lround(top_)));
}

void MenuBarPanel::shape() {
    if (translucent_) return;
    // The X shape extension cuts the window to its rounded outline, with or without a
    // compositor.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(QPointF(0, 0), window_->size()), cornerRadius, cornerRadius);
    // A region holds whole pixels only, so the outline's points are rounded to integers here.
    window_->setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

}  // namespace larkspur::ui
