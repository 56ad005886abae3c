/*
 * Wraps single X11 requests, each starting from connection(), whose null result off X11 becomes 0,
 * false or none in the callers. Requests with an answer wait for the server's reply, which xcb
 * allocates with malloc and the unique_ptr frees. property32() is the common way to read a
 * window's property, used for the active window and for a window's process.
 */
#include "LarkspurUI/X11Calls.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace larkspur::X11Calls {
namespace {

// The first 32-bit value of a window's property of `type`, when it has one.
std::optional<uint32_t> property32(uint32_t window, std::string_view name, uint32_t type) {
    xcb_connection_t* c = connection();
    // atom() copes with a missing connection itself, so one test below covers all three failures.
    const uint32_t property = atom(name);
    if (c == nullptr || window == 0 || property == 0) return std::nullopt;
    // Offset and length count 32-bit units: 0 and 1 ask for the first four bytes. The first 0
    // keeps the property from being deleted by the read.
    const auto cookie = xcb_get_property(c, 0, window, property, type, 0, 1);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, cookie, nullptr), &std::free);
    // A property that is missing or of another type comes back without a value, so its length is 0
    // and the result is none.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return std::nullopt;
    uint32_t value = 0;
    std::memcpy(&value, xcb_get_property_value(reply.get()), sizeof value);
    return value;
}

}  // namespace

xcb_connection_t* connection() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app == nullptr) return nullptr;
    // Null when Qt runs on another platform plugin than xcb.
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

uint32_t root() {
    xcb_connection_t* c = connection();
    if (c == nullptr) return 0;
    const auto screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    return screens.rem > 0 ? screens.data->root : 0;
}

uint32_t atom(std::string_view name) {
    xcb_connection_t* c = connection();
    if (c == nullptr) return 0;
    // The 0 is only_if_exists: the server makes the atom when the name is new.
    const auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.data());
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(c, cookie, nullptr),
                                                                                &std::free);
    return reply ? reply->atom : 0;
}

bool hasCompositor() {
    xcb_connection_t* c = connection();
    // The selection a compositor owns for screen 0, the same screen root() answers for.
    const uint32_t selection = atom("_NET_WM_CM_S0");
    if (c == nullptr || selection == 0) return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr), &std::free);
    return reply && reply->owner != XCB_NONE;
}

std::optional<uint32_t> activeWindow() {
    const auto window = property32(root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
    // The property may exist and hold no window, which also means that none is active.
    if (!window || *window == XCB_NONE) return std::nullopt;
    return window;
}

std::optional<uint32_t> windowProcess(uint32_t window) { return property32(window, "_NET_WM_PID", XCB_ATOM_CARDINAL); }

void activate(uint32_t window) {
    xcb_connection_t* c = connection();
    const uint32_t type = atom("_NET_ACTIVE_WINDOW");
    if (c == nullptr || type == 0) return;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    // The window to activate goes into the event, while the event itself is sent to the root,
    // where the window manager listens through the substructure masks.
    event.window = window;
    event.type = type;
    event.data.data32[0] = 1;  // the request comes from an application
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    // No reply is awaited here, so without the flush the request could stay in xcb's buffer.
    xcb_flush(c);
}

}  // namespace larkspur::X11Calls
