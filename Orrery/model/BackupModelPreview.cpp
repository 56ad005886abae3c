#include "Orrery/model/BackupModel.h"

#include "Orrery/model/PreviewWork.h"
#include "Orrery/runtime/Weakly.h"
#include "OrreryCore/Saturating.h"
#include "OrreryCore/catalog/Catalog.h"
#include "OrreryCore/run/Recent.h"
#include "OrreryCore/texts/YearStrip.h"
#include "LarkspurKit/Cancelled.h"
#include "drive-and-files/CatalogStore.h"

#include <exception>
#include <expected>
#include <string>

// The preview of the next run and the library's facts: the access and the library counts,
// the preview worker and its applier, and the two smaller computations that fill the year
// strip and the recent photos while no backup can run.

namespace orrery {

namespace {

// A request that is not forced leaves a preview this young alone.
constexpr double previewFresh = 60.0;
// The recent photos read from the catalog alone.
constexpr int64_t catalogRecentLimit = 12;

bool isUsable(const std::optional<DriveUse>& use) { return use && use->isUsable(); }

bool samePlace(const std::optional<std::filesystem::path>& a, const std::optional<std::filesystem::path>& b) {
    if (!a || !b) return !a && !b;
    return a->string() == b->string();
}

}  // namespace

void BackupModel::lookAgain(std::function<void()> then) {
    library_->readAgain();
    drive_->refresh();
    files_->lookAgain();
    // `then` once each of the three has been shown.
    auto left = std::make_shared<int>(3);
    auto each = [left, then = std::move(then)] {
        if (--*left == 0 && then) then();
    };
    library_->whenLooked(each);
    drive_->whenLooked(each);
    files_->whenLooked(each);
}

void BackupModel::refresh(std::function<void()> done) {
    lookAgain(weakly(this, [done = std::move(done)](BackupModel& model) mutable { model.looked(std::move(done)); }));
}

void BackupModel::looked(std::function<void()> done) {
    if (!rules_.hasPhotosAccess()) {
        if (!drive_->destination() || (drive_->driveUse() && !isUsable(drive_->driveUse()))) library_->showYears({});
    }
    // A missing library is not counted: it is no library of no photos. What lies where its
    // disk is no longer mounted is counted for the Photos card alone, told against what the
    // last backup found there, so that the user can tell the library put back from a file
    // saved into the bare mount point.
    const bool missing = library_->missing().has_value();
    // A library whose disk does not answer is not counted: the count would wait on it too.
    if (!rules_.hasPhotosAccess() || (missing && !library_->missingHoldsSomething()) || !source_ ||
        library_->silent()) {
        if (done) done();
        return;
    }
    // What waits for the refresh (a verb's answer) waits for the count no longer than a look
    // waits for its disk: a library that stalls while it is counted leaves it waiting.
    auto once = std::make_shared<std::function<void()>>(std::move(done));
    auto finish = [once] {
        if (auto then = std::exchange(*once, nullptr)) then();
    };
    services_.scheduler->after(services_.silentAfter, finish);
    countLibrary(
        [missing](BackupModel& model, const LibraryCounts& counts) {
            if (missing) return model.library_->missingCounted(Saturating::add(counts.photos, counts.videos));
            // The library changed: its years are counted again at once, so that the year
            // strip follows the Photos card.
            const bool changed = model.library_->counts() && *model.library_->counts() != counts;
            model.library_->counted(counts);
            if (changed) model.yearsLag = true;
            model.refreshPreview(changed);
        },
        std::move(finish));
}

void BackupModel::countLibrary(std::function<void(BackupModel&, const LibraryCounts&)> counted,
                               std::function<void()> done) {
    services_.workers->start(
        [source = source_, hidden = options_.includeHidden](
            std::stop_token stop) -> std::expected<LibraryCounts, std::optional<std::string>> {
            try {
                return source->counts(hidden, stop);
            } catch (...) {
                return std::unexpected(failureOf("the photo library could not be counted", std::current_exception()));
            }
        },
        weakly(this, [counted = std::move(counted), done = std::move(done)](
                         BackupModel& model, std::expected<LibraryCounts, std::optional<std::string>> counts) {
            if (!counts && counts.error()) model.logFailure(*counts.error());
            if (counts) counted(model, *counts);
            if (done) done();
        }));
}

void BackupModel::refreshPreview(bool force) {
    if (!force) {
        if (previewTask) return;
        // Also a failed computation counts as this minute's: a library or catalog that fails
        // is not read again on every refresh.
        if (services_.clock.now().sinceReference - previewAt.sinceReference < previewFresh) return;
    }
    previewTask.cancel();
    previewTask = {};
    photos_->showPreview(std::nullopt);
    if (!rules_.canBackUp() || !source_) {
        refreshFromCatalog();
        refreshLibraryYears();
        return;
    }
    libraryTask.cancel();
    libraryTask = {};
    previewTask = services_.workers->start(
        [source = source_, catalogFile = drive_->facts().catalog, settings = photos_->runSettings(true), queued = checking_->checkFindings(),
         clock = services_.steady](std::stop_token stop) {
            return previewGlance(*source, catalogFile, settings, queued, *clock, stop);
        },
        weakly(this, [](BackupModel& model, std::expected<Glance, std::optional<std::string>> glance) {
            if (!glance && glance.error()) model.logFailure(*glance.error());
            model.previewTask = {};
            // A preview for a backup that can no longer run is dropped; the next one computes.
            // A run that started meanwhile keeps its years, counted before the run copied
            // anything, which the run's landings then fill in.
            if (!model.rules().canBackUp()) {
                if (glance && model.photos_->progress()) {
                    model.library_->showYears(std::move(glance->years));
                    model.yearsLag = false;
                }
                return;
            }
            model.photos_->showPreview(glance ? std::optional(glance->preview) : std::nullopt);
            if (glance) {
                model.photos_->showPlan(glance->preview);
                model.drive_->showBackupBytes(glance->backupBytes > 0 ? std::optional(glance->backupBytes) : std::nullopt);
                model.library_->showYears(std::move(glance->years));
                model.yearsLag = false;
                model.library_->showRecent(std::move(glance->recent));
            }
            model.previewAt = model.services_.clock.now();
        }));
}

bool BackupModel::wantsLibraryYears() const {
    return rules_.activity() == Activity::idle && rules_.hasPhotosAccess() && library_->years().empty() && !drive_->facts().catalog &&
           (!drive_->destination() || !isUsable(drive_->driveUse()));
}

void BackupModel::refreshFromCatalog() {
    if (rules_.activity() != Activity::idle || isUsable(drive_->driveUse())) return;
    if (!library_->years().empty() && !library_->recent().empty()) return;
    if (!drive_->facts().catalog) return;
    const RunSettings taken = photos_->runSettings(true);
    services_.workers->start(
        [catalogFile = *drive_->facts().catalog, hidden = options_.includeHidden, calendar = taken.layout.calendar](
            std::stop_token)
            -> std::expected<std::pair<std::vector<YearBox>, std::vector<std::string>>, std::optional<std::string>> {
            auto read = readCatalog(catalogFile);
            if (!read) return std::unexpected(std::move(read.error()));
            try {
                const auto& [catalog, stored] = *read;
                return std::pair(YearStrip::count(nullptr, catalog->entries, nullptr, hidden, calendar, {}),
                                 Recent::list(stored, catalog->entries, nullptr, catalogRecentLimit));
            } catch (...) {
                return std::unexpected(failureOf("the years of " + catalogFile.string() + " could not be counted",
                                                 std::current_exception()));
            }
        },
        weakly(this, [destination = drive_->destination()](BackupModel& model, auto result) {
            if (!result && result.error()) model.logFailure(*result.error());
            if (!result || !samePlace(model.drive()->destination(), destination)) return;
            // Only what is still empty is filled: a preview may have come back meanwhile.
            if (model.library_->years().empty()) model.library_->showYears(std::move(result->first));
            if (model.library_->recent().empty()) model.library_->showRecent(std::move(result->second));
        }));
}

void BackupModel::refreshLibraryYears() {
    if (!wantsLibraryYears() || libraryTask || !source_) return;
    const RunSettings taken = photos_->runSettings(true);
    libraryTask = services_.workers->start(
        [source = source_, hidden = options_.includeHidden, calendar = taken.layout.calendar](
            std::stop_token stop) -> std::expected<std::vector<YearBox>, std::optional<std::string>> {
            try {
                const LibrarySnapshot snapshot = source->snapshot(stop);
                return YearStrip::count(&snapshot.assets, {}, nullptr, hidden, calendar, {});
            } catch (...) {
                return std::unexpected(
                    failureOf("the years of the photo library could not be counted", std::current_exception()));
            }
        },
        weakly(this, [destination = drive_->destination()](BackupModel& model,
                                                  std::expected<std::vector<YearBox>, std::optional<std::string>> years) {
            if (!years && years.error()) model.logFailure(*years.error());
            model.libraryTask = {};
            if (!years || !samePlace(model.drive()->destination(), destination) || !model.wantsLibraryYears()) return;
            model.library_->showYears(std::move(*years));
        }));
}

}  // namespace orrery
