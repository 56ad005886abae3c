#pragma once
// The application ends with its session. An instance whose session bus has gone can no
// longer be reached by a verb, the tray or a window, yet it would keep its timers, its
// watchers and its backup folder's lock beside the instance the next session starts. Qt
// tells nobody when the bus connection is lost, so the connection is looked at every few
// seconds; once it has gone, `lost` runs, once. Main thread only.
#include "Orrery/MainScheduler.h"

#include <functional>

namespace orrery {

class SessionWatch {
public:
    // Seconds between two looks at the connection.
    static constexpr double interval = 2.0;

    // Starts looking; `connected` answers whether the session bus connection still holds.
    SessionWatch(MainScheduler& scheduler, std::function<bool()> connected, std::function<void()> lost);
    ~SessionWatch();
    SessionWatch(const SessionWatch&) = delete;
    SessionWatch& operator=(const SessionWatch&) = delete;

private:
    void look();

    MainScheduler& scheduler_;
    std::function<bool()> connected_;
    std::function<void()> lost_;
    MainScheduler::Handle next_;
};

}  // namespace orrery
