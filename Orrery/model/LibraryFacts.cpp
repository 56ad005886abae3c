#include "Orrery/model/LibraryFacts.h"
#include "Orrery/model/ModelFacts.h"

#include "Orrery/model/FolderVolumes.h"
#include "Orrery/model/ModelValues.h"
#include "Orrery/model/Published.h"
#include "Orrery/runtime/Weakly.h"

namespace orrery::hub {

LibraryFacts::LibraryFacts(Needs needs, QObject* parent)
    : QObject(parent),
      needs_(std::move(needs)),
      access_(needs_.services.libraryAccess->read()) {
    Missing missing = readMissing();
    missing_ = std::move(missing.folder);
    missingHolds_ = missing.holdsSomething;
    missingFound_ = missing.found;
}

void LibraryFacts::readAgain() {
    setAccess(needs_.services.libraryAccess->read());
    setMissing(readMissing());
}

void LibraryFacts::checkMissing() { setMissing(readMissing()); }

LibraryFacts::Missing LibraryFacts::readMissing() const {
    const ModelServices& services = needs_.services;
    if (auto missing = services.libraryAccess->unavailable()) return {.folder = std::move(missing)};
    if (!services.library) return {};
    const FolderVolumes::Standing standing = needs_.volumes.standing(*services.library);
    if (standing == FolderVolumes::Standing::there) return {};
    if (standing == FolderVolumes::Standing::away) return {.folder = services.library->string()};
    return {.folder = services.library->string(),
            .holdsSomething = true,
            .found = needs_.volumes.itemsFound(*services.library)};
}

void LibraryFacts::takeAsItIs() {
    const auto& library = needs_.services.library;
    if (!library || !missingHolds_) return;
    needs_.volumes.takeAsItIs(*library);
    needs_.refresh();
}

void LibraryFacts::refresh() { needs_.refresh(); }

void LibraryFacts::allowAccess() {
    needs_.services.libraryAccess->ask(weakly(this, [](LibraryFacts& facts, Access answer) {
        facts.setAccess(answer);
        facts.needs_.refresh();
    }));
}

void LibraryFacts::openSettings() {
    if (offersSettings()) needs_.services.libraryAccess->openSettings();
}

void LibraryFacts::counted(LibraryCounts counts) { setCounts(std::move(counts)); }

void LibraryFacts::missingCounted(int64_t items) {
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
    missingHolds_ = value.holdsSomething;
    missingFound_ = value.found;
    if (!missingHolds_) missingItems_.reset();
    publish(*this, missing_, std::move(value.folder), &LibraryFacts::missingChanged, needs_.assigned);
}

void LibraryFacts::fill(ModelFacts& facts) const {
    facts.access = &access_;
    facts.counts = &counts_;
    facts.missing = &missing_;
    facts.missingItems = &missingItems_;
    facts.missingFound = &missingFound_;
    facts.years = &years_;
    facts.recent = &recent_;
}

}  // namespace orrery::hub
