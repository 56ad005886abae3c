#pragma once
// Global hot keys on X11: each combination is a passive grab of its key on the root
// window, once with every mix of Caps Lock and Num Lock so that it also works with them
// on. A grab another client already holds is refused. Presses arrive as X events on Qt's
// connection and are matched back to their id by a native event filter.
#include "LarkspurUI/core/HotKeyBackend.h"

#include <QAbstractNativeEventFilter>

#include <map>

namespace larkspur::ui {

class X11HotKeyBackend final : public HotKeyBackend, private QAbstractNativeEventFilter {
public:
    ~X11HotKeyBackend() override;

    void install(std::function<void(uint32_t id)> pressed) override;
    bool registerKey(uint32_t id, const Shortcut& shortcut) override;
    void unregisterKey(uint32_t id) override;

private:
    struct Grab {
        uint8_t key;
        uint16_t modifiers;
    };

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    std::function<void(uint32_t)> pressed_;
    std::map<uint32_t, Grab> grabs_;
    bool installed_ = false;
};

}  // namespace larkspur::ui
