#include "OrreryCore/FilesBackup.h"

#include "OrreryCore/Canonical.h"
#include "OrreryCore/PathRules.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace orrery::FilesBackup {

namespace {

// A file name split at the dot before its extension; no extension without a dot (or with
// the dot first or last).
struct NameParts {
    std::string base;
    std::optional<std::string> extension;
};

NameParts nameParts(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return {.base = std::string(name)};
    return {.base = std::string(name.substr(0, dot)), .extension = std::string(name.substr(dot + 1))};
}

// The name for the n-th file of one name: the name itself for n <= 1, else
// "<base> (n).<extension>". A numbered name that grows beyond what one name may take on a
// drive loses characters from its base rather than failing on every copy.
std::string numberedName(const NameParts& parts, int64_t n) {
    std::string kept = PathRules::counter(n);
    if (parts.extension) kept += "." + *parts.extension;
    if (n <= 1) return parts.base + kept;
    return PathRules::fitBefore(parts.base, kept, PathRules::nameBytes);
}

// The drive path of a new file: its drive-safe components below the source's folder,
// numbered until its name key is free, then taken.
std::string newDrivePath(std::string_view path, const std::string& source, std::unordered_set<std::string>& taken) {
    std::vector<std::string> components;
    size_t at = 0;
    while (at <= path.size()) {
        const size_t end = std::min(path.find('/', at), path.size());
        if (end > at) components.push_back(PathRules::safeName(path.substr(at, end - at)));
        at = end + 1;
    }
    if (components.empty()) components.push_back(PathRules::safeName(""));

    std::string folder = source + "/";
    for (size_t i = 0; i + 1 < components.size(); ++i) folder += components[i] + "/";
    const NameParts parts = nameParts(components.back());
    std::string candidate = folder + components.back();
    std::string key = foldedName(candidate);
    for (int64_t n = 2; taken.contains(key); ++n) {
        candidate = folder + numberedName(parts, n);
        key = foldedName(candidate);
    }
    taken.insert(std::move(key));
    return candidate;
}

}  // namespace

std::map<std::string, std::string> drivePaths(const std::vector<std::string>& paths, const std::string& source,
                                              const FilesCatalog& catalog) {
    const std::string sourceForm = canonical(source);
    std::unordered_set<std::string> taken;
    taken.reserve(catalog.entries.size() + paths.size());
    std::unordered_map<std::string, const std::string*> known;
    for (const auto& [key, entry] : catalog.entries) {
        taken.insert(foldedName(key));
        if (!entry.gone && (entry.source == source || canonical(entry.source) == sourceForm))
            known.emplace(canonical(entry.sourcePath), &key);
    }

    // Each given path by its composed form, in ascending order of that form; spellings of
    // one form share one drive path.
    std::vector<std::pair<std::string, const std::string*>> ordered;
    ordered.reserve(paths.size());
    for (const std::string& path : paths) ordered.emplace_back(canonical(path), &path);
    std::ranges::stable_sort(ordered, {}, &std::pair<std::string, const std::string*>::first);

    std::map<std::string, std::string> out;
    for (size_t i = 0; i < ordered.size(); ++i) {
        const auto& [form, given] = ordered[i];
        if (i > 0 && ordered[i - 1].first == form) {
            out.emplace(*given, out.at(*ordered[i - 1].second));
            continue;
        }
        const auto live = known.find(form);
        out.emplace(*given, live != known.end() ? *live->second : newDrivePath(form, source, taken));
    }
    return out;
}

std::map<std::string, std::vector<SourceFile>> filesByItem(const std::vector<SourceFile>& files) {
    std::map<std::string, std::vector<SourceFile>> out;
    for (const SourceFile& file : files) out[canonical(file.item)].push_back(file);
    return out;
}

int64_t evictLeftovers(FileSource& source, PulledLedger& ledger) {
    const std::string& name = source.name();
    std::vector<std::string> owed;
    for (const auto& [kept, paths] : ledger.pulled)
        if (canonicallyEqual(kept, name)) owed = paths;
    int64_t count = 0;
    for (const std::string& path : owed) {
        try {
            source.evict(path);
        } catch (...) {
            // The item stays in the ledger for the next run or launch.
            continue;
        }
        ledger.remove(path, name);
        ++count;
    }
    return count;
}

namespace {

enum class Aside { moved, missing, noName };

// Moves the copy at `key` into the removed folder under the first free name.
Aside moveAside(const std::string& key, DriveWriter& drive) {
    const std::string removed = "Removed from " + key;
    const size_t slash = removed.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : removed.substr(0, slash + 1);
    const NameParts parts = nameParts(std::string_view(removed).substr(folder.size()));
    for (int64_t n = 1; n <= 1000; ++n) {
        try {
            drive.move(key, folder + numberedName(parts, n));
            return Aside::moved;
        } catch (const DriveError& error) {
            if (error.failure().is<DriveFailure::Missing>()) return Aside::missing;
            if (!error.failure().is<DriveFailure::Exists>()) throw;
        }
    }
    return Aside::noName;
}

}  // namespace

int64_t moveGone(const std::string& source, DriveWriter& drive, FilesCatalog& catalog) {
    const std::string sourceForm = canonical(source);
    std::vector<std::string> gone;
    for (const auto& [key, entry] : catalog.entries)
        if (entry.gone && (entry.source == source || canonical(entry.source) == sourceForm)) gone.push_back(key);
    int64_t moved = 0;
    for (const std::string& key : gone) {
        switch (moveAside(key, drive)) {
            case Aside::moved:
                catalog.entries.erase(key);
                ++moved;
                break;
            case Aside::missing:
                catalog.entries.erase(key);
                break;
            case Aside::noName:
                break;
        }
    }
    return moved;
}

int64_t adoptPlaced(const std::vector<std::pair<std::string, FilesCatalog::Entry>>& placed, DriveReader& drive,
                    FilesCatalog& catalog) {
    int64_t adopted = 0;
    for (const auto& [drivePath, entry] : placed) {
        const auto kept = catalog.entries.find(drivePath);
        if (kept != catalog.entries.end() && kept->second == entry) continue;
        if (drive.sha256(drivePath, [] { return false; }) != entry.sha256) continue;
        catalog.entries.insert_or_assign(drivePath, entry);
        ++adopted;
    }
    return adopted;
}

}  // namespace orrery::FilesBackup
