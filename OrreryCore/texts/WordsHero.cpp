/*
 * Turns a scene step, a refusal reason or a room line into its one text. Each function visits the
 * variant inside its argument, and the lambda for the case held calls the matching function in key
 * with the values that case carries. The visits have no catch-all, so a new case in one of these
 * variants stops the build until it is given a text. Some texts are shared with the footer, the
 * history or the notifications, so rewording them in the table shows there too.
 */
#include "OrreryCore/texts/WordsHero.h"

#include "OrreryCore/Overloaded.h"
#include "OrreryCore/Saturating.h"
#include "OrreryCore/texts/WordsHistory.h"
#include "OrreryCore/texts/WordsKey.h"

#include "LarkspurKit/Formatting.h"

#include <variant>

namespace orrery::Words {

namespace {

using Step = SteadScene::Step;

// A library of photos alone says how many photos; with videos, how many items.
std::string ready(const Step::Ready& ready) {
    // A single video switches to the item text: 120 photos and 5 videos read as 125 items, and 0
    // photos and 3 videos as 3. The sum goes through Saturating::add because overflow of a plain
    // signed sum would be undefined.
    if (ready.videos != 0) return key::heroReady(Saturating::add(ready.photos, ready.videos));
    // Filled in two steps: countPhotos words the number with its noun, and that phrase goes into
    // the headline. A library with neither photos nor videos comes here too, with 0.
    return key::heroReadyPhotos(key::countPhotos(ready.photos));
}

}  // namespace

std::string hero(const Step& step) {
    // Starting has no text of its own and borrows the card's. The drive and the counts come from
    // the step itself, so this needs no other state.
    return std::visit(Overloaded{
                          [](const Step::PlugIn& s) { return key::driveAway(s.drive); },
                          [](const Step::BacksUpTo& s) { return key::runReady(s.drive); },
                          [](const Step::NeedsLook& s) { return key::checkNeedsLook(s.count); },
                          [](const Step::Ready& s) { return ready(s); },
                          [](const Step::Copying& s) { return key::heroCopying(s.done, s.total, s.drive); },
                          [](const Step::Done& s) { return key::heroDone(s.total, s.drive); },
                          [](const Step::AllowAccess&) { return key::heroAllow(); },
                          [](const Step::AccessOff&) { return key::heroAccessOff(); },
                          [](const Step::ChooseDrive&) { return key::heroChooseDrive(); },
                          [](const Step::AnotherDrive&) { return key::heroAnotherDrive(); },
                          [](const Step::AccessRestricted&) { return key::heroAccessRestricted(); },
                          [](const Step::Stopped&) { return key::heroStopped(); },
                          [](const Step::Empty&) { return key::heroEmpty(); },
                          [](const Step::Starting&) { return key::cardBackingUp(); },
                      },
                      step.value);
}

std::string driveRefusal(const DriveUse::Reason& reason) {
    using Reason = DriveUse::Reason;
    // Only Format and FileSource carry a value into their text. The folder name of FileSource
    // first passes through fileSourceName, so the sentence shows the display name and not the name
    // on disk.
    return std::visit(Overloaded{
                          [](const Reason::Format& r) { return key::driveFormat(r.name); },
                          [](const Reason::ReadOnly&) { return key::driveReadOnly(); },
                          [](const Reason::Network&) { return key::driveNetwork(); },
                          [](const Reason::TimeMachine&) { return key::driveTimeMachine(); },
                          [](const Reason::PhotosLibrary&) { return key::drivePhotosLibrary(); },
                          [](const Reason::OtherFiles&) { return key::driveOtherFiles(); },
                          [](const Reason::OtherLibrary&) { return key::driveOtherLibrary(); },
                          [](const Reason::CloudFolder&) { return key::driveCloudFolder(); },
                          [](const Reason::FileSource& r) { return key::driveFileSource(fileSourceName(r.name)); },
                      },
                      reason.value);
}

std::string driveRoom(const RoomLine& line, std::string_view drive) {
    // The drive name is used by RestNeeds alone; the other cases ignore it.
    return std::visit(Overloaded{
                          [](const RoomLine::Times& r) { return key::driveRoomTimes(r.count); },
                          [drive](const RoomLine::RestNeeds& r) {
                              // The byte count is formatted first because the text takes a
                              // finished amount, not a number.
                              return key::driveRoomNeeds(larkspur::Formatting::bytes(r.bytes), drive);
                          },
                          [](const RoomLine::Tight&) { return key::driveRoomTight(); },
                          [](const RoomLine::Many&) { return key::driveRoomMany(); },
                          [](const RoomLine::RestFits&) { return key::driveRoomRest(); },
                      },
                      line.value);
}

}  // namespace orrery::Words
