#pragma once
// Named keyboard shortcuts that work system-wide. The registrar holds the wanted shortcuts
// by name, registers them through its backend, turns each press into one call of the
// handler with the shortcut's name, reports the names the system refused, and can be held
// off (every shortcut let go) for named reasons, as a shortcut field does while it records
// ("recording"). Main thread only; an application has one (GlobalHotKeys::shared()).
#include "LarkspurUI/core/HotKeyBackend.h"
#include "LarkspurKit/Shortcut.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace larkspur::ui {

class HotKeys {
public:
    using Handler = std::function<void(const std::string& name)>;
    using Refusals = std::set<std::string>;

    explicit HotKeys(std::unique_ptr<HotKeyBackend> backend);
    HotKeys(const HotKeys&) = delete;
    HotKeys& operator=(const HotKeys&) = delete;

    // Replaces the bindings and the handler, then applies them; returns the refused names.
    Refusals set(std::map<std::string, Shortcut> bindings, Handler handler);
    // Lets every shortcut go and, unless held, registers the bindings again in name order
    // under ids from 1 (a refused binding uses its id up); tells `onRefused` once when
    // anything was refused. Returns the refused names.
    Refusals apply();
    // Holds the shortcuts off for `reason` (on) or stops doing so (off); re-applies only
    // when the first reason comes or the last one goes.
    void hold(const std::string& reason, bool on);

    bool isSuspended() const { return !holds_.empty(); }
    size_t registeredCount() const { return names_.size(); }
    // Calls the handler with the name registered under `id`; nothing for an unknown id.
    void fire(uint32_t id) const;

    // Told the names of a pass that the system refused; set it before the pass.
    std::function<void(const Refusals&)> onRefused;

    // Whether an application should switch its hot keys on: always without the gate;
    // with it, unless switched off or started with "--no-hotkeys".
    static bool isEnabled(const std::vector<std::string>& arguments, bool gate, bool off);
    // The shortcut as shown to the user, with the character the key types on the current
    // layout ("⇧⌘A").
    static std::string display(uint16_t keyCode, Shortcut::Modifiers modifiers);

private:
    std::unique_ptr<HotKeyBackend> backend_;
    std::map<uint32_t, std::string> names_;
    std::map<std::string, Shortcut> bindings_;
    Handler handler_;
    std::set<std::string> holds_;
    bool installed_ = false;
};

}  // namespace larkspur::ui
