/*
 * Holds what is known of the photo library for the windows and the rules, and keeps it current
 * through looks made on a worker. readAgain gathers access, standing, place and real path into one
 * Seen, and apply takes it over on the main thread, publishing through the setters once
 * construction is done. Counts, years and recent photos are handed in from outside through their
 * own methods. A silent disk takes a separate path: look_ calls showSilence, which logs it and
 * tells the status.
 */
#include "Orrery/model/LibraryFacts.h"

#include "drive-and-files/VolumeFacts.h"
#include "Orrery/model/ModelFacts.h"

#include "Orrery/model/FolderVolumes.h"
#include "Orrery/model/ModelValues.h"
#include "Orrery/model/Published.h"
#include "Orrery/runtime/Weakly.h"

#include <fmt/format.h>

#include <utility>

namespace orrery::hub {

struct LibraryFacts::Seen {
    Access access = Access::notAsked;
    Missing missing;
    std::optional<FolderVolumes::Place> place;
    std::optional<std::filesystem::path> real;
};

LibraryFacts::LibraryFacts(Needs needs, QObject* parent)
    : QObject(parent),
      needs_(std::move(needs)),
      look_(needs_.services, [this] { showSilence(); }) {
    // built_ is still false here, so a result applied during this call is assigned without
    // signals, while one that arrives later is published.
    readAgain();
    built_ = true;
}

void LibraryFacts::readAgain() {
    const ModelServices& services = needs_.services;
    const auto& library = services.library;
    // The captures are evaluated on the calling thread, so the worker never reaches into the maps
    // of needs_.volumes, which change on the main thread. Without a library folder both functions
    // and the folder string are empty, and the tests below skip them.
    look_.look([this, access = services.libraryAccess,
                standing = library ? needs_.volumes.standingLook(*library) : nullptr,
                place = library ? needs_.volumes.placeLook(*library) : nullptr,
                folder = library ? library->string() : std::string(),
                found = library ? needs_.volumes.itemsFound(*library) : std::nullopt]() -> DiskLook::Apply {
        Seen seen{.access = access->read()};
        // What the access reports comes first; only a folder it has no complaint about is judged
        // by its disk. Then unsure names the folder and adds the remembered count, away names it
        // alone, and there leaves missing empty.
        if (auto missing = access->unavailable()) {
            seen.missing = {.folder = std::move(missing)};
        } else if (standing) {
            const FolderVolumes::Standing now = standing();
            if (now == FolderVolumes::Standing::unsure)
                seen.missing = {.folder = folder, .holdsSomething = true, .found = found};
            else if (now == FolderVolumes::Standing::away)
                seen.missing = {.folder = folder};
        }
        // Read in the same look as the standing, because takeAsItIs stores this place as the
        // folder's own.
        if (place) seen.place = place();
        // Its real path, read here with the rest, for a drive folder to be compared with it
        // without reading the library's disk.
        if (!folder.empty()) seen.real = VolumeFacts::realFolder(folder);
        // Applied on the main thread, where the look (a member) is still this concern's.
        return [this, seen = std::move(seen)]() mutable { apply(std::move(seen)); };
    });
}

void LibraryFacts::checkMissing() { readAgain(); }

void LibraryFacts::apply(Seen seen) {
    // The place is replaced even by none, so that takeAsItIs cannot store an outdated one. The
    // real path stays as last known when a look brings none.
    place_ = std::move(seen.place);
    if (seen.real) real_ = std::move(seen.real);
    if (!built_) {
        access_ = seen.access;
        missing_ = std::move(seen.missing.folder);
        missingHolds_ = seen.missing.holdsSomething;
        missingFound_ = seen.missing.found;
        return;
    }
    setAccess(seen.access);
    setMissing(std::move(seen.missing));
}

void LibraryFacts::takeAsItIs() {
    const auto& library = needs_.services.library;
    // Where the look found the folder: what lies there is read from now on, and counted
    // again, so that the Photos card shows what a run reads.
    if (!library || !missingHolds_ || !place_) return;
    // This makes the present volume the remembered one, so the next standing look meets the same
    // volume and answers there. missing_ is not cleared here; it changes when such a look is
    // applied.
    needs_.volumes.found(*library, *place_);
    needs_.refresh();
}

void LibraryFacts::refresh() { needs_.refresh(); }

std::optional<std::filesystem::path> LibraryFacts::realPlace() const {
    const auto& library = needs_.services.library;
    if (!library) return std::nullopt;
    if (real_) return real_;
    return VolumeFacts::folderAsWritten(*library);
}

void LibraryFacts::allowAccess() {
    needs_.services.libraryAccess->ask(weakly(this, [](LibraryFacts& facts, Access answer) {
        // Set before the refresh, so that what the refresh reads of the access is already the
        // user's answer.
        facts.setAccess(answer);
        facts.needs_.refresh();
    }));
}

void LibraryFacts::openSettings() {
    if (offersSettings()) needs_.services.libraryAccess->openSettings();
}

void LibraryFacts::counted(LibraryCounts counts) { setCounts(std::move(counts)); }

void LibraryFacts::missingCounted(int64_t items) {
    // A count begun while the folder held something can come back after a newer look has ended
    // that state. An accepted one goes out under the folder's signal, as it has none of its own.
    if (!missingHolds_) return;
    publish(*this, missingItems_, std::optional(items), &LibraryFacts::missingChanged, needs_.assigned);
}

void LibraryFacts::showYears(std::vector<YearBox> years) {
    publish(*this, years_, std::move(years), &LibraryFacts::yearsChanged, needs_.assigned);
}

void LibraryFacts::showRecent(std::vector<std::string> recent) {
    publish(*this, recent_, std::move(recent), &LibraryFacts::recentChanged, needs_.assigned);
}

QVariant LibraryFacts::accessValue() const { return qml::toQml(access_); }
QVariant LibraryFacts::countsValue() const { return qml::toQml(counts_); }
QVariant LibraryFacts::missingValue() const { return qml::toQml(missing_); }
QVariant LibraryFacts::yearsValue() const { return qml::toQml(years_); }
QVariant LibraryFacts::recentValue() const { return qml::toQml(recent_); }

void LibraryFacts::setAccess(Access value) {
    publish(*this, access_, value, &LibraryFacts::accessChanged, needs_.assigned);
}

void LibraryFacts::setCounts(std::optional<LibraryCounts> value) {
    publish(*this, counts_, std::move(value), &LibraryFacts::countsChanged, needs_.assigned);
}

void LibraryFacts::setMissing(Missing value) {
    // Both are set before the folder is published, so that whoever is told of it reads values from
    // the same look. An earlier count stays while the folder goes on holding something.
    missingHolds_ = value.holdsSomething;
    missingFound_ = value.found;
    if (!missingHolds_) missingItems_.reset();
    publish(*this, missing_, std::move(value.folder), &LibraryFacts::missingChanged, needs_.assigned);
}

void LibraryFacts::showSilence() {
    const auto& library = needs_.services.library;
    std::optional<std::string> silent;
    if (look_.silent() && library) silent = library->string();
    // Repeated calls in an unchanged state end here, so one silence gives one journal line. When
    // the disk answers again, silent is empty and only the status is told.
    if (silent == silent_) return;
    if (silent)
        needs_.log.failed("the library folder " + *silent + " has not answered for " +
                          fmt::format("{:g}", needs_.services.silentAfter) +
                          " seconds: no backup starts until it answers");
    silent_ = std::move(silent);
    needs_.assigned.tell();
}

// Hands out addresses, not copies: the facts follow later changes of these members and must not
// outlive this object.
void LibraryFacts::fill(ModelFacts& facts) const {
    facts.librarySilent = &silent_;
    facts.access = &access_;
    facts.counts = &counts_;
    facts.missing = &missing_;
    facts.missingItems = &missingItems_;
    facts.missingFound = &missingFound_;
    facts.years = &years_;
    facts.recent = &recent_;
}

}  // namespace orrery::hub
