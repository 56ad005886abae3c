/*
 * Checks the English headline for the steps of SteadScene, the sentence given when a drive is
 * refused, and the line about the room on a drive. Each test turns values into texts while it
 * builds its table, then compares them with the expected sentences in a loop. The values are made
 * directly, so no drive or library has to be set up.
 */
#include "OrreryCore/texts/WordsHero.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Words = orrery::Words;
using orrery::DriveUse;
using orrery::RoomLine;
using Step = orrery::SteadScene::Step;

namespace {

struct HeroCase {
    std::string text;
    std::string english;
};

TEST(WordsHero, EachStepHasItsHeadline) {
    // The type of the step picks the headline, and its fields fill in the numbers and the drive's
    // name. Ready adds its two counts, so 120 and 3 read as 123. Its wording hangs on videos being
    // 0: with 0 photos and 3 videos it still says photos and videos. AllowAccess, AccessOff and
    // AccessRestricted each have a headline of their own and mustn't be folded into one. The field
    // names in braces have to follow the order in which Step's types declare them.
    const std::vector<HeroCase> cases = {
        {Words::hero({Step::PlugIn{"Photos Disk"}}), "Plug in Photos Disk to back up"},
        {Words::hero({Step::BacksUpTo{"Photos Disk"}}), "Backs up to Photos Disk"},
        {Words::hero({Step::NeedsLook{4}}), "4 files need a look"},
        // Photos alone are counted as photos; with videos, as photos and videos together.
        {Words::hero({Step::Ready{.photos = 120, .videos = 0}}), "120 photos ready to back up"},
        {Words::hero({Step::Ready{.photos = 120, .videos = 3}}), "123 photos and videos ready to back up"},
        {Words::hero({Step::Ready{.photos = 0, .videos = 3}}), "3 photos and videos ready to back up"},
        {Words::hero({Step::Copying{.done = 40, .total = 123, .drive = "Photos Disk"}}), "40 of 123 on Photos Disk"},
        {Words::hero({Step::Done{.total = 123, .drive = "Photos Disk"}}), "All 123 on Photos Disk"},
        {Words::hero({Step::AllowAccess{}}), "Allow access to begin"},
        {Words::hero({Step::AccessOff{}}), "Turn on access to Photos"},
        {Words::hero({Step::ChooseDrive{}}), "Choose a drive"},
        {Words::hero({Step::AnotherDrive{}}), "Choose another drive"},
        {Words::hero({Step::AccessRestricted{}}), "Photos access is off on this computer"},
        {Words::hero({Step::Stopped{}}), "The last backup stopped"},
        {Words::hero({Step::Empty{}}), "Nothing in Photos to back up yet"},
        // A run that has not begun copying reads as the running card does.
        {Words::hero({Step::Starting{}}), "Backing up now"},
    };
    for (const HeroCase& c : cases) EXPECT_EQ(c.text, c.english);
}

TEST(WordsHero, EachRefusalIsOneSentence) {
    using Reason = DriveUse::Reason;
    // Only format and fileSource carry a text of their own, which ends up inside the sentence:
    // FAT32 and Documents. The first row also spells out the list of usable formats, so it has to
    // change whenever that list does.
    const std::vector<HeroCase> cases = {
        // The format first, the application second; the usable formats are this build's.
        {Words::driveRefusal(Reason::format("FAT32")),
         "It's formatted as FAT32. Orrery backs up to ext4, Btrfs, XFS, F2FS or exFAT drives."},
        {Words::driveRefusal(Reason::readOnly()), "It's read-only, so nothing can be copied to it."},
        {Words::driveRefusal(Reason::network()),
         "Network drives don't work yet. Pick a drive plugged into this computer."},
        {Words::driveRefusal(Reason::timeMachine()),
         "It holds Time Machine's backups. Pick another drive for your photos."},
        {Words::driveRefusal(Reason::photosLibrary()),
         "It's inside your Photos library, or holds it. Pick a folder of its own on a drive."},
        {Words::driveRefusal(Reason::otherFiles()),
         "It holds other files and no backup of Orrery's. Pick an empty folder, or the folder of your backup."},
        {Words::driveRefusal(Reason::cloudFolder()),
         "It syncs to a cloud service, so Orrery can't check what arrives there. Pick a folder on a drive."},
        {Words::driveRefusal(Reason::fileSource("Documents")),
         "It's inside your Documents folder, which is backed up too, or holds it. Pick a folder of its own on a drive."},
    };
    for (const HeroCase& c : cases) EXPECT_EQ(c.text, c.english);
}

TEST(WordsHero, EachRoomLineHasItsText) {
    // restNeeds takes the bytes that are lacking, and 1'500'000'000 reads as 1.5 GB because sizes
    // count in powers of ten. It is also the one line here that names the drive, though the name
    // is passed each time. times prints the count it is given, whereas many takes none and has the
    // 20 in its sentence.
    const std::vector<HeroCase> cases = {
        {Words::driveRoom(RoomLine::times(3), "Photos Disk"), "Room for your backup 3 more times"},
        // Sizes go through the shared formatter, which writes nothing as "0 KB".
        {Words::driveRoom(RoomLine::restNeeds(0), "Photos Disk"), "Needs 0 KB more room than Photos Disk has"},
        {Words::driveRoom(RoomLine::restNeeds(1'500'000'000), "Photos Disk"),
         "Needs 1.5 GB more room than Photos Disk has"},
        {Words::driveRoom(RoomLine::tight(), "Photos Disk"), "Less room left than your backup uses"},
        {Words::driveRoom(RoomLine::many(), "Photos Disk"), "Room for your backup more than 20 times over"},
        {Words::driveRoom(RoomLine::restFits(), "Photos Disk"), "Room for the rest of your backup"},
    };
    for (const HeroCase& c : cases) EXPECT_EQ(c.text, c.english);
}

}  // namespace
