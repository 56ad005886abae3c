/*
 * Checks the English texts for the folder layouts and for how often a backup repeats. Calls and
 * expected sentences are paired in one table, which a loop then compares.
 */
#include "OrreryCore/texts/WordsSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Words = orrery::Words;
using orrery::LayoutKind;
using Repeat = orrery::Schedule::Repeat;

namespace {

struct SettingsCase {
    std::string text;
    std::string english;
};

TEST(WordsSettings, LayoutsAndRepeatsPickTheirKeys) {
    // A layout has a name and a detail line, a repeat has a name and the label of its switch. The
    // two repeat texts can't be derived from each other: daily is "Every day" as a name, but
    // "every night" on the switch.
    const std::vector<SettingsCase> cases = {
        {Words::settingsLayout(LayoutKind::byDate), "By year and month"},
        {Words::settingsLayout(LayoutKind::yearThenAlbum), "By year, then album"},
        {Words::settingsLayoutDetail(LayoutKind::byDate), "2024/06 June/IMG_1234.heic. Each photo is copied once."},
        {Words::settingsLayoutDetail(LayoutKind::yearThenAlbum),
         "2024/Paris trip/IMG_1234.heic. A photo in 2 albums is copied into both."},
        {Words::repeatName(Repeat::hourly), "Every hour"},
        {Words::repeatName(Repeat::daily), "Every day"},
        {Words::repeatName(Repeat::weekly), "Every week"},
        {Words::repeatName(Repeat::monthly), "Every month"},
        {Words::repeatSwitch(Repeat::hourly), "Back up every hour"},
        // A daily repeat is the nightly backup the schedule tab has always offered.
        {Words::repeatSwitch(Repeat::daily), "Back up every night"},
        {Words::repeatSwitch(Repeat::weekly), "Back up every week"},
        {Words::repeatSwitch(Repeat::monthly), "Back up every month"},
    };
    for (const SettingsCase& c : cases) EXPECT_EQ(c.text, c.english);
}

}  // namespace
