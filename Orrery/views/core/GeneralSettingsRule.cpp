/*
 * Picks the words of two settings switches from a single fact each, and reads an unset notch
 * switch as on.
 */
#include "Orrery/views/core/GeneralSettingsRule.h"

#include "OrreryCore/texts/WordsKey.h"

namespace orrery::views::GeneralSettingsRule {

bool notchOn(std::optional<bool> stored) { return stored.value_or(true); }

SwitchTexts notchSwitch(bool hasNotch) {
    if (hasNotch) return {.title = Words::key::notchSetting(), .detail = Words::key::notchSettingDetail()};
    return {.title = Words::key::notchDropSetting(), .detail = Words::key::notchDropSettingDetail()};
}

SwitchTexts noticesSwitch(bool refused) {
    // The title is the same in both cases; a refusal changes only the detail.
    return {.title = Words::key::noticeSwitch(),
            .detail = refused ? Words::key::noticeRefused() : Words::key::noticeDetail()};
}

}  // namespace orrery::views::GeneralSettingsRule
