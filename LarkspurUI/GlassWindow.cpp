/*
 * Runs one reusable window through rounds of show and close. show() makes the window once, and
 * install() lays fresh content over a draggable background and ties its implicit height to
 * fitHeight(). A user's close reaches userClose(), which may refuse it, and then takes the same
 * path as a close from code: close() hides, willClose() drops the content and runs the callback.
 * The window outlives its content, so connections made for one content must end with it.
 */
#include "LarkspurUI/GlassWindow.h"

#include "LarkspurUI/WindowPlacement.h"
#include "LarkspurUI/core/WindowFit.h"

#include <QGuiApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>

#include <optional>

namespace larkspur::ui {
namespace {

// Empty background: a press and a move there hand the window to the window manager to
// move. The content lies above it, so its own controls take their presses first.
class MoveArea : public QQuickItem {
public:
    explicit MoveArea(QQuickItem* parent) : QQuickItem(parent) { setAcceptedMouseButtons(Qt::LeftButton); }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        moving_ = false;
        // Accepting the press makes this item the mouse grabber; without that the moves that
        // follow would not reach it.
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // startSystemMove() gives false where the platform cannot do it, so the next move tries
        // again; after a success further moves do not ask twice.
        if (!moving_ && window() != nullptr) moving_ = window()->startSystemMove();
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        moving_ = false;
        event->accept();
    }

private:
    bool moving_ = false;
};

Frame frameOf(const QRect& rect) {
    return {.x = double(rect.x()), .y = double(rect.y()), .width = double(rect.width()), .height = double(rect.height())};
}

}  // namespace

// The window itself: the desktop's Close keys (Ctrl+W) and Escape without Shift, Control,
// Alt or Meta ask to close, as does the window manager's close button. Either way the window
// is only hidden, so that the next show() finds it as the user left it.
class GlassWindow::Escaping : public QQuickWindow {
public:
    bool closesOnEscape = false;
    std::function<void()> userClose;  // a close asked for by the user

protected:
    void closeEvent(QCloseEvent* event) override {
        // Keeps Qt from closing the window itself; userClose() decides whether it is hidden.
        event->ignore();
        userClose();
    }

    void keyPressEvent(QKeyEvent* event) override {
        constexpr Qt::KeyboardModifiers held = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
        const bool escape = closesOnEscape && event->key() == Qt::Key_Escape && !(event->modifiers() & held);
        if (escape || event->matches(QKeySequence::Close)) {
            event->accept();
            userClose();
            return;
        }
        QQuickWindow::keyPressEvent(event);
    }
};

GlassWindow::GlassWindow(bool resizable, bool closesOnEscape) : resizable_(resizable), closesOnEscape_(closesOnEscape) {}

// The content has only a visual parent, which does not own it, so it is deleted here, before the
// window_ member goes. `onClose` is not called.
GlassWindow::~GlassWindow() {
    delete content_.data();
}

QQuickWindow* GlassWindow::window() const { return window_.get(); }

bool GlassWindow::isVisible() const { return window_ && window_->isVisible(); }

void GlassWindow::show(const QString& title, std::function<void()> onClose, std::function<bool()> shouldClose,
                       double width, double height, const Content& content) {
    if (onClose) onClose_ = std::move(onClose);
    // The question stays for later rounds, while willClose() empties `onClose_`, which has to be
    // given again.
    if (shouldClose) ask_ = std::move(shouldClose);
    if (!window_) create(title, width, height);
    window_->setTitle(title);
    if (!hosted_) {
        hosted_ = true;
        install(content);
    }
    window_->show();
    window_->raise();
    window_->requestActivate();
}

void GlassWindow::create(const QString& title, double width, double height) {
    window_ = std::make_unique<Escaping>();
    window_->closesOnEscape = closesOnEscape_;
    window_->userClose = [this] { userClose(); };
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint;
    if (resizable_) flags |= Qt::WindowMaximizeButtonHint;
    window_->setFlags(flags);
    window_->setTitle(title);
    // Rounded up so that a fraction is not cut off: 320.4 becomes 321.
    const QSize size(qCeil(width), qCeil(height));
    setHeld(size);
    window_->resize(size);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window_->setPosition(screen->availableGeometry().center() - QPoint(size.width() / 2, size.height() / 2));
}

