#include "OrreryCore/FilesBackup.h"

#include "OrreryCore/Canonical.h"
#include "OrreryCore/PathRules.h"

#include "LarkspurKit/Unicode.h"

#include <algorithm>
#include <deque>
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

// Makes new drive paths: each path's drive-safe components below the source's folder,
// numbered until the name key is free, which it then takes. Paths come in sorted order, so
// that files of one folder follow each other and its safe form is made once.
class NewPaths {
public:
    NewPaths(const std::string& source, std::unordered_set<std::string>& taken) : source_(source), taken_(taken) {}

    std::string operator()(std::string_view path) {
        // Empty components, trailing ones included, are dropped.
        while (path.ends_with('/')) path.remove_suffix(1);
        const size_t slash = path.rfind('/');
        const std::string_view folder = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
        if (!madeFolder_ || folder != rawFolder_) {
            rawFolder_ = folder;
            safeFolder_ = safeFolder(folder);
            madeFolder_ = true;
        }
        const std::string& folderPrefix = safeFolder_;
        const std::string name = PathRules::safeName(path.substr(slash == std::string_view::npos ? 0 : slash + 1));
        const NameParts parts = nameParts(name);
        std::string candidate = folderPrefix + name;
        std::string key = foldedName(candidate);
        for (int64_t n = 2; taken_.contains(key); ++n) {
            candidate = folderPrefix + numberedName(parts, n);
            key = foldedName(candidate);
        }
        taken_.insert(std::move(key));
        return candidate;
    }

private:
    // "<source>/" and the folder's drive-safe components, each followed by "/"; empty
    // components are dropped.
    std::string safeFolder(std::string_view folder) const {
        std::string out = source_ + "/";
        size_t at = 0;
        while (at < folder.size()) {
            const size_t end = std::min(folder.find('/', at), folder.size());
            if (end > at) out += PathRules::safeName(folder.substr(at, end - at)) + "/";
            at = end + 1;
        }
        return out;
    }

    const std::string& source_;
    std::unordered_set<std::string>& taken_;
    bool madeFolder_ = false;
    std::string rawFolder_;
    std::string safeFolder_;
};

}  // namespace

namespace {

// The text's composed form: the text itself when it is plain ASCII (composed already, and
// nearly every path is), else a composed copy kept in `store`.
std::string_view composedView(const std::string& text, std::deque<std::string>& store) {
    if (larkspur::Unicode::isAscii(text)) return text;
    return store.emplace_back(canonical(text));
}

}  // namespace

DrivePaths drivePaths(const std::vector<std::string>& paths, const std::string& source, const FilesCatalog& catalog) {
    const std::string sourceForm = canonical(source);
    std::deque<std::string> composed;
    std::unordered_map<std::string_view, const std::string*> known;
    known.reserve(catalog.entries.size());
    for (const auto& [key, entry] : catalog.entries)
        if (!entry.gone && (entry.source == source || canonical(entry.source) == sourceForm))
            known.emplace(composedView(entry.sourcePath, composed), &key);

    // A path with a live entry keeps its key; the others, by composed form in ascending
    // order, get new ones. Spellings of one form share one drive path.
    DrivePaths out;
    out.reserve(paths.size());
    std::vector<std::pair<std::string_view, const std::string*>> fresh;
    for (const std::string& path : paths) {
        const std::string_view form = composedView(path, composed);
        const auto live = known.find(form);
        if (live != known.end()) out.emplace(path, *live->second);
        else fresh.emplace_back(form, &path);
    }
    if (fresh.empty()) return out;

    std::ranges::sort(fresh);
    std::unordered_set<std::string> taken;
    taken.reserve(catalog.entries.size() + fresh.size());
    for (const auto& [key, entry] : catalog.entries) taken.insert(foldedName(key));
    NewPaths newPath(source, taken);
    for (size_t i = 0; i < fresh.size(); ++i) {
        const auto& [form, given] = fresh[i];
        if (i > 0 && fresh[i - 1].first == form) out.emplace(*given, out.at(*fresh[i - 1].second));
        else out.emplace(*given, newPath(form));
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
