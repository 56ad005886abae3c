/*
 * Keeps named shortcuts registered with a backend. Both set and hold lead to apply, which lets
 * everything go and registers afresh, and a press comes back through fire, which turns its id into
 * a name. bindings_ is what is wanted and names_ what is registered now, so a hold loses no
 * binding.
 */
#include "LarkspurUI/core/HotKeys.h"

#include "LarkspurUI/core/KeyboardLayout.h"

#include <algorithm>

namespace larkspur::ui {

HotKeys::HotKeys(std::unique_ptr<HotKeyBackend> backend) : backend_(std::move(backend)) {}

HotKeys::Refusals HotKeys::set(std::map<std::string, Shortcut> bindings, Handler handler) {
    bindings_ = std::move(bindings);
    handler_ = std::move(handler);
    return apply();
}

HotKeys::Refusals HotKeys::apply() {
    for (const auto& [id, name] : names_) backend_->unregisterKey(id);
    names_.clear();
    // Bindings set during a hold are only stored, so an empty result here does not mean that the
    // system accepted them.
    if (isSuspended()) return {};
    if (!installed_) {
        installed_ = true;
        backend_->install([this](uint32_t id) { fire(id); });
    }
    // std::map orders the names by their bytes, which for UTF-8 is code-point order.
    Refusals refused;
    uint32_t id = 1;
    for (const auto& [name, shortcut] : bindings_) {
        if (backend_->registerKey(id, shortcut)) names_.emplace(id, name);
        else refused.insert(name);
        // With three bindings and the second refused, names_ holds ids 1 and 3.
        ++id;
    }
    if (!refused.empty() && onRefused) onRefused(refused);
    return refused;
}

void HotKeys::hold(const std::string& reason, bool on) {
    const bool wasHeld = isSuspended();
    if (on) holds_.insert(reason);
    else holds_.erase(reason);
    // Reasons form a set: holding twice for the same one takes a single release.
    if (isSuspended() != wasHeld) apply();
}

void HotKeys::fire(uint32_t id) const {
    const auto found = names_.find(id);
    if (found == names_.end() || !handler_) return;
    // Copies: the handler may replace the bindings and itself.
    const std::string name = found->second;
    const Handler handler = handler_;
    handler(name);
}

bool HotKeys::isEnabled(const std::vector<std::string>& arguments, bool gate, bool off) {
    if (!gate) return true;
    return !off && std::ranges::find(arguments, "--no-hotkeys") == arguments.end();
}

std::string HotKeys::display(uint16_t keyCode, Shortcut::Modifiers modifiers) {
    return Shortcut{.keyCode = keyCode, .modifiers = modifiers}.display(KeyboardLayout::character(keyCode));
}

}  // namespace larkspur::ui
