#pragma once
// The one action that opens the application's settings window, handed to the views that
// offer a way there.
#include <functional>
#include <utility>

namespace larkspur {

struct SettingsOpener {
    std::function<void()> action;

    void operator()() const { action(); }
};

}  // namespace larkspur
