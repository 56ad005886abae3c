#pragma once
// What the global hot-key registrar asks of the window system: take a key combination for
// the whole desktop under an id, let it go, and tell which id was pressed.
#include "LarkspurKit/Shortcut.h"

#include <cstdint>
#include <functional>

namespace larkspur::ui {

class HotKeyBackend {
public:
    virtual ~HotKeyBackend() = default;

    // Starts delivering presses: `pressed` is called, on the main thread, with the id of
    // every registered combination pressed. Called once.
    virtual void install(std::function<void(uint32_t id)> pressed) = 0;
    // Takes `shortcut` under `id`; false when the system refuses it.
    virtual bool registerKey(uint32_t id, const Shortcut& shortcut) = 0;
    // Lets the combination of `id` go; nothing for an unknown id.
    virtual void unregisterKey(uint32_t id) = 0;
};

// A window system without global hot keys: every combination is refused.
class RefusingHotKeyBackend final : public HotKeyBackend {
public:
    void install(std::function<void(uint32_t)>) override {}
    bool registerKey(uint32_t, const Shortcut&) override { return false; }
    void unregisterKey(uint32_t) override {}
};

}  // namespace larkspur::ui
