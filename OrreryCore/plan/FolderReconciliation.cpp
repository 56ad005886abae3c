#include "OrreryCore/plan/FolderReconciliation.h"

#include "OrreryCore/model/Layout.h"
#include "OrreryCore/model/PathRules.h"
#include "OrreryCore/plan/PlannerNames.h"
#include "OrreryCore/plan/Relayout.h"

#include <algorithm>
#include <map>

namespace orrery::BackupPlanner {

std::vector<FolderFiles> filesByFolder(const std::vector<CatalogFile>& files) {
    std::vector<FolderFiles> groups;
    for (const CatalogFile& file : files) {
        const std::string folder = file.folder();
        FolderFiles* group = groupOf(groups, folder);
        if (!group) group = &groups.emplace_back(FolderFiles{.folder = folder, .files = {}});
        group->files.push_back(file);
    }
    return groups;
}

FolderFiles* groupOf(std::vector<FolderFiles>& groups, std::string_view folder) {
    auto it = std::ranges::find(groups, folder, &FolderFiles::folder);
    return it == groups.end() ? nullptr : &*it;
}

const FolderFiles* groupOf(const std::vector<FolderFiles>& groups, std::string_view folder) {
    auto it = std::ranges::find(groups, folder, &FolderFiles::folder);
    return it == groups.end() ? nullptr : &*it;
}

namespace {

// The main folder of a path, as a view into it: its parent, or the parent's parent when
// the parent is an extras folder.
std::string_view mainFolderOf(std::string_view path) {
    const std::string_view parent = PathRules::parentFolder(path);
    return Layout::isExtrasFolder(parent) ? PathRules::parentFolder(parent) : parent;
}

// The files that stand for the asset (CatalogEntry::currentFiles), tested one by one.
bool isCurrent(const CatalogEntry& entry, const CatalogFile& file) { return !file.gone || (entry.gone && file.departed); }

}  // namespace

bool inPlace(const CatalogEntry& entry, const std::vector<std::string>& expected) {
    // Which expected folders hold files: bits of one word for the usual handful of
    // folders, so that the test allocates nothing; a list beyond them.
    constexpr size_t wordBits = 64;
    uint64_t heldBits = 0;
    std::vector<bool> heldBeyond(expected.size() > wordBits ? expected.size() - wordBits : 0, false);
    // The files of a folder mostly follow each other: a parent like the last one lies in
    // the same expected folder.
    std::string_view lastParent;
    bool first = true;
    for (const CatalogFile& file : entry.files) {
        if (!isCurrent(entry, file)) continue;
        if (file.removedFrom) return false;
        const std::string_view path = file.path;
        const std::string_view parent = PathRules::parentFolder(path);
        if (!first && parent == lastParent) continue;
        first = false;
        lastParent = parent;
        auto it = std::ranges::find(expected, mainFolderOf(path));
        if (it == expected.end()) return false;
        const auto i = static_cast<size_t>(it - expected.begin());
        if (i < wordBits)
            heldBits |= uint64_t{1} << i;
        else
            heldBeyond[i - wordBits] = true;
    }
    const size_t inWord = std::min(expected.size(), wordBits);
    const uint64_t all = inWord == wordBits ? ~uint64_t{0} : (uint64_t{1} << inWord) - 1;
    return heldBits == all && std::ranges::all_of(heldBeyond, [](bool held) { return held; });
}

void retire(const CatalogFile& file, const std::string& asset, std::vector<Action>& actions) {
    actions.push_back(Action{Action::MarkGone{.asset = asset, .path = file.path}});
}

std::vector<std::string> relocate(const std::vector<CatalogFile>& files, std::string_view stem,
                                  std::string_view folder, const std::set<std::string>& sharedBases,
                                  NameRegistry& registry) {
    if (files.empty()) return {};
    const std::string extras = Layout::extrasFolder(folder);
    const std::string folderKey = foldedName(folder);
    const std::string extrasKey = foldedName(extras);

    struct Mover {
        bool inExtras;
        std::string name;    // its present name
        std::string suffix;  // its name after its pair stem: ".heic", "_edited.mov", ".13.bin"
    };
    std::vector<Mover> movers;
    movers.reserve(files.size());
    size_t longestSuffix = 0;
    for (const CatalogFile& file : files) {
        std::string name = file.name();
        const size_t stemLength = Relayout::pairKey(file).stem.size();
        std::string suffix = name.substr(std::min(stemLength, name.size()));
        longestSuffix = std::max(longestSuffix, suffix.size());
        movers.push_back({.inExtras = file.isInExtras(), .name = std::move(name), .suffix = std::move(suffix)});
    }
    // Numbered names share one stem, cut so that the longest of them fits the drive.
    const int64_t room = registry.nameLimit() - static_cast<int64_t>(longestSuffix);

    struct Candidate {
        bool inExtras;
        std::string name;
        std::string key;
    };
    auto sameSpot = [](const std::vector<Candidate>& earlier, bool inExtras, const std::string& key) {
        return std::ranges::any_of(earlier, [&](const Candidate& c) { return c.inExtras == inExtras && c.key == key; });
    };

    for (int64_t attempt = 1;; ++attempt) {
        std::vector<Candidate> candidates;
        candidates.reserve(movers.size());
        bool rejected = false;
        for (const Mover& mover : movers) {
            std::string name;
            if (attempt == 1) {
                name = mover.name;
            } else {
                const std::string count = PathRules::counter(attempt);
                name = PathRules::fitBefore(stem, count, room) + mover.suffix;
                for (int64_t j = 2; sameSpot(candidates, mover.inExtras, foldedName(name)); ++j)
                    name = PathRules::fitBefore(stem, count + PathRules::counter(j), room) + mover.suffix;
            }
            std::string key = foldedName(name);
            // Two files of the set at one place: only their own names can do that.
            if (sameSpot(candidates, mover.inExtras, key)) rejected = true;
            candidates.push_back({.inExtras = mover.inExtras, .name = std::move(name), .key = std::move(key)});
        }
        if (rejected) continue;

        for (const Candidate& candidate : candidates) {
            if (registry.holdsName(candidate.inExtras ? extrasKey : folderKey, candidate.key)) {
                rejected = true;
                break;
            }
            const std::string base = baseKey(candidate.name);
            if (!sharedBases.contains(base) && registry.holdsBase(folderKey, stemKey(base))) {
                rejected = true;
                break;
            }
        }
        if (rejected) continue;

        std::vector<std::string> paths;
        paths.reserve(candidates.size());
        for (const Candidate& candidate : candidates) {
            const std::string_view target = candidate.inExtras ? std::string_view(extras) : folder;
            claim(candidate.name, target, registry);
            paths.push_back(joinPath(target, candidate.name));
        }
        return paths;
    }
}

Reconciliation reconcileFolders(const std::string& asset, const CatalogEntry& entry,
                                const std::vector<std::string>& expected, NameRegistry& registry,
                                std::vector<Action>& changes) {
    // Files in the Removed folder are taken at the paths they had before; `removed` leads
    // back to where they are now.
    std::vector<CatalogFile> files = entry.currentFiles();
    std::map<std::string, std::string> removed;
    for (CatalogFile& file : files) {
        if (!file.removedFrom) continue;
        removed.insert_or_assign(*file.removedFrom, file.path);
        file.path = *file.removedFrom;
    }
    Reconciliation result{.folders = filesByFolder(files)};
    auto isExpected = [&](std::string_view folder) { return std::ranges::find(expected, folder) != expected.end(); };
    auto move = [&](std::string from, std::string to) {
        changes.push_back(Action{Action::Move{.asset = asset, .from = std::move(from), .to = std::move(to)}});
    };

    // Files coming back into a folder that is still expected; the asset's other files
    // there may share their base keys.
    for (FolderFiles& group : result.folders) {
        if (!isExpected(group.folder)) continue;
        std::vector<size_t> positions;
        std::set<std::string> shared;
        std::vector<CatalogFile> returning;
        for (size_t i = 0; i < group.files.size(); ++i) {
            if (removed.contains(group.files[i].path)) {
                positions.push_back(i);
                returning.push_back(group.files[i]);
            } else {
                shared.insert(baseKey(group.files[i].name()));
            }
        }
        if (positions.empty()) continue;
        const std::vector<std::string> paths = relocate(returning, entry.base, group.folder, shared, registry);
        for (size_t k = 0; k < positions.size(); ++k) {
            CatalogFile& file = group.files[positions[k]];
            auto from = removed.find(file.path);
            move(from->second, paths[k]);
            removed.erase(from);
            file.path = paths[k];
            file.removedFrom.reset();
        }
    }

    std::vector<std::string> stray;
    for (const FolderFiles& group : result.folders)
        if (!isExpected(group.folder)) stray.push_back(group.folder);
    std::vector<std::string> missing;
    for (const std::string& folder : expected)
        if (!groupOf(result.folders, folder)) missing.push_back(folder);
    result.strayFolders = static_cast<int64_t>(stray.size());
    result.missingFolders = static_cast<int64_t>(missing.size());

    // Each stray folder's files move into a missing folder.
    const size_t pairs = std::min(stray.size(), missing.size());
    for (size_t i = 0; i < pairs; ++i) {
        auto source = std::ranges::find(result.folders, stray[i], &FolderFiles::folder);
        std::vector<CatalogFile> moving = std::move(source->files);
        result.folders.erase(source);
        const std::vector<std::string> paths = relocate(moving, entry.base, missing[i], {}, registry);
        FolderFiles target{.folder = missing[i], .files = {}};
        for (size_t k = 0; k < moving.size(); ++k) {
            auto back = removed.find(moving[k].path);
            move(back != removed.end() ? back->second : moving[k].path, paths[k]);
            CatalogFile& landed = target.files.emplace_back(moving[k]);
            landed.path = paths[k];
            landed.gone = false;
            landed.departed = false;
            landed.removedFrom.reset();
            landed.alteredTo.reset();
        }
        result.folders.push_back(std::move(target));
    }

    // The stray folders no missing folder takes: their files no longer stand for the
    // asset. A file still in the Removed folder is retired where it lies, since that is
    // the path the catalog records for it.
    for (size_t i = pairs; i < stray.size(); ++i) {
        for (const CatalogFile& file : groupOf(result.folders, stray[i])->files) {
            auto back = removed.find(file.path);
            if (back == removed.end()) {
                retire(file, asset, changes);
            } else {
                CatalogFile present = file;
                present.path = back->second;
                retire(present, asset, changes);
            }
        }
    }
    return result;
}

}  // namespace orrery::BackupPlanner
