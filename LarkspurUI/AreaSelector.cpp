#include "LarkspurUI/AreaSelector.h"

#include "LarkspurUI/WindowPlacement.h"
#include "LarkspurUI/X11Calls.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

#include <unistd.h>

namespace larkspur::ui {
namespace {

using ScreenArea::Point;
using ScreenArea::Rect;

// Qt's global coordinates run down from the top left of the virtual desktop; the
// selector's run up from the bottom left of the primary screen.
struct Space {
    double left = 0;
    double flip = 0;

    static Space now() {
        const QScreen* primary = QGuiApplication::primaryScreen();
        if (primary == nullptr) return {};
        const QRect g = primary->geometry();
        return Space{.left = double(g.x()), .flip = double(g.y() + g.height())};
    }
    Point point(QPointF p) const { return Point{.x = p.x() - left, .y = flip - p.y()}; }
    Rect frame(const QRect& g) const {
        return Rect{.x = g.x() - left, .y = flip - (g.y() + g.height()), .width = double(g.width()), .height = double(g.height())};
    }
};

// Without a compositing manager a translucent window shows black; each overlay then
// carries a picture of its screen taken before it went up.
bool needsBackdrop() { return QGuiApplication::platformName() == QLatin1String("xcb") && !X11Calls::hasCompositor(); }

}  // namespace

AreaSelector::AreaSelector()
    : picking_(AreaPicking::Effects{
          .tearDown = [this] { tearDown(); },
          .later =
              [](std::chrono::milliseconds delay, std::function<void()> task) {
                  QTimer::singleShot(delay, QCoreApplication::instance(), std::move(task));
              },
          .reactivation = [this] { return reactivation(); },
      }) {}

AreaSelector::~AreaSelector() { picking_.cancel(); }

void AreaSelector::pick(const Look& look, Answer answer) {
    const Space space = Space::now();
    std::vector<Rect> frames;
    for (const QScreen* screen : QGuiApplication::screens()) frames.push_back(space.frame(screen->geometry()));
    if (!picking_.start(frames, space.point(QCursor::pos()), std::move(answer))) return;
    previousWindow_ = X11Calls::activeWindow();
    present(look);
}

void AreaSelector::present(const Look& look) {
    const bool backdrop = needsBackdrop();
    const QPoint pointer = QCursor::pos();
    SelectionView* keyView = nullptr;
    for (QScreen* screen : QGuiApplication::screens()) {
        SelectionView* view = makeView(*screen, look, backdrop);
        views_.emplace_back(view);
        if (keyView == nullptr && screen->geometry().contains(pointer)) keyView = view;
    }
    showSelection();
    for (const auto& view : views_) {
        // A window cannot place itself on Wayland; full screen on its screen covers the same.
        if (!windowsPlaceThemselves()) view->showFullScreen();
        else view->show();
    }
    if (keyView != nullptr) keyView->requestActivate();
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    cursorPushed_ = true;
    qApp->installEventFilter(this);
    filtering_ = true;
}

SelectionView* AreaSelector::makeView(QScreen& screen, const Look& look, bool backdrop) {
    auto* view = new SelectionView(backdrop ? screen.grabWindow(0).toImage() : QImage());
    view->setObjectName(QString::fromLatin1(panelName));
    view->setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint);
    view->setScreen(&screen);
    view->setGeometry(screen.geometry());
    view->setLook(look);
    // The views may outlive the selector by a turn of the event loop.
    const QPointer<AreaSelector> self(this);
    const Space space = Space::now();
    view->onDown = [self, space](QPointF p) {
        if (!self) return;
        self->picking_.begin(space.point(p));
        self->showSelection();
    };
    view->onDrag = [self, space](QPointF p) {
        if (!self) return;
        self->picking_.update(space.point(p));
        self->showSelection();
    };
    view->onUp = [self, space](QPointF p) {
        if (self) self->picking_.end(space.point(p));
    };
    view->onCancel = [self] {
        if (self) self->picking_.cancel();
    };
    return view;
}

void AreaSelector::showSelection() {
    const auto& panels = picking_.panels();
    for (size_t i = 0; i < views_.size() && i < panels.size(); ++i) {
        if (!views_[i]) continue;
        views_[i]->setSelection(panels[i].selection);
        views_[i]->setShowsHint(panels[i].showsHint);
    }
}

void AreaSelector::tearDown() {
    if (filtering_) {
        qApp->removeEventFilter(this);
        filtering_ = false;
    }
    if (cursorPushed_) {
        QGuiApplication::restoreOverrideCursor();
        cursorPushed_ = false;
    }
    for (const auto& view : views_) {
        if (!view) continue;
        view->onDown = view->onDrag = view->onUp = nullptr;
        view->onCancel = nullptr;
        view->hide();
        // The view may be inside its own event handler: it goes on the next turn.
        view->deleteLater();
    }
    views_.clear();
}

std::function<void()> AreaSelector::reactivation() const {
    if (!previousWindow_) return nullptr;
    const uint32_t window = *previousWindow_;
    // Our own windows need no bringing back; a window that names no process is another's.
    if (X11Calls::windowProcess(window) == uint32_t(::getpid())) return nullptr;
    return [window] { X11Calls::activate(window); };
}

bool AreaSelector::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        picking_.cancel();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace larkspur::ui
