#pragma once
// The application's one hot-key registrar, on the window system it runs on: X11 grabs
// under X11; elsewhere (Wayland, whose desktop portal here offers no global shortcuts, and
// the offscreen platform) a backend that refuses every binding, so that `onRefused` names
// them all and the application can tell the user.
#include "LarkspurUI/core/HotKeys.h"

namespace larkspur::ui::GlobalHotKeys {

// Made on first use, after the Qt application object; never destroyed.
HotKeys& shared();

}  // namespace larkspur::ui::GlobalHotKeys
