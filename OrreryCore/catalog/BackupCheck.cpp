/*
 * Compares the catalog with what the drive holds and sorts the differences into missing, changed
 * and unknown. `run` goes through three stages in order: catalogued files, record files, then the
 * folder listing, which is matched against the names gathered from the first two. A stop can end
 * only the first stage. `missingCount` turns a finished report into the number of files a new copy
 * would restore.
 */
#include "OrreryCore/catalog/BackupCheck.h"

#include "OrreryCore/model/PathRules.h"

#include <algorithm>
#include <unordered_set>

namespace orrery::BackupCheck {

// A set, so a path that two entries share counts once.
std::set<std::string> expectedFiles(const std::map<std::string, CatalogEntry>& entries) {
    std::set<std::string> out;
    for (const auto& [id, entry] : entries) {
        if (entry.gone) continue;
        for (const auto& file : entry.files)
            if (!file.gone) out.insert(file.path);
    }
    return out;
}

// Empty components are dropped, so "/Backup info/x" is internal like "Backup info/x".
// "2021/.tmp/a.jpg" and "2021/Photo details.csv" are internal at any depth, but "2021/Backup
// info/x" is not, as that name counts only as the first component.
bool isInternal(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (!part.empty()) parts.push_back(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    // `front` and `back` below need at least one component; "" and "/" have none.
    if (parts.empty()) return false;
    if (std::ranges::any_of(parts, [](std::string_view part) { return part.starts_with('.'); })) return true;
    return parts.front() == "Backup info" || parts.back() == "Photo details.csv";
}

Report run(const Catalog& catalog, DriveReader& reader, const Progress& progress,
           const std::function<bool()>& isStopped) {
    // Pointers into the catalog: the check holds no copy of the records.
    std::vector<const CatalogFile*> files;
    for (const auto& [id, entry] : catalog.entries)
        for (const auto& file : entry.files) files.push_back(&file);
    // Path order makes `missing` come out sorted without a sort of its own. Files with equal paths
    // stay in entry order, and each is read and counted separately.
    std::ranges::stable_sort(files, {}, [](const CatalogFile* file) -> const std::string& { return file->path; });
    const auto total = static_cast<int64_t>(files.size());
    const std::set<std::string> expected = expectedFiles(catalog.entries);
    // Calling an empty std::function throws, so an absent one is replaced by an answer of "no".
    const std::function<bool()> stopAsked = isStopped ? isStopped : [] { return false; };

    Report report;
    for (int64_t j = 0; j < total; ++j) {
        const CatalogFile& file = *files[static_cast<size_t>(j)];
        if (stopAsked()) {
            report.stopped = true;
            return report;
        }
        std::optional<std::string> found;
        try {
            // The reader asks `stopAsked` as well, so a long file need not be read to its end; its
            // `Cancelled` becomes a stopped report, while other errors leave `run`.
            found = reader.sha256(file.path, stopAsked);
        } catch (const Cancelled&) {
            report.stopped = true;
            return report;
        }
        // No value means the drive lacks the file. A file with `alteredTo` set is fine with either
        // of its two hashes.
        if (found) {
            if (*found == file.sha256 || (file.alteredTo && *file.alteredTo == *found))
                ++report.ok;
            else
                report.changed.push_back({.path = file.path, .sha256 = std::move(*found)});
        } else if (expected.contains(file.path)) {
            report.missing.push_back(file.path);
        }
        // Files that are absent or changed count as done too, so a full pass ends with `total` of
        // `total`.
        if (progress) progress(j + 1, total);
    }

    if (catalog.own) {
        for (std::string_view record : recordFiles) {
            auto recorded = catalog.own->find(std::string(record));
            if (recorded == catalog.own->end()) continue;
            // These reads cannot be stopped. An absent record file is not reported, and an intact
            // one does not add to `ok`.
            auto found = reader.sha256(recorded->first, [] { return false; });
            // A record placed by a run that ended before it saved the record's hash holds
            // the hash noted before the placing.
            const auto noted = catalog.placing.find(recorded->first);
            if (found && *found != recorded->second && (noted == catalog.placing.end() || *found != noted->second))
                report.changed.push_back({.path = recorded->first, .sha256 = std::move(*found)});
        }
    }

    // Compared by name key: a file renamed only in letter case is missing under its
    // recorded name, yet still the backup's own file.
    std::unordered_set<std::string> known;
    known.reserve(files.size());
    for (const CatalogFile* file : files) known.insert(foldedName(file->path));
    if (catalog.own)
        for (const auto& [path, sha] : *catalog.own) known.insert(foldedName(path));
    // The path is moved out only after both tests have read it.
    for (auto& path : reader.listFiles())
        if (!isInternal(path) && !known.contains(foldedName(path))) report.unknown.push_back(std::move(path));
    std::ranges::sort(report.unknown);
    return report;
}

// `match` changes the catalog it is called on, so it works on a copy. With 10 expected files
// before and 7 after, the answer is 3.
int64_t missingCount(const Report& report, const Catalog& catalog) {
    Catalog copy = catalog;
    const auto before = static_cast<int64_t>(expectedFiles(copy.entries).size());
    copy.match(report);
    return before - static_cast<int64_t>(expectedFiles(copy.entries).size());
}

}  // namespace orrery::BackupCheck
