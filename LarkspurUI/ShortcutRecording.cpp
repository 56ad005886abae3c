/*
 * Connects the ShortcutRecorder, which decides what a press means, to Qt's events and to QML.
 * toggle() hands the recorder the focused window; the recorder calls back through watch() and
 * unwatch() to have events observed or left alone. In between, eventFilter() translates key and
 * mouse events for it, and loss of focus is reported with focusLost(). A recorded result leaves
 * through changed() and is not stored here: shortcut_ changes only when the owner calls
 * setShortcut().
 */
#include "LarkspurUI/ShortcutRecording.h"

#include "LarkspurKit/Copy.h"
#include "LarkspurUI/core/ShortcutRecorder.h"
#include "LarkspurUI/GlobalHotKeys.h"
#include "LarkspurUI/core/KeySymbols.h"
#include "LarkspurUI/core/KeyboardLayout.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickWindow>

#include <xkbcommon/xkbcommon.h>

namespace larkspur::ui {
namespace {

// The key symbol of a Qt key, for presses that carry no X key code.
std::optional<uint32_t> symbolOf(int qtKey) {
    if (qtKey >= 0x20 && qtKey <= 0xff) return uint32_t(qtKey);  // Latin-1: the same values
    // Both sets of function keys run without gaps, so the distance carries over: Key_F5 is 4 past
    // Key_F1 and gives XKB_KEY_F1 + 4, which is F5.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F35) return uint32_t(XKB_KEY_F1 + (qtKey - Qt::Key_F1));
    switch (qtKey) {
    case Qt::Key_Escape: return XKB_KEY_Escape;
    case Qt::Key_Backspace: return XKB_KEY_BackSpace;
    case Qt::Key_Delete: return XKB_KEY_Delete;
    case Qt::Key_Return: return XKB_KEY_Return;
    // Qt's Key_Enter is the one on the keypad; the main key is Key_Return.
    case Qt::Key_Enter: return XKB_KEY_KP_Enter;
    case Qt::Key_Tab: return XKB_KEY_Tab;
    case Qt::Key_Home: return XKB_KEY_Home;
    case Qt::Key_End: return XKB_KEY_End;
    case Qt::Key_PageUp: return XKB_KEY_Page_Up;
    case Qt::Key_PageDown: return XKB_KEY_Page_Down;
    case Qt::Key_Left: return XKB_KEY_Left;
    case Qt::Key_Right: return XKB_KEY_Right;
    case Qt::Key_Up: return XKB_KEY_Up;
    case Qt::Key_Down: return XKB_KEY_Down;
    default: break;
    }
    return std::nullopt;
}

QString text(const std::string& words) { return QString::fromStdString(words); }

// The stored key code of a key press: from its X key code on the current keymap, else
// from its Qt key; none for a key the table does not know.
std::optional<uint16_t> keyCodeOf(quint32 nativeScanCode, int qtKey) {
    // A scan code of 0 means the event carries none. Otherwise the table is searched backwards,
    // from each of the 128 stored codes to its X code, and the first match wins. A scan code that
    // matches none still gets a try by its Qt key.
    if (nativeScanCode != 0) {
        for (uint16_t code = 0; code < 128; ++code)
            if (KeyboardLayout::xKeyCode(code) == nativeScanCode) return code;
    }
    const auto symbol = symbolOf(qtKey);
    return symbol ? KeySymbols::keyCode(*symbol) : std::nullopt;
}

// Control, Alt, Shift and Super as Control, Option, Shift and Command, as the hot keys do.
Shortcut::Modifiers modifiersOf(Qt::KeyboardModifiers modifiers) {
    using M = Shortcut::Modifiers;
    // Each line keeps what was gathered so far and adds one modifier. Other Qt flags, such as the
    // keypad's, are dropped.
    M out;
    if (modifiers.testFlag(Qt::ControlModifier)) out = M{out, M::control};
    if (modifiers.testFlag(Qt::AltModifier)) out = M{out, M::option};
    if (modifiers.testFlag(Qt::ShiftModifier)) out = M{out, M::shift};
    if (modifiers.testFlag(Qt::MetaModifier)) out = M{out, M::command};
    return out;
}

QVariant shortcutValue(const std::optional<Shortcut>& shortcut) {
    // A variant holding nullptr reaches QML as null, where an empty QVariant would be undefined.
    if (!shortcut) return QVariant::fromValue(nullptr);
    return QVariantMap{{QStringLiteral("keyCode"), int(shortcut->keyCode)},
                       {QStringLiteral("modifiers"), qint64(shortcut->modifiers.rawValue)}};
}

}  // namespace

ShortcutRecording::ShortcutRecording(QObject* parent)
    : QObject(parent),
      recorder_(std::make_unique<ShortcutRecorder>(
          GlobalHotKeys::shared(),
          ShortcutRecorder::Calls{
              .onChange =
                  [this](std::optional<Shortcut> shortcut) { emit changed(shortcutValue(shortcut)); },
              .beep = [] { QApplication::beep(); },
              .watch =
                  [this](ShortcutRecorder::Window window) {
                      // The recorder knows a window only as a const void pointer. The cast back is
                      // valid because toggle() passes in a QWindow pointer.
                      watch(static_cast<QWindow*>(const_cast<void*>(window)));
                  },
              .unwatch = [this] { unwatch(); },
              .changed =
                  [this] {
                      // Nothing is signalled once destruction has begun, so no QML binding reads
                      // an object that is going away.
                      if (!ending_) emit stateChanged();
                  },
          })) {}

// A field gone while recording would leave the hot keys held off for good.
ShortcutRecording::~ShortcutRecording() {
    ending_ = true;
    // Done here and not left to the members' own destruction: keyWindow_ and watches_ are declared
    // after recorder_ and would be gone first, while unwatch() still uses them.
    recorder_.reset();
}

void ShortcutRecording::setField(QQuickItem* field) {
    if (field == field_) return;
    field_ = field;
    emit fieldChanged();
}

QVariant ShortcutRecording::shortcut() const { return shortcutValue(shortcut_ ? std::optional(*shortcut_) : std::nullopt); }

void ShortcutRecording::setShortcut(const QVariant& shortcut) {
    std::optional<Shortcut> next;
    // Null, undefined or a map without keyCode leaves next empty, which clears the shortcut. A
    // missing modifiers entry reads as 0.
    const QVariantMap fields = shortcut.toMap();
    if (fields.contains(QStringLiteral("keyCode")))
        next = Shortcut{.keyCode = uint16_t(fields.value(QStringLiteral("keyCode")).toUInt()),
                        .modifiers = Shortcut::Modifiers(fields.value(QStringLiteral("modifiers")).toLongLong())};
    // An equal value stops here, so passing the same shortcut back signals nothing. changed() is
    // not emitted from this setter, which keeps the owner's assignment from echoing.
    if (next == (shortcut_ ? std::optional(*shortcut_) : std::nullopt)) return;
    shortcut_ = next ? std::make_unique<Shortcut>(*next) : nullptr;
    emit shortcutChanged();
}

bool ShortcutRecording::allowAny() const { return recorder_->allowAny; }
bool ShortcutRecording::recording() const { return recorder_->recording(); }
bool ShortcutRecording::refused() const { return recorder_->refused(); }

// The flag lives in the recorder alone; there is no second copy to keep in step.
void ShortcutRecording::setAllowAny(bool allowAny) {
    if (allowAny == recorder_->allowAny) return;
    recorder_->allowAny = allowAny;
    emit stateChanged();
}

QString ShortcutRecording::keyText() const {
    return shortcut_ ? text(HotKeys::display(shortcut_->keyCode, shortcut_->modifiers)) : QString();
}
QString ShortcutRecording::recordingText() const { return text(Copy::Shortcuts::recording()); }
QString ShortcutRecording::notSetText() const { return text(Copy::Shortcuts::notSet()); }
QString ShortcutRecording::needsModifierText() const { return text(Copy::Shortcuts::needsModifier()); }
QString ShortcutRecording::clearText() const { return text(Copy::Shortcuts::clear()); }
QString ShortcutRecording::helpText() const { return text(Copy::Shortcuts::help()); }

// The focused window may be null; watch() then follows only the application's state.
void ShortcutRecording::toggle() { recorder_->toggle(QGuiApplication::focusWindow()); }
void ShortcutRecording::stop() { recorder_->stop(); }

void ShortcutRecording::watch(QWindow* keyWindow) {
    keyWindow_ = keyWindow;
    // A filter on the application object sees the events of all its windows, so presses are caught
    // whichever window gets them.
    qApp->installEventFilter(this);
    watches_.append(connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) recorder_->focusLost();
    }));
    if (keyWindow_ != nullptr)
        watches_.append(connect(keyWindow_, &QWindow::activeChanged, this, [this] {
            // activeChanged comes for gaining and losing focus alike, so the state is asked. The
            // QPointer turns null if the window is destroyed.
            if (keyWindow_ != nullptr && !keyWindow_->isActive()) recorder_->focusLost();
        }));
}

