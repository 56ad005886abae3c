/*
 * Checks the engine's texts by calling the functions of Words::key and comparing the finished
 * strings with the wording expected. A text is built from its English default, or from an
 * installed translation whose placeholders suit its arguments, with counts written as the user's
 * locale writes them. The translation table, the count formatting, the app's name and the
 * environment variables belong to the whole process, so one test could change what the next one
 * reads. Two guard classes undo the table and the variables at the end of their scope. The name is
 * fixed once it has been used, so the test that hands one over does so in a program of its own.
 */
#include "LarkspurKit/MainBundle.h"
#include "OrreryCore/texts/Words.h"
#include "OrreryCore/texts/WordsKey.h"
#include "OrreryCore/texts/WordsTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Words = orrery::Words;

namespace {

// Translates the engine's texts by a table of the test's own while it lives.
class EngineTable {
public:
    // The lambda owns the map, so the table lasts as long as it is installed, whatever becomes of
    // the argument. std::less<> lets find take the string_view as it is, without a std::string
    // built for the lookup. A key that isn't in the table gives nullopt, which leaves the text to
    // its fallback: first the key without its plural category, then the English default.
    explicit EngineTable(std::map<std::string, std::string, std::less<>> texts) {
        Words::installTranslations([texts = std::move(texts)](std::string_view key) -> std::optional<std::string> {
            auto it = texts.find(key);
            if (it == texts.end()) return std::nullopt;
            return it->second;
        });
    }
    // Takes out whatever table is installed and doesn't bring back an earlier one, so two of these
    // must not overlap in a scope. Without this step the tests that expect English would read the
    // translations of a test that ran before them.
    ~EngineTable() { Words::installTranslations(nullptr); }
    // Copying is ruled out because the end of either copy would remove the table while the other
    // is still meant to be in force.
    EngineTable(const EngineTable&) = delete;
    EngineTable& operator=(const EngineTable&) = delete;
};

// Runs without a table and without locale variables of its own. The counts 42 and 7 stay below a
// thousand, so no group separator can enter the expected strings, and 42 takes the plural noun.
TEST(Words, EachTextWithArgumentsReadsItsEnglishFilled) {
    // An ASSERT and not an EXPECT: many expected strings below contain "Orrery", so with another
    // name they would fail one after the other and hide the cause.
    ASSERT_EQ(Words::appName(), "Orrery");  // no name handed over in this program
    struct Case {
        std::string text;
        std::string english;
    };
    // The key functions run while this list is being built, so both columns hold finished strings
    // by the time they are compared. The values are picked to tell arguments apart, not to make
    // sense: "42 of 7" can't come out right if the two counts change places, and "day 42" shows
    // that the text functions don't check ranges. Sizes, dates and times go in as ready strings
    // and come out unchanged. A new text with arguments needs a row here, with its default wording
    // copied exactly.
    const std::vector<Case> cases = {
        {Words::key::heroReady(42), "42 photos and videos ready to back up"},
        {Words::key::heroReadyPhotos("120 photos"), "120 photos ready to back up"},
        {Words::key::heroCopying(42, 7, "Photos Disk"), "42 of 7 on Photos Disk"},
        {Words::key::heroDone(42, "Photos Disk"), "All 42 on Photos Disk"},
        {Words::key::accessLimited(42), "Backing up the 42 photos you allowed"},
        {Words::key::driveAway("Photos Disk"), "Plug in Photos Disk to back up"},
        {Words::key::driveForget("Photos Disk"), "Forget Photos Disk"},
        {Words::key::driveShow("Photos Disk"), "Show Photos Disk"},
        {Words::key::driveFormat("FAT32"),
         "It's formatted as FAT32. Orrery backs up to ext4, Btrfs, XFS, F2FS or exFAT drives."},
        {Words::key::driveOtherFiles(),
         "It holds other files and no backup of Orrery's. Pick an empty folder, or the folder of your backup."},
        {Words::key::driveCloudFolder(),
         "It syncs to a cloud service, so Orrery can't check what arrives there. Pick a folder on a drive."},
        {Words::key::driveRoomTimes(42), "Room for your backup 42 more times"},
        {Words::key::driveRoomNeeds("1 GB", "Photos Disk"), "Needs 1 GB more room than Photos Disk has"},
        {Words::key::countPhotos(42), "42 photos"},
        {Words::key::countVideos(42), "42 videos"},
        {Words::key::countAlbums(42), "42 albums"},
        {Words::key::countAdded(42), "Added 42 files"},
        {Words::key::cardFree("300 MB"), "300 MB free"},
        {Words::key::cardNeverTo("Photos Disk"), "No backup to Photos Disk yet"},
        {Words::key::cardSkipped(42), "42 couldn't be copied."},
        {Words::key::cardPickingUp(42), "Picking up where it stopped. 42 files were already copied."},
        {Words::key::cardFilesOf(42, 7), "42 of 7 files"},
        {Words::key::cardChecking(42, 7), "Checking 42 of 7 files"},
        {Words::key::cardDownloaded(42), "42 photos downloaded from the cloud so far"},
        {Words::key::runReady("Photos Disk"), "Backs up to Photos Disk"},
        {Words::key::runUpToDate("Photos Disk"), "Everything in Photos is already on Photos Disk"},
        {Words::key::runToCopy(42, "1.5 MB"), "42 new items, about 1.5 MB to copy"},
        {Words::key::runToCopyEdits("1.5 MB"), "About 1.5 MB to copy"},
        {Words::key::runAlbumCopies(42), "42 files are extra copies for photos in more than 1 album."},
        {Words::key::recentAx(42), "The last 42 photos copied"},
        {Words::key::yearsItems(42), "42 items"},
        {Words::key::yearsEarlier("2024"), "Up to 2024"},
        {Words::key::yearsAxCopying("2024", "12 items", 42, "Photos Disk"),
         "2024, 12 items, 42 on Photos Disk, copying now"},
        {Words::key::yearsAxAll("2024", "12 items", "Photos Disk"), "2024, 12 items, all on Photos Disk"},
        {Words::key::yearsAxSome("2024", "12 items", 42, "Photos Disk"), "2024, 12 items, 42 on Photos Disk"},
        {Words::key::yearsAxNone("2024", "12 items", "Photos Disk"), "2024, 12 items, none on Photos Disk yet"},
        {Words::key::lastCheckedOK("Jun 8", 42), "Last checked Jun 8: all 42 files match"},
        {Words::key::lastCheckedLook("Jun 8", 42), "Last checked Jun 8: 42 files need a look"},
        {Words::key::progressFiles(42, 7), "42 of 7"},
        {Words::key::progressSize("1 MB", "9 MB"), "1 MB of 9 MB"},
        {Words::key::progressSizeAbout("1 MB", "9 MB"), "About 1 MB of 9 MB"},
        {Words::key::progressLeftMinutes(42), "About 42 minutes left"},
        {Words::key::progressLeftHours(42), "About 42 hours left"},
        {Words::key::doneUpdated(42), "42 files replace older edits."},
        {Words::key::doneMoved(42), "42 files moved to new folders."},
        {Words::key::doneRemoved(42), "42 files moved to the Removed folder."},
        {Words::key::doneSetAside(42), "42 older files stay on the drive. Export Photo Details marks them Set aside."},
        {Words::key::doneMissing(42), "42 files were missing from the drive. Check My Backup lists them."},
        {Words::key::doneHeldBack(42),
         "42 files of photos no longer in Photos stay where they are, because that's more than usual to move at once."},
        {Words::key::donePutBack(42, "Photos Disk"), "Put back 42 files that were missing from Photos Disk."},
        {Words::key::doneMissingHeld(42, "Photos Disk"),
         "42 files are missing from Photos Disk. That's more than usual, so they weren't copied again."},
        {Words::key::doneConflicts("a.jpg, b.jpg"), "Changed on the drive, so left as they are: a.jpg, b.jpg."},
        {Words::key::doneKeptDetails(42),
         "42 Photo details.csv files you changed stay where they are. The details are in Backup info now."},
        {Words::key::doneKeptFolders(42), "42 old month folders stay, because they hold files Orrery didn't make."},
        {Words::key::doneAlreadyThere(42, "Photos Disk"), "42 photos and videos were already on Photos Disk."},
        {Words::key::stopRoom("2 GB", "Photos Disk", "300 MB"),
         "This backup needs 2 GB, and Photos Disk has 300 MB free. The next backup checks the room again."},
        {Words::key::stopDriveFull("Photos Disk"),
         "Photos Disk is full. Free some room on it, or pick a bigger drive. The next backup picks up from here."},
        {Words::key::stopDriveLeft("Photos Disk"),
         "Photos Disk was disconnected. Plug it back in and the next backup carries on."},
        {Words::key::stopEjected("Photos Disk"),
         "Stopped because you pressed Eject on Photos Disk. The next backup picks up from here."},
        {Words::key::stopCatalogDamaged(),
         "Orrery can't read its record of this backup on your computer. Nothing on the drive was changed. Choose the "
         "folder again to start a new record."},
        {Words::key::footCopied(42), "42% copied"},
        {Words::key::footPaused(42), "Paused at 42%"},
        {Words::key::footChecking(42), "Checking your backup. 42%"},
        {Words::key::footLeft(42, "1.5 MB"), "42 files left, about 1.5 MB"},
        {Words::key::footAdded(42, "Photos Disk"), "42 files added to Photos Disk"},
        {Words::key::footWaiting(42), "42 are waiting for the cloud"},
        {Words::key::footSkipped(42), "42 couldn't be copied"},
        {Words::key::footCheckedOK(42), "Checked. All 42 files match their copies"},
        {Words::key::footCheckedLook(42), "Checked. 42 files need a look"},
        {Words::key::footFailed(42, 7), "The backup stopped at 42 of 7."},
        {Words::key::footRoom("2 GB", "Photos Disk", "300 MB"), "Needs 2 GB. Photos Disk has 300 MB free."},
        {Words::key::footFull("Photos Disk", 42, 7), "Photos Disk is full. Stopped at 42 of 7."},
        {Words::key::footOffline(42, 7), "Your computer stayed offline. Stopped at 42 of 7."},
        {Words::key::footStopped(42, 7), "Stopped at 42 of 7. Back Up Now carries on."},
        {Words::key::footStoppedEject(42, 7), "Stopped for Eject at 42 of 7."},
        {Words::key::footCatalogDamaged(), "Orrery can't read its record of this backup. Choose the folder again."},
        {Words::key::footPlugIn("Photos Disk", 42, 7), "Plug in Photos Disk to carry on from 42 of 7"},
        {Words::key::nextConnect("Photos Disk"), "When Photos Disk connects"},
        {Words::key::nextNightly("2:00 AM"), "Tonight after 2:00 AM"},
        {Words::key::nextDated("Monday, Jun 8", "2:00 AM"), "Monday, Jun 8 after 2:00 AM"},
        {Words::key::nextCarriesOn(42, 7), "Carries on from 42 of 7"},
        {Words::key::nextCopiesAgain(42), "Copies 42 files again"},
        {Words::key::nextTickConnect("Photos Disk"), "Each time Photos Disk connects"},
        {Words::key::nextTickNightly("2:00 AM"), "Every night after 2:00 AM"},
        {Words::key::nextTickWeekly("Tuesday", "2:00 AM"), "Every Tuesday after 2:00 AM"},
        {Words::key::nextTickMonthly(42, "2:00 AM"), "On day 42 of each month after 2:00 AM"},
        {Words::key::historyRuns(42, "Photos Disk"), "42 backups to Photos Disk"},
        {Words::key::historyTidied(42), "Tidied 42 files"},
        {Words::key::historySetAside(42), "42 set aside"},
        {Words::key::historySkippedRow("IMG_0001.JPG", "No longer in Photos"), "IMG_0001.JPG: No longer in Photos"},
        {Words::key::historyStopRoom("Photos Disk"), "Not enough room on Photos Disk"},
        {Words::key::historyStopFull("Photos Disk"), "Photos Disk was full"},
        {Words::key::historyStopLeft("Photos Disk"), "Photos Disk was disconnected"},
        {Words::key::noticeStale(42), "No backup in 42 days"},
        {Words::key::noticeFull("Photos Disk"), "Photos Disk is full"},
        {Words::key::noticeStaleBody(), "Connect your drive, or open Orrery and click Back Up Now."},
        {Words::key::noticeLookBody(), "Open Orrery to see which, in History."},
        {Words::key::noticeCheckBody(), "Open Orrery to see the check's findings."},
        {Words::key::noticeRefused(), "Notifications are off for Orrery: no notification service is running."},
        {Words::key::filesWaiting(42), "42 waiting to download from the cloud"},
        {Words::key::filesGone(42), "42 deleted on this computer, kept on the drive"},
        {Words::key::filesRefused("Desktop"),
         "Turn on access to Desktop in the file manager, under the folder's Properties, then Permissions."},
        {Words::key::checkFiles(42, 7), "42 of 7 files"},
        {Words::key::checkAllOK(42), "All 42 files match their copies"},
        {Words::key::checkNeedsLook(42), "42 files need a look"},
        {Words::key::checkMissing(42), "42 files are missing from the drive."},
        {Words::key::checkChanged(42),
         "42 files changed on the drive after they were copied. Nothing was done to them."},
        {Words::key::checkUnknown(42), "42 files on the drive weren't made by Orrery. They stay as they are."},
        {Words::key::checkQueued(42), "The next backup copies 42 files again."},
        {Words::key::menuOpen(), "Open Orrery"},
        {Words::key::notchStart("Photos Disk"), "Backing up to Photos Disk"},
        {Words::key::settingsTitle(), "Orrery Settings"},
        {Words::key::settingsRemovedDetail(),
         "They go to Removed from Photos on the same drive. Orrery never deletes anything there. You empty it "
         "yourself in the file manager."},
        {Words::key::settingsWhileOpen(),
         "Orrery runs these from the tray while it's open. Quitting it stops them."},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports all the texts that differ.
    for (const Case& c : cases) EXPECT_EQ(c.text, c.english);
}

using Variables = std::map<std::string, std::string>;

// Sets the locale variables while it lives, and puts back what was there.
class LocaleVariables {
public:
    // Goes through four fixed names and not through the map, so a variable that isn't given is
    // unset instead of keeping the value of the machine that runs the tests. With only LANG given,
    // for example, LC_ALL, LC_NUMERIC and LC_MESSAGES are gone while the object lives. A name in
    // the map outside these four is ignored.
    explicit LocaleVariables(const Variables& values) {
        for (const char* name : {"LC_ALL", "LC_NUMERIC", "LC_MESSAGES", "LANG"}) {
            // getenv returns a pointer into the environment, which the setenv or unsetenv further
            // down can invalidate, so the value is copied into saved_ before the variable is
            // touched.
            const char* was = std::getenv(name);
            saved_[name] = was ? std::optional<std::string>(was) : std::nullopt;
            // The names come from the loop, so what is looked up here is whether the test gave
            // this one a value.
            const auto given = values.find(name);
            if (given != values.end())
                ::setenv(name, given->second.c_str(), 1);
            else
                ::unsetenv(name);
        }
    }
    // Guards in nested or successive scopes unwind in reverse order, so the values found by the
    // first one are back at the end.
    ~LocaleVariables() {
        // The condition asks whether there was a value, not whether it was empty: a variable that
        // was set to an empty string is set to that again, and one that didn't exist is unset.
        for (const auto& [name, value] : saved_) value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }
    // A copy would put the old values back when it ends, while the original is still meant to hold
    // the test's own.
    LocaleVariables(const LocaleVariables&) = delete;
    LocaleVariables& operator=(const LocaleVariables&) = delete;

private:
    // Holds an entry for each of the four names once the constructor is done; nullopt stands for a
    // variable that wasn't set.
    std::map<std::string, std::optional<std::string>> saved_;
};

// The singular is for exactly 1. Zero takes the plural, and so does 21, which guards against a
// rule that looks at the last digit alone. More than the noun can change: checkMissing turns "are"
// into "is", and checkChanged turns "they were" and "them" into "it was" and "it".
TEST(Words, ACountOfOneTakesTheSingularNoun) {
    // An empty map unsets all four variables, so the result doesn't depend on the locale of the
    // machine.
    const LocaleVariables english(Variables{});
    const struct {
        std::string text;
        std::string english;
    } cases[] = {
        {Words::key::checkMissing(1), "1 file is missing from the drive."},
        {Words::key::checkMissing(0), "0 files are missing from the drive."},
        {Words::key::checkMissing(21), "21 files are missing from the drive."},
        {Words::key::checkChanged(1), "1 file changed on the drive after it was copied. Nothing was done to it."},
        {Words::key::countPhotos(1), "1 photo"},
        {Words::key::countAdded(1), "Added 1 file"},
        {Words::key::runToCopy(1, "2 MB"), "1 new item, about 2 MB to copy"},
        {Words::key::historyRuns(1, "Photos Disk"), "1 backup to Photos Disk"},
        // The noun follows the count before it: the total.
        {Words::key::cardFilesOf(1, 1), "1 of 1 file"},
        {Words::key::cardFilesOf(1, 2), "1 of 2 files"},
        {Words::key::doneKeptFolders(1), "1 old month folder stays, because it holds files Orrery didn't make."},
    };
    // The messages hold both strings, so the row that failed can be told from its wording.
    for (const auto& c : cases) EXPECT_EQ(c.text, c.english);
}

// The blocks change the variables after installCounts has run and still see their own grouping, so
// the locale has to be read when a number is written, not when the formatting is installed. A
// locale kept from the first use would fail the second block. Each block has its own guard, which
// restores the variables before the next one sets its own.
TEST(Words, CountsAreGroupedAsTheUsersLocaleGroupsThem) {
    // Stays in force after this test, since nothing here takes it out again. Tests that run later
    // in the same process therefore have to expect grouped counts from a thousand up.
    Words::installCounts();
    {
        // LANG is the only one of the four that is set here. The C locale names no language to
        // group numbers by, so the count locale falls back to en_US, and 20000 is written 20,000
        // instead of without separators.
        const LocaleVariables none(Variables{{"LANG", "C.UTF-8"}});
        EXPECT_EQ(Words::countLocale(), "en_US");
        EXPECT_EQ(Words::key::heroCopying(5725, 20000, "Photos Disk"), "5,725 of 20,000 on Photos Disk");
        EXPECT_EQ(Words::key::countPhotos(20000), "20,000 photos");
        // A percentage goes through the same formatting and keeps its sign directly after the
        // number.
        EXPECT_EQ(Words::key::footCopied(42), "42% copied");
    }
    {
        // The numbers' own variable, and LC_ALL over it.
        const LocaleVariables german(Variables{{"LANG", "en_US.UTF-8"}, {"LC_NUMERIC", "de_DE.UTF-8"}});
        // LC_NUMERIC wins over LANG for the digits, so 20000 gets the German dot. The words around
        // it stay English, because no translation is installed.
        EXPECT_EQ(Words::key::heroCopying(5725, 20000, "Photos Disk"), "5.725 of 20.000 on Photos Disk");
        EXPECT_EQ(Words::key::countPhotos(1), "1 photo") << "English rules for the English noun";
    }
    {
        // LC_ALL outranks LC_NUMERIC: 20,000 is the British form, where the German one would be
        // 20.000.
        const LocaleVariables all(Variables{{"LC_ALL", "en_GB.UTF-8"}, {"LC_NUMERIC", "de_DE.UTF-8"}});
        EXPECT_EQ(Words::count(20000), "20,000");
    }
}

// A translation can carry one text for each plural category under the key, a '#' and the
// category's name. The category comes from the count by the rules of the user's language: in
// Polish 1 is "one", while 3 and 22 are "few". The lookup tries the key with its category first
// and then the key alone. The "(few)" in the second text is there only to show which entry was
// used, since the Polish noun is the same in both.
TEST(Words, ATranslatedCountTakesTheFormOfItsLanguagesPluralCategory) {
    Words::installCounts();
    // Has to be in force before the texts are read, because the locale decides the category as
    // well as the digits.
    const LocaleVariables polish(Variables{{"LANG", "pl_PL.UTF-8"}});
    // Leaves out an entry for "many", so that the last expectation below has to reach the plain
    // key.
    const EngineTable table({
        {"check.missing#one", "Brakuje %lld pliku."},
        {"check.missing#few", "Brakuje %lld plik\u00F3w (few)."},
        {"check.missing", "Brakuje %lld plik\u00F3w."},
    });
    EXPECT_EQ(Words::key::checkMissing(1), "Brakuje 1 pliku.");
    EXPECT_EQ(Words::key::checkMissing(3), "Brakuje 3 plik\u00F3w (few).");
    // 22 counts as "few" because it ends in 2 and isn't one of 12 to 14; a rule that took only 2,
    // 3 and 4 themselves would miss it.
    EXPECT_EQ(Words::key::checkMissing(22), "Brakuje 22 plik\u00F3w (few).");
    // 5 is "many" in Polish. The table has no "check.missing#many", so the text of "check.missing"
    // is used and not the English default.
    EXPECT_EQ(Words::key::checkMissing(5), "Brakuje 5 plik\u00F3w.") << "a category without its own text takes the key's";
}

// Relies on no table being installed, which holds because EngineTable removes its own at the end
// of a test.
TEST(Words, TextsWithoutArgumentsAreTheirDefaults) {
    EXPECT_EQ(Words::key::cardNext(), "Next backup");
    // The ending is the single character U+2026, so three typed dots would not match.
    EXPECT_EQ(Words::key::menuSettings(), "Settings\u2026");
    EXPECT_EQ(Words::key::historyStopOffline(), "Offline too long");
    EXPECT_EQ(Words::key::nextWaitsLowPower(), "Waits until Power Saver is off");
}

// A translation fits when it uses the same arguments as the English text, each with a placeholder
// of its kind: %lld for a count and %@ for a string. It may name them by position and so put them
// in another order.
TEST(Words, ATranslationIsUsedWhenItFits) {
    const EngineTable table({
        {"foot.left", "Noch %lld Dateien, etwa %@"},
        {"foot.full", "Bei %2$lld von %3$lld angehalten: %1$@ ist voll."},
        {"card.next", "Nächste Sicherung"},
        {"check.unknown", "%2$@ hat %1$lld Dateien nicht angelegt."},
    });
    // The size is already a string when it goes in, so its German comma is the caller's and passes
    // through as it is.
    EXPECT_EQ(Words::key::footLeft(3, "1,5 MB"), "Noch 3 Dateien, etwa 1,5 MB");
    // The arguments keep the order of the call, whatever the order of the sentence: %2$lld takes
    // 4, %3$lld takes 9, and %1$@ takes "Disk" although it comes last.
    EXPECT_EQ(Words::key::footFull("Disk", 4, 9), "Bei 4 von 9 angehalten: Disk ist voll.");
    EXPECT_EQ(Words::key::cardNext(), "Nächste Sicherung");
    // The caller passes only the count. The app's name follows it as a second argument, so a
    // translation reaches it as %2$@ and doesn't spell it out.
    EXPECT_EQ(Words::key::checkUnknown(4), "Orrery hat 4 Dateien nicht angelegt.");
}

// A text that doesn't fit is dropped whole and the English default takes its place; it is neither
// filled in part nor treated as an error. The choice is made text by text, so the entry for
// "card.next" is used even though the other three in the same table are refused.
TEST(Words, ATranslationThatDoesNotFitIsRefused) {
    const EngineTable table({
        {"foot.left", "Noch %lld Dateien, etwa %@ von %@"},  // a placeholder too many
        {"foot.copied", "%@ kopiert"},                       // a text for the number
        {"foot.added", "%lld Dateien hinzugefügt"},          // the drive left out
        {"card.next", "Nächste %s Sicherung"},               // printf's words are plain text here
    });
    EXPECT_EQ(Words::key::footLeft(3, "1.5 MB"), "3 files left, about 1.5 MB");
    EXPECT_EQ(Words::key::footCopied(42), "42% copied");
    // Leaving an argument out is refused just like asking for one too many, or the reader would
    // not learn which drive was meant.
    EXPECT_EQ(Words::key::footAdded(2, "Disk"), "2 files added to Disk");
    // This text takes no arguments, and %s isn't a placeholder in these texts, so there is nothing
    // to mismatch and it comes out letter for letter.
    EXPECT_EQ(Words::key::cardNext(), "Nächste %s Sicherung");
}

// The name handed in counts only together with the program's own identifier, with or without
// ".debug" after it, and only if it isn't empty. Anything else gives "Orrery". makeAppName answers
// from its arguments alone, so it can be called repeatedly here without fixing the name that the
// texts use.
TEST(Words, TheNameFollowsTheRule) {
    const std::string own = larkspur::MainBundle::fallbackIdentifier();
    EXPECT_EQ(Words::makeAppName(own, "Planetarium"), "Planetarium");
    EXPECT_EQ(Words::makeAppName(own + ".debug", "Planetarium"), "Planetarium");
    EXPECT_EQ(Words::makeAppName(own, ""), "Orrery");
    EXPECT_EQ(Words::makeAppName(own, std::nullopt), "Orrery");
    EXPECT_EQ(Words::makeAppName("org.example.other", "Planetarium"), "Orrery");
    EXPECT_EQ(Words::makeAppName(std::nullopt, "Planetarium"), "Orrery");
}

TEST(Words, ANameHandedOverBeforeTheFirstTextIsKept) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh program, whose name is not decided yet
    // The block runs in a child process, where a failed EXPECT would not reach the parent, so the
    // exit code carries the result: 0 only if all four conditions hold. Their order is the point.
    // The first name is accepted, reading a text settles it, and the later name is turned down and
    // changes nothing. The threadsafe style starts the program afresh for this; a plain fork would
    // inherit the name already read by the earlier tests. The empty pattern accepts whatever the
    // child prints.
    EXPECT_EXIT(
        {
            const bool taken = Words::handOverName(larkspur::MainBundle::fallbackIdentifier(), "Planetarium");
            const bool named = Words::key::settingsTitle() == "Planetarium Settings";
            const bool late = Words::handOverName(larkspur::MainBundle::fallbackIdentifier(), "Other");
            std::exit(taken && named && !late && Words::appName() == "Planetarium" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