void GlassWindow::install(const Content& content) {
    QQuickItem* root = window_->contentItem();
    // Made before the content is parented, so it is the earlier sibling and lies underneath.
    auto* background = new MoveArea(root);
    // Without a builder a bare item is hosted, so the code below has an item to work on.
    std::unique_ptr<QQuickItem> built = content ? content() : std::make_unique<QQuickItem>();
    QQuickItem* item = built.release();
    item->setParentItem(root);
    content_ = item;
    const auto fill = [root, item, background] {
        for (QQuickItem* each : {static_cast<QQuickItem*>(background), item}) {
            each->setWidth(root->width());
            each->setHeight(root->height());
        }
    };
    fill();
    // With `item` as the context these connections end with the content, while the root item stays
    // for the next one.
    connect(root, &QQuickItem::widthChanged, item, fill);
    connect(root, &QQuickItem::heightChanged, item, fill);
    // The background goes with the content.
    connect(item, &QObject::destroyed, background, &QObject::deleteLater);
    connect(item, &QQuickItem::implicitHeightChanged, this, [this, item] { fitHeight(item->implicitHeight()); });
    // The signal tells only of later changes; the height the content was built with needs this
    // call.
    fitHeight(item->implicitHeight());
}

void GlassWindow::close() {
    if (!window_) return;
    window_->hide();
    // A repeated close() finds nothing hosted, so the callback does not run twice.
    if (hosted_) willClose();
}

void GlassWindow::userClose() {
    if (ask_ && !ask_()) return;
    close();
}

void GlassWindow::willClose() {
    // Later: the close may come from a handler inside the content.
    if (QQuickItem* item = content_.data()) {
        // Hidden and detached at once, because deleteLater() waits for the event loop and a new
        // show() may install other content before that.
        item->setVisible(false);
        item->setParentItem(nullptr);
        item->deleteLater();
    }
    content_.clear();
    hosted_ = false;
    // Taken out after the hosting state is reset, so the callback may itself call show() and its
    // new `onClose` is kept.
    const std::function<void()> onClose = std::exchange(onClose_, nullptr);
    if (onClose) onClose();
}

// Equal minimum and maximum sizes stop the user from resizing. Callers set them before resizing,
// so the new size does not meet the old limits.
void GlassWindow::setHeld(const QSize& size) {
    if (resizable_) return;
    window_->setMinimumSize(size);
    window_->setMaximumSize(size);
}

void GlassWindow::fitHeight(double height) {
    if (resizable_ || !window_) return;
    QScreen* screen = window_->screen() != nullptr ? window_->screen() : QGuiApplication::primaryScreen();
    // The rule places the whole window, title bar and borders included.
    const QMargins margins = window_->frameMargins();
    // The rule works on whole frames, the content on the inside: with decorations of 30, a content
    // height of 300 goes in as 330, and a fitted frame of 330 gives a window height of 300. A
    // height of zero or less goes in unchanged.
    const double decorations = margins.top() + margins.bottom();
    std::optional<Frame> visible;
    if (screen != nullptr) visible = WindowFit::flipped(frameOf(screen->availableGeometry()));
    const auto fitted = WindowFit::fitHeight(WindowFit::flipped(frameOf(window_->frameGeometry())),
                                             height > 0 ? height + decorations : height, false, visible);
    if (!fitted) return;
    const Frame frame = WindowFit::flipped(*fitted);
    const QSize size(window_->width(), qRound(frame.height - decorations));
    setHeld(size);
    if (!windowsPlaceThemselves())
        window_->resize(size);
    else
        window_->setGeometry(QRect(QPoint(qRound(frame.x) + margins.left(), qRound(frame.y) + margins.top()), size));
}

}  // namespace larkspur::ui
