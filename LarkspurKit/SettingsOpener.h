#pragma once
// The one action that opens the application's settings window, handed to the views that
// offer a way there. Any two openers are equal: replacing one by another changes nothing
// that a view shows.
#include <functional>
#include <utility>

namespace larkspur {

struct SettingsOpener {
    std::function<void()> action;

    void operator()() const { action(); }
    bool operator==(const SettingsOpener&) const { return true; }
};

}  // namespace larkspur
