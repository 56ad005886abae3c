#pragma once
// User notifications: asking for permission, posting one and reading whether the desktop
// refuses them. Each member may be replaced by any closure of its type.
#include <functional>
#include <string>

namespace orrery {

struct Notifier {
    // Asks for permission to show notifications; reports the grant.
    std::function<bool()> ask;
    // Shows a notification under `id`; reports whether it was handed to the system. A
    // desktop without a notification service answers false.
    std::function<bool(const std::string& id, const std::string& title, const std::string& body)> post;
    // Whether the system refuses notifications.
    std::function<bool()> refused;

    // Posts nothing and is never granted: the value of the application without a display,
    // where no one would see a notification (the windowed one uses DesktopNotifications).
    static Notifier none();
};

}  // namespace orrery
