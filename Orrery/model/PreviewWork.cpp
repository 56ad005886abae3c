/*
 * Builds the glance of the next backup from a photo source and, when a catalog file is given, from
 * what that catalog holds. The catalog is read first, with repeated tries, and its contents then
 * go into the glance together with the settings and the queued names. Exceptions thrown while
 * reading or building come back as error values, where an empty optional means cancelled and a
 * text means failed.
 */
#include "Orrery/model/PreviewWork.h"

#include "Orrery/model/CatalogFailure.h"
#include "LarkspurKit/Cancelled.h"
#include "drive-and-files/CatalogStore.h"

#include <exception>
#include <utility>

namespace orrery {

namespace {

// Opening the catalog for a preview: this many tries, this far apart.
constexpr int catalogTries = 5;
constexpr larkspur::Clock::Duration catalogPause{0.1};

}  // namespace

std::expected<std::pair<std::shared_ptr<const Catalog>, std::vector<std::string>>, std::string> readCatalog(
    const std::filesystem::path& file) {
    try {
        CatalogStore store(file, true);
        auto catalog = store.loadShared();
        if (!catalog) return std::unexpected("the catalog " + file.string() + " holds no catalog");
        std::vector<std::string> recent;
        try {
            // The recent list is optional: if reading it throws a standard exception, the catalog
            // is still returned, with an empty list.
            recent = store.recent();
        } catch (const std::exception&) {
        }
        return std::pair(std::move(catalog), std::move(recent));
    } catch (...) {
        return std::unexpected(catalogFailure(file, std::current_exception()));
    }
}

// Rethrows the stored exception to sort it by type. Cancellation is caught ahead of the general
// handler, so it gives no text and is not reported as a failure.
std::optional<std::string> failureOf(const std::string& what, std::exception_ptr thrown) {
    try {
        std::rethrow_exception(thrown);
    } catch (const larkspur::Cancelled&) {
        return std::nullopt;
    } catch (const std::exception& e) {
        return what + ": " + e.what();
    } catch (...) {
        return what;
    }
}

std::expected<Glance, std::optional<std::string>> previewGlance(
    PhotoSource& source, const std::optional<std::filesystem::path>& catalogFile, const RunSettings& settings,
    const std::set<std::string>& queued, larkspur::Clock& clock, std::stop_token stop) {
    std::shared_ptr<const Catalog> catalog;
    std::vector<std::string> recent;
    if (catalogFile) {
        std::string failure;
        // Ends at the first catalog read; otherwise only the last try's failure text is kept.
        for (int attempt = 1; attempt <= catalogTries && !catalog; ++attempt) {
            if (auto read = readCatalog(*catalogFile)) {
                catalog = std::move(read->first);
                recent = std::move(read->second);
            } else {
                failure = std::move(read.error());
                // A cancelled pause returns at once; the tries still run out one by one.
                clock.sleepFor(catalogPause, stop);
            }
        }
        if (!catalog) {
            // A stop asked for during failed tries counts as a cancel, not as a missing catalog.
            if (stop.stop_requested()) return std::unexpected(std::nullopt);
            return std::unexpected("the preview found no catalog after " + std::to_string(catalogTries) +
                                   " tries: " + failure);
        }
    }
    try {
        // Without a catalog file the pointer passed here is null and the recent list empty.
        return Glance::make(source, catalog.get(), settings, queued, recent, stop);
    } catch (...) {
        return std::unexpected(failureOf("the preview of the next backup failed", std::current_exception()));
    }
}

}  // namespace orrery
