#pragma once
// The rules of the application's two switches on the settings' General tab: the notch
// switch, stored under "notch.on" where the notch controller reads it too, and the
// notices switch, whose detail says when the desktop refuses notifications.
#include <optional>
#include <string>
#include <string_view>

namespace orrery::views::GeneralSettingsRule {

// The user-defaults key of the notch switch: a Boolean.
inline constexpr std::string_view notchKey = "notch.on";

// What the defaults hold under notchKey, as the switch shows it: on while nothing (or
// nothing readable) is stored.
bool notchOn(std::optional<bool> stored);

struct SwitchTexts {
    std::string title;
    std::string detail;
    friend bool operator==(const SwitchTexts&, const SwitchTexts&) = default;
};

// The notch switch names the notch only on a screen that has one; elsewhere the notes
// show at the top of the screen.
SwitchTexts notchSwitch(bool hasNotch);
// The notices switch's detail names what it warns of, or, once the desktop refused
// notifications, that they are off.
SwitchTexts noticesSwitch(bool refused);

}  // namespace orrery::views::GeneralSettingsRule
