/*
 * Chooses the hot-key backend once, by Qt's platform name, and keeps it in a single registrar
 * shared by its callers.
 */
#include "LarkspurUI/GlobalHotKeys.h"

#include "LarkspurUI/X11HotKeyBackend.h"

#include <QGuiApplication>

namespace larkspur::ui::GlobalHotKeys {

HotKeys& shared() {
    static HotKeys* keys = [] {
        std::unique_ptr<HotKeyBackend> backend;
        // "xcb" is Qt's X11 platform plugin.
        if (QGuiApplication::platformName() == QLatin1String("xcb")) backend = std::make_unique<X11HotKeyBackend>();
        else backend = std::make_unique<RefusingHotKeyBackend>();
        return new HotKeys(std::move(backend));
    }();
    return *keys;
}

}  // namespace larkspur::ui::GlobalHotKeys