void ShortcutRecording::unwatch() {
    qApp->removeEventFilter(this);
    // These connections have this object as context and would otherwise last beyond the recording,
    // reporting lost focus to an idle recorder.
    for (const auto& watch : watches_) disconnect(watch);
    watches_.clear();
    keyWindow_ = nullptr;
}

bool ShortcutRecording::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();  // no shortcut fires while recording; the press follows
        return true;
    }
    // Key and mouse events pass the filter once for their window, which hands them on.
    if (!watched->isWindowType()) return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A key without a stored code is not reported to the recorder, yet the press is still
        // swallowed.
        if (const auto code = keyCodeOf(key->nativeScanCode(), key->key())) recorder_->keyPress(*code, modifiersOf(key->modifiers()));
        return true;
    }
    // Swallowed like the presses, so a window does not get a release whose press it never saw.
    case QEvent::KeyRelease: return true;
    case QEvent::MouseButtonPress: {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton) return false;
        ShortcutRecorder::Frame frame;
        if (field_ != nullptr) {
            // Brought into scene coordinates to match the press position below. A field at (20,
            // 30) sized 100 by 24 covers x 20 to 120 and y 30 to 54, so a press at (50, 40) is
            // inside. Without a field the frame keeps its defaults.
            const QRectF rect = field_->mapRectToScene(field_->boundingRect());
            frame = {.x = rect.x(), .y = rect.y(), .width = rect.width(), .height = rect.height()};
        }
        // The window goes along because scene coordinates mean something only within one window.
        recorder_->leftPress(static_cast<QWindow*>(watched),
                             {.x = press->scenePosition().x(), .y = press->scenePosition().y()}, frame);
        return false;
    }
    default: break;
    }
    return false;
}

}  // namespace larkspur::ui
