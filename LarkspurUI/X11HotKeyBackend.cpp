/*
 * Turns shortcuts into X key grabs and X key presses back into ids. install() stores the handler
 * and hooks into Qt's native events; registerKey() grabs a key and records it in grabs_, which
 * nativeEventFilter() searches for each press on the root window. A registration holds all its
 * lock mixes or none.
 */
#include "LarkspurUI/X11HotKeyBackend.h"

#include "LarkspurUI/X11Calls.h"
#include "LarkspurUI/core/KeyboardLayout.h"

#include <QCoreApplication>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>

namespace larkspur::ui {
namespace {

// Caps Lock and Num Lock (Mod2 on every common keymap): a grab is made with each mix of
// them, and they are ignored when a press is matched.
constexpr std::array<uint16_t, 4> lockMixes = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                               XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
// Masks a press's state down to the bits a Grab can hold. Control+Shift with Num Lock on arrives
// as 4 + 1 + 16 = 21 and is matched as 5.
constexpr uint16_t relevant =
    XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_4;

// Control, Option, Shift and Command as X's Control, Mod1 (Alt), Shift and Mod4 (Super).
uint16_t xModifiers(Shortcut::Modifiers modifiers) {
    using M = Shortcut::Modifiers;
    uint16_t mask = 0;
    if (modifiers.contains(M::control)) mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers.contains(M::option)) mask |= XCB_MOD_MASK_1;
    if (modifiers.contains(M::shift)) mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers.contains(M::command)) mask |= XCB_MOD_MASK_4;
    return mask;
}

// Releases the first `mixes` entries of lockMixes, so that a half-made registration can be undone
// as well as a whole one.
void ungrab(xcb_connection_t* c, uint8_t key, uint16_t modifiers, size_t mixes) {
    for (size_t i = 0; i < mixes; ++i) xcb_ungrab_key(c, key, X11Calls::root(), modifiers | lockMixes[i]);
    xcb_flush(c);
}

}  // namespace

X11HotKeyBackend::~X11HotKeyBackend() {
    if (installed_ && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void X11HotKeyBackend::install(std::function<void(uint32_t)> pressed) {
    pressed_ = std::move(pressed);
    // A second install() only replaces the handler; adding the filter again is not needed. Without
    // an application the handler is kept, and a later call can add the filter.
    if (installed_ || QCoreApplication::instance() == nullptr) return;
    QCoreApplication::instance()->installNativeEventFilter(this);
    installed_ = true;
}

bool X11HotKeyBackend::registerKey(uint32_t id, const Shortcut& shortcut) {
    xcb_connection_t* c = X11Calls::connection();
    const auto key = KeyboardLayout::xKeyCode(shortcut.keyCode);
    // X key codes are 8 bits wide; a larger number would be cut to a different key by the cast
    // below.
    if (c == nullptr || !key || *key > 255) return false;
    const Grab grab{.key = uint8_t(*key), .modifiers = xModifiers(shortcut.modifiers)};
    for (size_t i = 0; i < lockMixes.size(); ++i) {
        // The checked form lets xcb_request_check wait for this grab's own result. The
        // asynchronous modes keep keyboard and pointer events flowing while the grab is active.
        const auto cookie = xcb_grab_key_checked(c, 1, X11Calls::root(), grab.modifiers | lockMixes[i], grab.key,
                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        // Another client holding the combination answers with an access error.
        if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
            std::free(error);
            // Mix i failed, so only those before it are held: a refusal at i = 2 releases mixes 0
            // and 1.
            ungrab(c, grab.key, grab.modifiers, i);
            return false;
        }
    }
    grabs_[id] = grab;
    return true;
}

void X11HotKeyBackend::unregisterKey(uint32_t id) {
    const auto found = grabs_.find(id);
    if (found == grabs_.end()) return;
    if (xcb_connection_t* c = X11Calls::connection())
        ungrab(c, found->second.key, found->second.modifiers, lockMixes.size());
    // The entry goes even when the connection is gone, so the id no longer matches.
    grabs_.erase(found);
}

bool X11HotKeyBackend::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by another client; the lower seven hold the type.
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS) return false;
    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    if (press->event != X11Calls::root()) return false;
    for (const auto& [id, grab] : grabs_) {
        if (grab.key != press->detail || grab.modifiers != (press->state & relevant)) continue;
        // A copy: the handler may change the grabs.
        const auto pressed = pressed_;
        if (pressed) pressed(id);
        // Ends the loop at once, because the handler may have erased the entry it stands on, and
        // keeps Qt from handling the press further.
        return true;
    }
    return false;
}

}  // namespace larkspur::ui
