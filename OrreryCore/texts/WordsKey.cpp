/*
 * Gives each text a typed function, so that callers cannot name a wrong key or pass a number where
 * words belong. Every public function hands its arguments to the word template, which checks them
 * against the definition of the key while compiling, adds the application's name, and has text
 * produce the final string. The result is a new std::string each time, so callers may pass views
 * of temporaries, such as a freshly formatted size. Nothing is cached here: word asks for the
 * application's name and the library's kind again whenever a text needs them.
 */
#include "OrreryCore/texts/WordsKey.h"

#include "OrreryCore/texts/Words.h"
#include "OrreryCore/texts/WordsTable.h"

#include <array>
#include <concepts>
#include <variant>

namespace orrery::Words::key {

namespace {

using larkspur::TextArg;

// Whether the arguments given, in order, are those of the text's letters other than A.
template <class... Args>
consteval bool argumentsFit(std::string_view letters) {
    // One entry for each argument in call order, true for an integer. The pack is known while
    // compiling, so the array costs nothing at run time.
    constexpr std::array<bool, sizeof...(Args)> integers = {std::integral<Args>...};
    size_t next = 0;
    for (char letter : letters) {
        // The application's name is added by word and not by the caller, so its letter uses up no
        // argument.
        if (letter == 'A') continue;
        if (next >= integers.size() || integers[next++] != (letter == 'I' || letter == 'N')) return false;
    }
    // Catches arguments left over once the letters have run out.
    return next == integers.size();
}

// The text of `k` filled with the arguments, the application's name where the table
// puts it, its noun in the form its count takes, the Pictures folder named for the photo
// library when that is the library.
template <Key k, class... Args>
std::string word(const Args&... given) {
    // The twin is a constant so that it can be a template argument in the next line. A key without
    // a twin gets no run-time test at all.
    if constexpr (constexpr auto twin = picturesTwin(k); twin.has_value()) {
        // The twin receives the same arguments in the same order. Both versions are compiled
        // whichever one is used, so a twin whose letters do not fit these arguments fails the
        // build. A twin must not lead back to its own key, or this call would never end.
        if (picturesFolder()) return word<*twin>(given...);
    }
    // The definition has to be a constant, because its letters are read by the check below and
    // again by countedArgument while compiling.
    constexpr const Definition& d = definition(k);
    // This check tells integers from other types and no more. Two counts or two names in the wrong
    // order still compile, so their order has to be kept by hand in the functions below and by
    // their callers.
    static_assert(argumentsFit<Args...>(d.arguments), "the arguments do not fit the text's placeholders");
    // Holds the caller's arguments alone, in call order; the places of the application's name are
    // missing here and are filled in the loop.
    const std::array<TextArg, sizeof...(Args)> values = {TextArg(given)...};
    // Sized for the largest number of placeholders a text may have. The letters of a definition
    // must not exceed that number, as the loop writes one entry for each letter.
    std::array<TextArg, larkspur::Placeholders::maxArguments> filled{};
    size_t next = 0;
    // Each argument is made anew from the case it holds: copying the whole variant copies
    // the bytes of the case it does not hold too, which g++ 12 takes for a read of an
    // uninitialised value.
    const auto copied = [](const TextArg& value) { return std::visit([](auto held) { return TextArg(held); }, value); };
    // Walks the letters, and next moves on only when an argument is taken. For the letters N, A, S
    // with 3 and "Disk", the entries become 3, the application's name and "Disk". The check above
    // makes sure that next never runs past values.
    for (size_t i = 0; i < d.arguments.size(); ++i)
        filled[i] = d.arguments[i] == 'A' ? TextArg(std::string_view(appName())) : copied(values[next++]);
    // Only the entries that have a letter are passed on; the rest of filled are defaults and must
    // not be taken for arguments.
    const std::span arguments(filled.data(), d.arguments.size());
    // The position counts all letters, A included, so it belongs to filled and not to values. For
    // the letters A, N a counted position of 1 means filled[1], while the same number sits in
    // values[0]. The entry must hold an int64_t, or std::get throws.
    if constexpr (constexpr auto counted = countedArgument(d.arguments); counted.has_value()) {
        return text(d.key, d.english, arguments, Counted{.count = std::get<int64_t>(filled[*counted]), .one = d.one});
    } else {
        return text(d.key, d.english, arguments);
    }
}

}  // namespace

// Takes the finished sum of photos and videos; hero adds them up before calling.
std::string heroReady(int64_t count) { return word<Key::heroReady>(count); }
// Takes a phrase and not a number: countPhotos has already chosen the form of the noun, so this
// text needs no count of its own.
std::string heroReadyPhotos(std::string_view photos) { return word<Key::heroReadyPhotos>(photos); }
// Both counts are integers, so swapping done and total would compile; done comes first.
std::string heroCopying(int64_t done, int64_t total, std::string_view drive) {
    return word<Key::heroCopying>(done, total, drive);
}
// For the headline, hero passes the total of its Done step as onDrive.
std::string heroDone(int64_t onDrive, std::string_view drive) { return word<Key::heroDone>(onDrive, drive); }
std::string heroAllow() { return word<Key::heroAllow>(); }
std::string heroAccessOff() { return word<Key::heroAccessOff>(); }
std::string heroChooseDrive() { return word<Key::heroChooseDrive>(); }
std::string heroAnotherDrive() { return word<Key::heroAnotherDrive>(); }
std::string heroAccessRestricted() { return word<Key::heroAccessRestricted>(); }
std::string heroStopped() { return word<Key::heroStopped>(); }
std::string heroEmpty() { return word<Key::heroEmpty>(); }
std::string accessAllowButton() { return word<Key::accessAllowButton>(); }
std::string accessOpenSettings() { return word<Key::accessOpenSettings>(); }
std::string accessOff() { return word<Key::accessOff>(); }
std::string accessDeniedLine() { return word<Key::accessDeniedLine>(); }
std::string accessRestrictedLine() { return word<Key::accessRestrictedLine>(); }
std::string accessNoneYet() { return word<Key::accessNoneYet>(); }
std::string accessLimited(int64_t count) { return word<Key::accessLimited>(count); }
std::string accessPromiseRead() { return word<Key::accessPromiseRead>(); }
std::string accessPromiseChecked() { return word<Key::accessPromiseChecked>(); }
std::string accessPromiseFiles() { return word<Key::accessPromiseFiles>(); }
std::string driveChooseDrive() { return word<Key::driveChooseDrive>(); }
std::string driveChoose() { return word<Key::driveChoose>(); }
std::string driveChange() { return word<Key::driveChange>(); }
std::string driveNoneYet() { return word<Key::driveNoneYet>(); }
std::string driveHint() { return word<Key::driveHint>(); }
std::string driveDropHere() { return word<Key::driveDropHere>(); }
std::string driveSameDisk() { return word<Key::driveSameDisk>(); }
// Shared by the headline that asks for the drive and by the footer when there is no stopped run to
// carry on.
std::string driveAway(std::string_view drive) { return word<Key::driveAway>(drive); }
std::string driveReading(std::string_view drive) { return word<Key::driveReading>(drive); }
std::string driveNotAnswering(std::string_view drive) { return word<Key::driveNotAnswering>(drive); }
// Two strings the compiler cannot tell apart: the drive's name goes first, the reason second.
std::string driveRecordUnreadable(std::string_view drive, std::string_view why) {
    return word<Key::driveRecordUnreadable>(drive, why);
}
std::string driveFolderMissing(std::string_view drive) { return word<Key::driveFolderMissing>(drive); }
std::string driveAddSecond() { return word<Key::driveAddSecond>(); }
std::string driveForget(std::string_view drive) { return word<Key::driveForget>(drive); }
std::string driveShow(std::string_view drive) { return word<Key::driveShow>(drive); }
std::string driveFormat(std::string_view format) { return word<Key::driveFormat>(format); }
std::string driveReadOnly() { return word<Key::driveReadOnly>(); }
std::string driveNetwork() { return word<Key::driveNetwork>(); }
std::string driveTimeMachine() { return word<Key::driveTimeMachine>(); }
std::string drivePhotosLibrary() { return word<Key::drivePhotosLibrary>(); }
std::string driveOtherFiles() { return word<Key::driveOtherFiles>(); }
std::string driveOtherLibrary() { return word<Key::driveOtherLibrary>(); }
std::string driveCloudFolder() { return word<Key::driveCloudFolder>(); }
// Wants the display name that fileSourceName returns; the folder's own name would be accepted just
// as well and would show up as it is.
std::string driveFileSource(std::string_view source) { return word<Key::driveFileSource>(source); }
std::string driveRoomTimes(int64_t times) { return word<Key::driveRoomTimes>(times); }
// The amount must come formatted, as it does from driveRoom; it stands before the drive's name.
std::string driveRoomNeeds(std::string_view missing, std::string_view drive) {
    return word<Key::driveRoomNeeds>(missing, drive);
}
std::string driveRoomReserve(std::string_view reserve) { return word<Key::driveRoomReserve>(reserve); }
std::string driveRoomTight() { return word<Key::driveRoomTight>(); }
std::string driveRoomMany() { return word<Key::driveRoomMany>(); }
std::string driveRoomRest() { return word<Key::driveRoomRest>(); }
// Also serves as a building block: its result is put inside heroReadyPhotos.
std::string countPhotos(int64_t count) { return word<Key::countPhotos>(count); }
std::string countVideos(int64_t count) { return word<Key::countVideos>(count); }
std::string countAlbums(int64_t count) { return word<Key::countAlbums>(count); }
// Used as the first part of a history row, where historyDetails leaves it out for a count below 1.
std::string countAdded(int64_t count) { return word<Key::countAdded>(count); }
std::string cardPhotos() { return word<Key::cardPhotos>(); }
std::string cardDrive() { return word<Key::cardDrive>(); }
std::string cardFree(std::string_view free) { return word<Key::cardFree>(free); }
std::string cardConnected() { return word<Key::cardConnected>(); }
std::string cardNotConnected() { return word<Key::cardNotConnected>(); }
std::string cardReading() { return word<Key::cardReading>(); }
std::string cardNotAnswering() { return word<Key::cardNotAnswering>(); }
std::string cardRecordUnreadable(std::string_view why) { return word<Key::cardRecordUnreadable>(why); }
std::string cardFolderMissing() { return word<Key::cardFolderMissing>(); }
std::string cardLast() { return word<Key::cardLast>(); }
std::string cardNever() { return word<Key::cardNever>(); }
std::string cardNeverTo(std::string_view drive) { return word<Key::cardNeverTo>(drive); }
std::string cardThisBackup() { return word<Key::cardThisBackup>(); }
std::string cardNext() { return word<Key::cardNext>(); }
std::string cardShowInFinder() { return word<Key::cardShowInFinder>(); }
std::string cardHideList() { return word<Key::cardHideList>(); }
std::string cardShowList() { return word<Key::cardShowList>(); }
std::string cardSkipped(int64_t count) { return word<Key::cardSkipped>(count); }
// Also the headline while a run is starting, so the wording has to work as a headline too.
std::string cardBackingUp() { return word<Key::cardBackingUp>(); }
// footProgress puts a full stop and a blank after this text, so the table's text should end
// without one.
std::string cardContinuing() { return word<Key::cardContinuing>(); }
std::string cardPickingUp(int64_t count) { return word<Key::cardPickingUp>(count); }
std::string cardPaused() { return word<Key::cardPaused>(); }
std::string cardFilesOf(int64_t done, int64_t total) { return word<Key::cardFilesOf>(done, total); }
std::string cardChecking(int64_t checked, int64_t total) { return word<Key::cardChecking>(checked, total); }
std::string cardGettingICloud() { return word<Key::cardGettingICloud>(); }
std::string cardDownloaded(int64_t count) { return word<Key::cardDownloaded>(count); }
std::string runBackUpNow() { return word<Key::runBackUpNow>(); }
std::string runReady(std::string_view drive) { return word<Key::runReady>(drive); }
std::string runUpToDate(std::string_view drive) { return word<Key::runUpToDate>(drive); }
// The number of items is an integer and the size a formatted string, so mixing up these two fails
// to compile.
std::string runToCopy(int64_t items, std::string_view size) { return word<Key::runToCopy>(items, size); }
std::string runToCopyEdits(std::string_view size) { return word<Key::runToCopyEdits>(size); }
std::string runAlbumCopies(int64_t count) { return word<Key::runAlbumCopies>(count); }
std::string recentTitle() { return word<Key::recentTitle>(); }
std::string recentTitleRunning() { return word<Key::recentTitleRunning>(); }
std::string recentAx(int64_t count) { return word<Key::recentAx>(count); }
std::string yearsItems(int64_t count) { return word<Key::yearsItems>(count); }
// The year is text here and in the functions below that name one, so a bare integer is not
// accepted.
std::string yearsEarlier(std::string_view year) { return word<Key::yearsEarlier>(year); }
std::string yearsUndated() { return word<Key::yearsUndated>(); }
std::string yearsHint() { return word<Key::yearsHint>(); }
// Here items is a finished phrase and onDrive a bare number. Year, items and drive are all
// strings, so nothing but their order keeps them apart.
std::string yearsAxCopying(std::string_view year, std::string_view items, int64_t onDrive, std::string_view drive) {
    return word<Key::yearsAxCopying>(year, items, onDrive, drive);
}
std::string yearsAxAll(std::string_view year, std::string_view items, std::string_view drive) {
    return word<Key::yearsAxAll>(year, items, drive);
}
// Has the same arguments as yearsAxCopying and differs in its key alone; the caller decides which
// state is true.
std::string yearsAxSome(std::string_view year, std::string_view items, int64_t onDrive, std::string_view drive) {
    return word<Key::yearsAxSome>(year, items, onDrive, drive);
}
std::string yearsAxNone(std::string_view year, std::string_view items, std::string_view drive) {
    return word<Key::yearsAxNone>(year, items, drive);
}
// This and the next function take the same arguments, so the choice between a good and a bad
// outcome lies wholly with the caller.
std::string lastCheckedOK(std::string_view date, int64_t count) { return word<Key::lastCheckedOK>(date, count); }
std::string lastCheckedLook(std::string_view date, int64_t count) { return word<Key::lastCheckedLook>(date, count); }
std::string progressLooking() { return word<Key::progressLooking>(); }
std::string progressCopying() { return word<Key::progressCopying>(); }
std::string progressFinishing() { return word<Key::progressFinishing>(); }
std::string progressFiles(int64_t done, int64_t total) { return word<Key::progressFiles>(done, total); }
// Both amounts arrive formatted, the one done first. The next function differs only in its key.
std::string progressSize(std::string_view done, std::string_view total) { return word<Key::progressSize>(done, total); }
std::string progressSizeAbout(std::string_view done, std::string_view total) {
    return word<Key::progressSizeAbout>(done, total);
}
// footWaitingNetwork closes this text with a full stop of its own, so none belongs at the end of
// the table's text.
std::string progressWaitingNetwork() { return word<Key::progressWaitingNetwork>(); }
std::string progressStartupLow() { return word<Key::progressStartupLow>(); }
std::string progressPause() { return word<Key::progressPause>(); }
std::string progressResume() { return word<Key::progressResume>(); }
std::string progressStop() { return word<Key::progressStop>(); }
// Three texts for one estimate. This one needs no number, and the next two take a single unit
// each, so minutes and hours are never told together.
std::string progressLeftUnderMinute() { return word<Key::progressLeftUnderMinute>(); }
std::string progressLeftMinutes(int64_t minutes) { return word<Key::progressLeftMinutes>(minutes); }
std::string progressLeftHours(int64_t hours) { return word<Key::progressLeftHours>(hours); }
std::string doneUpdated(int64_t count) { return word<Key::doneUpdated>(count); }
std::string doneMoved(int64_t count) { return word<Key::doneMoved>(count); }
std::string doneRemoved(int64_t count) { return word<Key::doneRemoved>(count); }
std::string doneSetAside(int64_t count) { return word<Key::doneSetAside>(count); }
std::string doneMissing(int64_t count) { return word<Key::doneMissing>(count); }
std::string doneHeldBack(int64_t count) { return word<Key::doneHeldBack>(count); }
// The count comes first and the drive second, also in the other texts of this group that name a
// drive.
std::string donePutBack(int64_t count, std::string_view drive) { return word<Key::donePutBack>(count, drive); }
std::string doneMissingHeld(int64_t count, std::string_view drive) { return word<Key::doneMissingHeld>(count, drive); }
std::string doneConflicts(std::string_view names) { return word<Key::doneConflicts>(names); }
std::string doneKeptDetails(int64_t count) { return word<Key::doneKeptDetails>(count); }
std::string doneKeptFolders(int64_t count) { return word<Key::doneKeptFolders>(count); }
std::string doneStartedFresh() { return word<Key::doneStartedFresh>(); }
std::string doneAlreadyThere(int64_t count, std::string_view drive) {
    return word<Key::doneAlreadyThere>(count, drive);
}
std::string doneCopyMissing() { return word<Key::doneCopyMissing>(); }
std::string doneMoveHeldBack() { return word<Key::doneMoveHeldBack>(); }
// The order is need, drive, free, the same as in footRoom. All three are strings, so swapping the
// two amounts would compile and tell the user the opposite.
std::string stopRoom(std::string_view need, std::string_view drive, std::string_view free) {
    return word<Key::stopRoom>(need, drive, free);
}
std::string stopFailed() { return word<Key::stopFailed>(); }
std::string stopUser() { return word<Key::stopUser>(); }
std::string stopDriveFull(std::string_view drive) { return word<Key::stopDriveFull>(drive); }
std::string stopDriveLeft(std::string_view drive) { return word<Key::stopDriveLeft>(drive); }
std::string stopEjected(std::string_view drive) { return word<Key::stopEjected>(drive); }
std::string stopOffline() { return word<Key::stopOffline>(); }
std::string stopCatalogDamaged() { return word<Key::stopCatalogDamaged>(); }
std::string stopOtherLibrary(std::string_view drive) { return word<Key::stopOtherLibrary>(drive); }
std::string skipGone() { return word<Key::skipGone>(); }
std::string skipReadBack() { return word<Key::skipReadBack>(); }
std::string skipDriveRefused() { return word<Key::skipDriveRefused>(); }
std::string skipFailed() { return word<Key::skipFailed>(); }
std::string footNeedsBoth() { return word<Key::footNeedsBoth>(); }
std::string footNeedsAccess() { return word<Key::footNeedsAccess>(); }
std::string libraryMissing(std::string_view folder) { return word<Key::libraryMissing>(folder); }
std::string libraryMissingLine() { return word<Key::libraryMissingLine>(); }
std::string libraryNotAnswering(std::string_view folder) { return word<Key::libraryNotAnswering>(folder); }
std::string libraryBackUpAsItIs() { return word<Key::libraryBackUpAsItIs>(); }
std::string libraryHolds(int64_t items) { return word<Key::libraryHolds>(items); }
// Two integers that only their order keeps apart: the items first, then the number found.
std::string libraryHoldsAgainst(int64_t items, int64_t found) { return word<Key::libraryHoldsAgainst>(items, found); }
std::string footNeedsDrive() { return word<Key::footNeedsDrive>(); }
// Serves two situations: a chosen drive that cannot be used, and a run stopped because the folder
// belongs to another library.
std::string footNeedsAnotherDrive() { return word<Key::footNeedsAnotherDrive>(); }
// The percent is passed on unchanged, without clamping. footProgress and footWaitingNetwork add
// full stops around this text.
std::string footCopied(int64_t percent) { return word<Key::footCopied>(percent); }
std::string footPaused(int64_t percent) { return word<Key::footPaused>(percent); }
std::string footPausing() { return word<Key::footPausing>(); }
std::string footStopping() { return word<Key::footStopping>(); }
std::string footChecking(int64_t percent) { return word<Key::footChecking>(percent); }
std::string footLeft(int64_t files, std::string_view size) { return word<Key::footLeft>(files, size); }
std::string footAdded(int64_t count, std::string_view drive) { return word<Key::footAdded>(count, drive); }
// Also a part of the history row, so the wording has to make sense for a run long past and not
// just for the present one.
std::string footWaiting(int64_t count) { return word<Key::footWaiting>(count); }
// Used in three places: the status line, the history row that has nothing else to say, and the
// title of a notification.
std::string footSkipped(int64_t count) { return word<Key::footSkipped>(count); }
std::string footCheckedOK(int64_t count) { return word<Key::footCheckedOK>(count); }
std::string footCheckedLook(int64_t count) { return word<Key::footCheckedLook>(count); }
std::string footCheckStopped() { return word<Key::footCheckStopped>(); }
std::string footFailed(int64_t done, int64_t total) { return word<Key::footFailed>(done, total); }
std::string footRoom(std::string_view need, std::string_view drive, std::string_view free) {
    return word<Key::footRoom>(need, drive, free);
}
// Unlike its neighbours it takes the drive first. The check in word goes by the order of the
// letters, so the arguments have to follow the text's placeholders.
std::string footFull(std::string_view drive, int64_t done, int64_t total) {
    return word<Key::footFull>(drive, done, total);
}
std::string footOffline(int64_t done, int64_t total) { return word<Key::footOffline>(done, total); }
// Said both when the user stops a run and when the drive leaves, so the text must not name a
// cause.
std::string footStopped(int64_t done, int64_t total) { return word<Key::footStopped>(done, total); }
std::string footStoppedEject(int64_t done, int64_t total) { return word<Key::footStoppedEject>(done, total); }
std::string footCatalogDamaged() { return word<Key::footCatalogDamaged>(); }
std::string footPlugIn(std::string_view drive, int64_t done, int64_t total) {
    return word<Key::footPlugIn>(drive, done, total);
}
std::string nextManual() { return word<Key::nextManual>(); }
std::string nextAfterThis() { return word<Key::nextAfterThis>(); }
// Needs a name. A caller without one takes nextConnectAny, and Words::nextConnect makes that
// choice from an optional.
std::string nextConnect(std::string_view drive) { return word<Key::nextConnect>(drive); }
std::string nextConnectAny() { return word<Key::nextConnectAny>(); }
std::string nextHourly() { return word<Key::nextHourly>(); }
// Takes the hour as a finished label in the user's calendar and locale, not as a number. The
// function of the same name in Words takes the number and makes the label.
std::string nextNightly(std::string_view hour) { return word<Key::nextNightly>(hour); }
// The day is text because it may be a date label, a weekday or a day of the month.
std::string nextDated(std::string_view day, std::string_view hour) { return word<Key::nextDated>(day, hour); }
std::string nextCarriesOn(int64_t done, int64_t total) { return word<Key::nextCarriesOn>(done, total); }
std::string nextCopiesAgain(int64_t count) { return word<Key::nextCopiesAgain>(count); }
std::string nextTickConnect(std::string_view drive) { return word<Key::nextTickConnect>(drive); }
std::string nextTickConnectAny() { return word<Key::nextTickConnectAny>(); }
std::string nextTickHourly() { return word<Key::nextTickHourly>(); }
std::string nextTickNightly(std::string_view hour) { return word<Key::nextTickNightly>(hour); }
std::string nextTickWeekly(std::string_view weekday, std::string_view hour) {
    return word<Key::nextTickWeekly>(weekday, hour);
}
// The day is a bare integer here, since this text is used for monthly runs alone.
std::string nextTickMonthly(int64_t day, std::string_view hour) { return word<Key::nextTickMonthly>(day, hour); }
// For when access and drive are both missing; each of the next two names one of them.
// Words::nextTicksWait picks among the three.
std::string nextTicksWait() { return word<Key::nextTicksWait>(); }
std::string nextTicksWaitAccess() { return word<Key::nextTicksWaitAccess>(); }
std::string nextTicksWaitDrive() { return word<Key::nextTicksWaitDrive>(); }
std::string nextWaitsPower() { return word<Key::nextWaitsPower>(); }
std::string nextWaitsLowPower() { return word<Key::nextWaitsLowPower>(); }
std::string historyTitle() { return word<Key::historyTitle>(); }
std::string historyShow() { return word<Key::historyShow>(); }
std::string historyEmpty() { return word<Key::historyEmpty>(); }
std::string historyEmptyLine() { return word<Key::historyEmptyLine>(); }
std::string historyToday() { return word<Key::historyToday>(); }
std::string historyYesterday() { return word<Key::historyYesterday>(); }
std::string historyRuns(int64_t count, std::string_view drive) { return word<Key::historyRuns>(count, drive); }
std::string historyManual() { return word<Key::historyManual>(); }
std::string historyNightly() { return word<Key::historyNightly>(); }
std::string historyConnected() { return word<Key::historyConnected>(); }
std::string historyTidied(int64_t count) { return word<Key::historyTidied>(count); }
std::string historySetAside(int64_t count) { return word<Key::historySetAside>(count); }
// The file's name comes first, then the reason, which historySkippedRow in Words has already
// worded.
std::string historySkippedRow(std::string_view file, std::string_view reason) {
    return word<Key::historySkippedRow>(file, reason);
}
// Doubles as the title of the notification about missing room, so it has to read well without a
// history row around it.
std::string historyStopRoom(std::string_view drive) { return word<Key::historyStopRoom>(drive); }
std::string historyStopFailed() { return word<Key::historyStopFailed>(); }
std::string historyStopUser() { return word<Key::historyStopUser>(); }
std::string historyStopFull(std::string_view drive) { return word<Key::historyStopFull>(drive); }
std::string historyStopLeft(std::string_view drive) { return word<Key::historyStopLeft>(drive); }
std::string historyStopEjected() { return word<Key::historyStopEjected>(); }
std::string historyStopOffline() { return word<Key::historyStopOffline>(); }
std::string historyStopRecord() { return word<Key::historyStopRecord>(); }
std::string historyStopOtherLibrary() { return word<Key::historyStopOtherLibrary>(); }
std::string noticeStale(int64_t days) { return word<Key::noticeStale>(days); }
std::string noticeFull(std::string_view drive) { return word<Key::noticeFull>(drive); }
std::string noticeStaleBody() { return word<Key::noticeStaleBody>(); }
std::string noticeLookBody() { return word<Key::noticeLookBody>(); }
std::string noticeCheckBody() { return word<Key::noticeCheckBody>(); }
std::string noticeFullBody() { return word<Key::noticeFullBody>(); }
std::string noticeSwitch() { return word<Key::noticeSwitch>(); }
std::string noticeDetail() { return word<Key::noticeDetail>(); }
std::string noticeRefused() { return word<Key::noticeRefused>(); }
std::string filesCard() { return word<Key::filesCard>(); }
std::string filesIntro() { return word<Key::filesIntro>(); }
std::string filesNotYet() { return word<Key::filesNotYet>(); }
std::string filesCopying() { return word<Key::filesCopying>(); }
std::string filesUpToDate() { return word<Key::filesUpToDate>(); }
std::string filesWaiting(int64_t count) { return word<Key::filesWaiting>(count); }
std::string filesGone(int64_t count) { return word<Key::filesGone>(count); }
std::string filesRefused(std::string_view folder) { return word<Key::filesRefused>(folder); }
std::string filesHoldsBackup(std::string_view folder) { return word<Key::filesHoldsBackup>(folder); }
std::string filesMoveToRemoved() { return word<Key::filesMoveToRemoved>(); }
// These three are the possible results of fileSourceName, which also builds them into the refusal
// of a folder that is itself a file source.
std::string filesIcloud() { return word<Key::filesIcloud>(); }
std::string filesDesktop() { return word<Key::filesDesktop>(); }
std::string filesDocuments() { return word<Key::filesDocuments>(); }
std::string checkButton() { return word<Key::checkButton>(); }
std::string checkRunning() { return word<Key::checkRunning>(); }
std::string checkFiles(int64_t checked, int64_t total) { return word<Key::checkFiles>(checked, total); }
std::string checkAllOK(int64_t count) { return word<Key::checkAllOK>(count); }
// Seen in the headline and as a notification title; a change of the text reaches both.
std::string checkNeedsLook(int64_t count) { return word<Key::checkNeedsLook>(count); }
std::string checkMissing(int64_t count) { return word<Key::checkMissing>(count); }
std::string checkChanged(int64_t count) { return word<Key::checkChanged>(count); }
std::string checkUnknown(int64_t count) { return word<Key::checkUnknown>(count); }
std::string checkStopped() { return word<Key::checkStopped>(); }
std::string checkCopyAgain() { return word<Key::checkCopyAgain>(); }
std::string checkQueued(int64_t count) { return word<Key::checkQueued>(count); }
std::string checkBeside() { return word<Key::checkBeside>(); }
std::string exportButton() { return word<Key::exportButton>(); }
std::string exportName() { return word<Key::exportName>(); }
std::string exportFailed() { return word<Key::exportFailed>(); }
std::string menuOpen() { return word<Key::menuOpen>(); }
std::string menuSettings() { return word<Key::menuSettings>(); }
std::string menuPause() { return word<Key::menuPause>(); }
std::string menuResume() { return word<Key::menuResume>(); }
std::string menuStop() { return word<Key::menuStop>(); }
std::string menuStopCheck() { return word<Key::menuStopCheck>(); }
std::string notchStart(std::string_view drive) { return word<Key::notchStart>(drive); }
// The functions from here to the end take no arguments. For them argumentsFit accepts letters that
// are empty or all A, so the application's name is the one thing that can still be filled in.
std::string notchPause() { return word<Key::notchPause>(); }
std::string notchStop() { return word<Key::notchStop>(); }
std::string notchSetting() { return word<Key::notchSetting>(); }
std::string notchSettingDetail() { return word<Key::notchSettingDetail>(); }
std::string notchDropSetting() { return word<Key::notchDropSetting>(); }
std::string notchDropSettingDetail() { return word<Key::notchDropSettingDetail>(); }
std::string shortcutAlready() { return word<Key::shortcutAlready>(); }
std::string shortcutStopped() { return word<Key::shortcutStopped>(); }
std::string shortcutNothing() { return word<Key::shortcutNothing>(); }
std::string shortcutNotBacking() { return word<Key::shortcutNotBacking>(); }
std::string axStarted() { return word<Key::axStarted>(); }
// Pausing has its own key here, in the menu, in the notch and in the progress texts, so one can be
// reworded without touching the others.
std::string axPaused() { return word<Key::axPaused>(); }
std::string axResumed() { return word<Key::axResumed>(); }
std::string axBackupProgress() { return word<Key::axBackupProgress>(); }
std::string axCheckProgress() { return word<Key::axCheckProgress>(); }
std::string helpDiagnostics() { return word<Key::helpDiagnostics>(); }
std::string settingsTitle() { return word<Key::settingsTitle>(); }
std::string settingsBackupTab() { return word<Key::settingsBackupTab>(); }
std::string settingsScheduleTab() { return word<Key::settingsScheduleTab>(); }
std::string settingsAbout() { return word<Key::settingsAbout>(); }
std::string settingsNeedsFolder() { return word<Key::settingsNeedsFolder>(); }
std::string settingsFolders() { return word<Key::settingsFolders>(); }
std::string settingsLayoutDate() { return word<Key::settingsLayoutDate>(); }
std::string settingsLayoutAlbum() { return word<Key::settingsLayoutAlbum>(); }
// A setting's label and its detail are separate texts, and nothing here ties them together: a new
// meaning has to be written into both.
std::string settingsLayoutDateDetail() { return word<Key::settingsLayoutDateDetail>(); }
std::string settingsLayoutAlbumDetail() { return word<Key::settingsLayoutAlbumDetail>(); }
std::string settingsLayoutKept() { return word<Key::settingsLayoutKept>(); }
std::string settingsPhotosSection() { return word<Key::settingsPhotosSection>(); }
std::string settingsHidden() { return word<Key::settingsHidden>(); }
std::string settingsHiddenDetail() { return word<Key::settingsHiddenDetail>(); }
std::string settingsRemoved() { return word<Key::settingsRemoved>(); }
std::string settingsRemovedDetail() { return word<Key::settingsRemovedDetail>(); }
std::string settingsIcloud() { return word<Key::settingsIcloud>(); }
std::string settingsScheduledDownloads() { return word<Key::settingsScheduledDownloads>(); }
std::string settingsScheduledDownloadsDetail() { return word<Key::settingsScheduledDownloadsDetail>(); }
std::string settingsAvoidLimited() { return word<Key::settingsAvoidLimited>(); }
std::string settingsAvoidLimitedDetail() { return word<Key::settingsAvoidLimitedDetail>(); }
std::string settingsOnConnect() { return word<Key::settingsOnConnect>(); }
std::string settingsNightly() { return word<Key::settingsNightly>(); }
std::string settingsAfter() { return word<Key::settingsAfter>(); }
std::string settingsWhileOpen() { return word<Key::settingsWhileOpen>(); }
std::string repeatLabel() { return word<Key::repeatLabel>(); }
std::string repeatHourly() { return word<Key::repeatHourly>(); }
std::string repeatDaily() { return word<Key::repeatDaily>(); }
std::string repeatWeekly() { return word<Key::repeatWeekly>(); }
std::string repeatMonthly() { return word<Key::repeatMonthly>(); }
// The repeats have one text as a choice and another as a switch. Daily has no switch text in this
// group, so code that walks over the repeats must treat it apart.
std::string repeatSwitchHourly() { return word<Key::repeatSwitchHourly>(); }
std::string repeatSwitchWeekly() { return word<Key::repeatSwitchWeekly>(); }
std::string repeatSwitchMonthly() { return word<Key::repeatSwitchMonthly>(); }
std::string repeatWeekday() { return word<Key::repeatWeekday>(); }
std::string repeatDay() { return word<Key::repeatDay>(); }
std::string repeatHourlyNote() { return word<Key::repeatHourlyNote>(); }

}  // namespace orrery::Words::key
