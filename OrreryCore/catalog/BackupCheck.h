#pragma once
// Check My Backup: reads every file the catalog records back from the drive, compares its
// SHA-256 with the recorded one, does the same for the record files the backup wrote, and
// lists the files on the drive the backup does not know. It changes nothing.
#include "OrreryCore/catalog/BackupFiles.h"
#include "OrreryCore/catalog/Catalog.h"
#include "OrreryCore/model/Drive.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace orrery::BackupCheck {

// A file whose content differs from the record.
struct Changed {
    std::string path;
    std::string sha256;  // found now

    friend bool operator==(const Changed&, const Changed&) = default;
};

struct Report {
    int64_t ok = 0;  // catalogued files read back with the expected hash
    std::vector<std::string> missing;  // expected files the drive lacks, sorted
    // Catalogued files in path order, then record files in their fixed order.
    std::vector<Changed> changed;
    std::vector<std::string> unknown;  // files the backup does not know, sorted
    bool stopped = false;  // the check ended before it finished

    // Nothing missing, changed or unknown, and not stopped.
    bool isClean() const { return missing.empty() && changed.empty() && unknown.empty() && !stopped; }

    friend bool operator==(const Report&, const Report&) = default;
};

// The record files the check verifies, in the order it reports them; each only when the
// catalog's own map records it.
inline constexpr std::string_view recordFiles[] = {
    BackupFiles::info,
    BackupFiles::catalog,
    BackupFiles::checksumsName,
    BackupFiles::manifestName,
};

// (files done, total)
using Progress = std::function<void(int64_t done, int64_t total)>;

// Reads every catalogued file (set-aside files and files of gone entries too; only their
// absence goes unreported), then the record files, then lists the folder. Blocks for the
// whole check: run it on a background task. `isStopped` is asked before each file and
// inside each read; a stop returns what was gathered so far with `stopped` set and skips
// the record files and the listing. Any other error of the reader ends the check with it.
Report run(const Catalog& catalog, DriveReader& reader, const Progress& progress,
           const std::function<bool()>& isStopped);

// How many expected files copying again after this report would restore: the expected
// files that `Catalog::match` takes away. The catalog is not changed.
int64_t missingCount(const Report& report, const Catalog& catalog);

// The paths of the live files of the entries that are not gone.
std::set<std::string> expectedFiles(const std::map<std::string, CatalogEntry>& entries);

// Whether a path belongs to the backup's own workings and is never unknown: any component
// beginning with ".", anything under "Backup info", any file named "Photo details.csv".
bool isInternal(std::string_view path);

}  // namespace orrery::BackupCheck
