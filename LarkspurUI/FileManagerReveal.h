#pragma once
// Showing files selected in the file manager: org.freedesktop.FileManager1.ShowItems on
// the session bus, which GNOME Files, Dolphin, Nemo and Caja answer. When no file manager
// answers (none runs, none can be started, no bus), the folder of the first item is
// opened instead.
#include "LarkspurKit/Url.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>

#include <functional>
#include <vector>

namespace larkspur::FileManagerReveal {

// Asks the file manager on `bus` to show `items` and returns at once. The answer comes on
// the calling thread's event loop: an error then calls `openFolder` with the folder that
// holds the first item. Returns the watcher of the call (it deletes itself after its
// finished signal), or nullptr when no call was made: no items, or `bus` is not
// connected, in which case `openFolder` has been called already.
QDBusPendingCallWatcher* reveal(const std::vector<Url>& items, const QDBusConnection& bus,
                                std::function<void(const Url&)> openFolder);

}  // namespace larkspur::FileManagerReveal
