/*
 * Turns model, window and needed-height changes into queued runs of fit(), which gathers the
 * window's facts, lets WindowFitting::frame decide and applies the answer. fit() also puts the
 * window under observe(), whose signals and event filter lead to resized() and closed(). The two
 * directions meet in asks_ and expected_: fit() notes the content height it requests, and
 * resized() uses both to tell an answer from a resize by hand. The verdict is kept in the model,
 * where the next fit() reads it back as userSized.
 */
#include "Orrery/views/WindowFitter.h"

#include "LarkspurUI/WindowPlacement.h"
#include "Orrery/model/Concerns.h"
#include "Orrery/model/ModelRules.h"
#include "Orrery/model/Operations.h"
#include "Orrery/model/WindowAids.h"
#include "Orrery/views/core/WindowFitting.h"

#include <QScreen>

#include <cmath>

namespace orrery::views {
namespace {

WindowFitting::Box boxOf(const QRect& rect) {
    return {.x = double(rect.x()), .y = double(rect.y()), .width = double(rect.width()), .height = double(rect.height())};
}

}  // namespace

WindowFitter::WindowFitter(QQuickItem* parent) : QQuickItem(parent) {
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
}

WindowFitter::~WindowFitter() {
    // The window may outlive this item or be gone already; the QPointer is null in the second
    // case.
    if (window_) window_->removeEventFilter(this);
}

QObject* WindowFitter::model() const { return model_.object(); }

const hub::Concerns* WindowFitter::concerns() const { return model_.concerns(); }

void WindowFitter::setModel(QObject* model) {
    if (!model_.bind(model)) return;
    busy_.follow(
        model_.concerns(),
        [](const hub::Concerns& concerns) { return concerns.rules.activity() != Activity::idle; }, [this] { schedule(); });
    emit modelChanged();
    schedule();
}

void WindowFitter::setNeeded(const QVariant& needed) {
    if (needed == needed_) return;
    needed_ = needed;
    emit neededChanged();
    schedule();
}

void WindowFitter::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange) schedule();
}

void WindowFitter::schedule() {
    // Queued, so fit() reads the state as it stands when it runs: after several changes in one
    // turn, each queued run sees the latest values.
    QMetaObject::invokeMethod(this, &WindowFitter::fit, Qt::QueuedConnection);
}

bool WindowFitter::fullOrMaximised(const QWindow& window) {
    return (window.windowStates() & (Qt::WindowFullScreen | Qt::WindowMaximized)) != 0;
}

void WindowFitter::fit() {
    QQuickWindow* shown = window();
    const hub::Concerns* hub = concerns();
    if (shown == nullptr || hub == nullptr) return;
    bool numeric = false;
    const double needed = needed_.toDouble(&numeric);
    if (!needed_.isValid() || !numeric) return;
    if (fullOrMaximised(*shown)) return;
    // Comes after the checks above, so the height first taken as expected is not that of a full
    // screen or maximised window.
    observe(shown);

    const QRect frame = shown->frameGeometry();
    QScreen* screen = shown->screen();
    WindowFitting::Facts facts{
        .frame = boxOf(frame),
        .content = double(shown->height()),
        .needed = needed,
        .growOnly = busy_.get() && *busy_.get(),
        .userSized = hub->operations.windowUserSized(),
        .limit = hub->aids.windows->limit(shown),
    };
    if (screen != nullptr) facts.area = boxOf(screen->availableGeometry());
    const auto fitted = WindowFitting::frame(facts);
    if (!fitted) return;

    const QMargins margins = shown->frameMargins();
    // The fitted height is that of the whole frame, while resize() and setGeometry() take the
    // content's. With a frame of 640 around a content of 600, a fitted 740.4 rounds to 740 and
    // gives 740 - 40 = 700.
    const int height = int(std::lround(fitted->height)) - (frame.height() - shown->height());
    // Noted in content height, the measure resized() compares with.
    asks_.ask(shown->height(), height);
    if (!larkspur::ui::windowsPlaceThemselves()) {
        shown->resize(shown->width(), height);
        return;
    }
    // setGeometry() places the content, not the frame, so the left and top margins are added: a
    // frame fitted to x 100 with a left margin of 8 puts the content at 108.
    shown->setGeometry(QRect(QPoint(int(std::lround(fitted->x)) + margins.left(),
                                    int(std::lround(fitted->y)) + margins.top()),
                             QSize(shown->width(), height)));
}

void WindowFitter::observe(QWindow* window) {
    // fit() comes here on each run; returning early for the same window keeps its open asks and
    // expected height.
    if (window == window_) return;
    if (window_) {
        window_->removeEventFilter(this);
        disconnect(window_, nullptr, this, nullptr);
    }
    window_ = window;
    expected_ = window->height();
    asks_.clear();
    window->installEventFilter(this);
    connect(window, &QWindow::heightChanged, this, [this] {
        // One turn later: a window manager may tell of the new size before the new state.
        QMetaObject::invokeMethod(this, &WindowFitter::resized, Qt::QueuedConnection);
    });
    connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible) closed();
    });
}

void WindowFitter::resized() {
    const hub::Concerns* hub = concerns();
    // Heights met in these states are not recorded either, so expected_ still holds the last
    // ordinary height when the window comes back from them.
    if (!window_ || hub == nullptr || !window_->isVisible() || !window_->isExposed() || fullOrMaximised(*window_)) return;
    const int height = window_->height();
    // Several height changes in one turn queue several calls; the first records the height and the
    // rest end here.
    if (expected_ && *expected_ == height) return;
    expected_ = height;
    if (asks_.answeredBy(height)) return;
    // Once the user has chosen a height, asks made before it no longer explain later ones.
    asks_.clear();
    hub->operations.setWindowUserSized(true);
}

void WindowFitter::closed() {
    if (const hub::Concerns* hub = concerns()) hub->operations.setWindowUserSized(false);
}

bool WindowFitter::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees the close before the window does, and passes it on unconsumed.
    if (watched == window_ && event->type() == QEvent::Close) closed();
    return QQuickItem::eventFilter(watched, event);
}

}  // namespace orrery::views
