/*
 * Maps a folder layout or a schedule repeat to its settings text, holding no state. Each value has
 * two texts, chosen by separate functions that must branch alike so that the pair shown belongs
 * together.
 */
#include "OrreryCore/texts/WordsSettings.h"

#include "OrreryCore/texts/WordsKey.h"

namespace orrery::Words {

std::string settingsLayout(LayoutKind kind) {
    return kind == LayoutKind::byDate ? key::settingsLayoutDate() : key::settingsLayoutAlbum();
}

std::string settingsLayoutDetail(LayoutKind kind) {
    // Any kind other than byDate gets the album text, the same split as in settingsLayout.
    return kind == LayoutKind::byDate ? key::settingsLayoutDateDetail() : key::settingsLayoutAlbumDetail();
}

std::string repeatName(Schedule::Repeat repeat) {
    switch (repeat) {
        case Schedule::Repeat::hourly: return key::repeatHourly();
        case Schedule::Repeat::daily: return key::repeatDaily();
        case Schedule::Repeat::weekly: return key::repeatWeekly();
        case Schedule::Repeat::monthly: return key::repeatMonthly();
    }
    return key::repeatDaily();
}

std::string repeatSwitch(Schedule::Repeat repeat) {
    switch (repeat) {
        case Schedule::Repeat::hourly: return key::repeatSwitchHourly();
        // Daily takes its label from a settings text, not from the repeatSwitch group.
        case Schedule::Repeat::daily: return key::settingsNightly();
        case Schedule::Repeat::weekly: return key::repeatSwitchWeekly();
        case Schedule::Repeat::monthly: return key::repeatSwitchMonthly();
    }
    // An unlisted value is treated as daily, matching the fallback of repeatName.
    return key::settingsNightly();
}

}  // namespace orrery::Words
