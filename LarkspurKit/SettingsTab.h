#pragma once
// The kit's standard settings tabs, and the user-defaults key under which a settings
// window remembers the tab that was open. An application with tabs of its own stores its
// open tab under the same key.
#include <optional>
#include <string_view>

namespace larkspur {

enum class SettingsTab {
    general,
    about,
};

// "general" or "about".
std::string_view rawValue(SettingsTab tab);
// The tab whose raw value is exactly `raw`; none for any other text.
std::optional<SettingsTab> settingsTab(std::string_view raw);

// Holds the raw value of the open tab as text.
inline constexpr std::string_view settingsTabKey = "settings.tab";

}  // namespace larkspur
