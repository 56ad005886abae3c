/*
 * Finds the key that types a stored key code's symbol in the current keymap, and the text that key
 * gives. Both public functions go through withKey, which looks up the symbol, loads a keymap,
 * searches it for the key and hands both to a callback. A step that fails ends the call with
 * nullopt. No keymap is kept between calls, so a changed layout shows at the next one.
 */
#include "LarkspurUI/core/KeyboardLayout.h"

#include "LarkspurUI/core/KeySymbols.h"
#include "LarkspurKit/Unicode.h"

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <memory>

namespace larkspur::ui::KeyboardLayout {
namespace {

using Context = std::unique_ptr<xkb_context, decltype(&xkb_context_unref)>;
using Keymap = std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)>;

// The X server's keymap, when one is reachable.
Keymap serverKeymap(xkb_context* context) {
    Keymap none(nullptr, &xkb_keymap_unref);
    if (std::getenv("DISPLAY") == nullptr) return none;
    // xcb_connect returns a connection object even when it fails, so failure is read from the
    // object's error state, and the object is disconnected either way.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> c(xcb_connect(nullptr, nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(c.get()) != 0) return none;
    // The device query and the keymap request below need the XKB extension set up on this same
    // connection first.
    if (!xkb_x11_setup_xkb_extension(c.get(), XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
        return none;
    const int32_t device = xkb_x11_get_core_keyboard_device_id(c.get());
    if (device < 0) return none;
    // Null when the server's keymap cannot be built; currentKeymap then falls back to the default
    // names. The keymap stays usable after the connection closes on return.
    return Keymap(xkb_x11_keymap_new_from_device(context, c.get(), device, XKB_KEYMAP_COMPILE_NO_FLAGS),
                  &xkb_keymap_unref);
}

Keymap currentKeymap(xkb_context* context) {
    if (Keymap keymap = serverKeymap(context)) return keymap;
    return Keymap(xkb_keymap_new_from_names(context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS), &xkb_keymap_unref);
}

struct Search {
    uint32_t symbol;
    xkb_keycode_t found = XKB_KEYCODE_INVALID;
};

// The first key whose first level in the first layout gives `symbol`.
std::optional<xkb_keycode_t> keyOf(xkb_keymap* keymap, uint32_t symbol) {
    Search search{.symbol = symbol};
    xkb_keymap_key_for_each(
        keymap,
        [](xkb_keymap* map, xkb_keycode_t key, void* data) {
            auto* s = static_cast<Search*>(data);
            // xkb offers no way to end the iteration early, so once a key is found the remaining
            // ones are passed over; this keeps the first match.
            if (s->found != XKB_KEYCODE_INVALID) return;
            const xkb_keysym_t* syms = nullptr;
            const int count = xkb_keymap_key_get_syms_by_level(map, key, 0, 0, &syms);
            for (int i = 0; i < count; ++i)
                if (syms[i] == s->symbol) s->found = key;
        },
        &search);
    if (search.found == XKB_KEYCODE_INVALID) return std::nullopt;
    return search.found;
}

// Counts U+0000 to U+001F, U+007F and U+0080 to U+009F as controls, so a key typing only U+001B
// trims to nothing.
bool isBlankOrControl(char32_t c) { return Unicode::isWhiteSpace(c) || c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Only the ends are cut: " a b " gives "a b". Text of blanks alone is emptied by the first loop,
// leaving the second nothing to index.
std::u32string trimmed(std::u32string text) {
    while (!text.empty() && isBlankOrControl(text.back())) text.pop_back();
    size_t first = 0;
    while (first < text.size() && isBlankOrControl(text[first])) ++first;
    return text.substr(first);
}

// Runs `use` with the current keymap and the key typing the stored key code's symbol.
template <typename Use>
auto withKey(uint16_t keyCode, Use use) -> decltype(use(nullptr, 0)) {
    const auto symbol = KeySymbols::symbol(keyCode);
    if (!symbol) return std::nullopt;
    const Context context(xkb_context_new(XKB_CONTEXT_NO_FLAGS), &xkb_context_unref);
    if (!context) return std::nullopt;
    const Keymap keymap = currentKeymap(context.get());
    if (!keymap) return std::nullopt;
    const auto key = keyOf(keymap.get(), *symbol);
    if (!key) return std::nullopt;
    // The keymap is released when withKey returns, so the callback must return values that do not
    // point into it.
    return use(keymap.get(), *key);
}

}  // namespace

std::optional<std::string> character(uint16_t keyCode) {
    return withKey(keyCode, [](xkb_keymap* keymap, xkb_keycode_t key) -> std::optional<std::string> {
        // A new state has no modifier pressed or locked, so a Caps Lock active on the real
        // keyboard does not change the result.
        const std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(keymap), &xkb_state_unref);
        char text[64] = {};
        const int length = xkb_state_key_get_utf8(state.get(), key, text, sizeof text);
        if (length <= 0) return std::nullopt;
        const std::u32string kept = trimmed(Unicode::scalars(std::string_view(text, size_t(length))));
        if (kept.empty()) return std::nullopt;
        return Unicode::utf8(kept);
    });
}

std::optional<uint32_t> xKeyCode(uint16_t keyCode) {
    return withKey(keyCode, [](xkb_keymap*, xkb_keycode_t key) -> std::optional<uint32_t> { return key; });
}

}  // namespace larkspur::ui::KeyboardLayout
