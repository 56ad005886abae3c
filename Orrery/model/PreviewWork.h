#pragma once
// The preview's work on a worker thread: the catalog opened read-only and the glance of the
// next run computed from it and the library. Nothing here touches the model; the model
// applies what comes back on the main thread.
#include "LarkspurKit/Clock.h"
#include "OrreryCore/catalog/Catalog.h"
#include "OrreryCore/model/PhotoSource.h"
#include "OrreryCore/texts/Glance.h"
#include "OrreryCore/run/RunSettings.h"

#include <exception>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace orrery {

// The catalog at `file` with its stored recent list (empty when that cannot be read),
// opened read-only once; else what failed, naming the catalog, with the system's text: it
// cannot be opened or read, or holds no catalog. The catalog is shared with the store's
// keeping of the last one loaded, unchanged: nothing is copied.
std::expected<std::pair<std::shared_ptr<const Catalog>, std::vector<std::string>>, std::string> readCatalog(
    const std::filesystem::path& file);

// What a worker's failure says: `what` and the exception's text; none for a stop, which is
// no failure.
std::optional<std::string> failureOf(const std::string& what, std::exception_ptr thrown);

// The catalog at `catalogFile` opened read-only (up to five tries 0.1 s apart on `clock`),
// then the glance of the next run; else what failed, with the system's text, when the
// catalog never opened or the library failed (nothing when it was stopped).
std::expected<Glance, std::optional<std::string>> previewGlance(
    PhotoSource& source, const std::optional<std::filesystem::path>& catalogFile, const RunSettings& settings,
    const std::set<std::string>& queued, larkspur::Clock& clock, std::stop_token stop);

}  // namespace orrery
