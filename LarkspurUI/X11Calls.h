#pragma once
// The few X11 requests the kit makes itself, over the xcb connection of the running Qt
// application. Every call is safe off X11 (Wayland, offscreen): it answers none or false
// and does nothing.
#include <cstdint>
#include <optional>
#include <string_view>

struct xcb_connection_t;

namespace larkspur::X11Calls {

// Qt's xcb connection, or none when the application does not run on X11.
xcb_connection_t* connection();

// The root window of the first X screen; 0 off X11.
uint32_t root();

// The atom of `name` (created when missing); 0 off X11 or on failure.
uint32_t atom(std::string_view name);

// Whether a compositing manager runs, so that windows may be translucent.
bool hasCompositor();

// The window the window manager reports as active (the root's _NET_ACTIVE_WINDOW); none
// without a window manager that publishes it.
std::optional<uint32_t> activeWindow();

// The process that owns `window` (its _NET_WM_PID), when the window says.
std::optional<uint32_t> windowProcess(uint32_t window);

// Asks the window manager to activate `window` (the EWMH activation message, sent as an
// application's request).
void activate(uint32_t window);

}  // namespace larkspur::X11Calls
