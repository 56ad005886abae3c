#pragma once
// The settings the visual kit hands down its view trees: a value set on a container is
// seen by every view inside it, and a view that nobody configured sees the entry's
// default. This record fixes the entries, their types and their defaults, so that every
// view of every family application agrees on them; how a subtree sets an entry and its
// children inherit it belongs to the visual kit. Read and written on the main thread only.
//
// The system's own values that views read beside these (colour scheme, reduce motion,
// reduce transparency) come from the desktop, not from here.
#include "LarkspurKit/Accent.h"
#include "LarkspurKit/AccentPair.h"
#include "LarkspurKit/MacCalls.h"
#include "LarkspurKit/SettingsOpener.h"

#include <optional>
#include <utility>

namespace larkspur {

struct ViewEnvironment {
    // The colours kit views tint with. An application sets its own accent at the root of
    // each of its windows and panels; unset, the first row of the accent table.
    Accent accent{AccentPair::mint};
    // True while the tree is not on screen: views draw their resting state without
    // animating (a window backdrop, for one, draws fully opaque).
    bool offscreen = false;
    // When set, replaces the desktop's reduce-motion setting for every kit view.
    std::optional<bool> reduceMotionOverride;
    // Read by the kit's shortcut field.
    bool showsShortcutRecording = false;
    // Settings rows and controls are drawn in the glass style.
    bool settingsGlass = false;
    // How a kit view opens the application's settings window; none: it offers no way there.
    std::optional<SettingsOpener> showSettings;

    // The seam through which kit models reach the desktop; unset, the live value, fetched
    // only when read (MacCalls::live(), which a program reading it must link LarkspurUI for).
    MacCalls macCalls() const { return macCalls_ ? *macCalls_ : MacCalls::live(); }
    void setMacCalls(MacCalls calls) { macCalls_ = std::move(calls); }

    // The reduce-motion reading of kit views: the override when set, else the desktop's.
    bool reducesMotion(bool desktopSetting) const { return reduceMotionOverride.value_or(desktopSetting); }

private:
    std::optional<MacCalls> macCalls_;
};

}  // namespace larkspur
