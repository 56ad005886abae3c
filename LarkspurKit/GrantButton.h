#pragma once
// The buttons a permission screen offers.
#include <vector>

namespace larkspur {

enum class GrantButton {
    openSettings,   // open the permission's pane in Settings
    quitAndReopen,  // quit and open again, which some permissions need before they work
};

namespace GrantButtons {

// Granted: quit and reopen. Not granted: quit and reopen, then open Settings.
inline std::vector<GrantButton> offered(bool granted) {
    if (granted) return {GrantButton::quitAndReopen};
    return {GrantButton::quitAndReopen, GrantButton::openSettings};
}

}  // namespace GrantButtons
}  // namespace larkspur
