/*
 * Converts tabs to their stored text and back through one table, so both directions agree.
 */
#include "LarkspurKit/SettingsTab.h"

#include <array>

namespace larkspur {
namespace {

// Indexed by enumerator value: keep the order of SettingsTab.
constexpr std::array<std::string_view, 2> names = {"general", "about"};

}  // namespace

std::string_view rawValue(SettingsTab tab) { return names[static_cast<size_t>(tab)]; }

std::optional<SettingsTab> settingsTab(std::string_view raw) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == raw) return static_cast<SettingsTab>(i);
    }
    return std::nullopt;
}

}  // namespace larkspur
