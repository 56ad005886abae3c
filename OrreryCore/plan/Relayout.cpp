#include "OrreryCore/plan/Relayout.h"

#include "OrreryCore/model/Layout.h"
#include "OrreryCore/model/PathRules.h"
#include "OrreryCore/plan/PlannerNames.h"

#include <algorithm>
#include <unordered_set>

namespace orrery::Relayout {

namespace {

using BackupPlanner::joinPath;
using BackupPlanner::splitName;

using PathRules::lastComponent;
using PathRules::parentFolder;

void release(const CatalogFile& file, NameRegistry& registry) {
    registry.removeName(foldedName(file.parent()), foldedName(file.name()));
}

bool isRemovedPath(std::string_view path) {
    return path.starts_with(CatalogFile::removedFolder) && path.size() > CatalogFile::removedFolder.size() &&
           path[CatalogFile::removedFolder.size()] == '/';
}

}  // namespace

namespace {

template <class Entries, class Entry>
std::vector<Entry*> selected(Entries& all, const std::optional<std::set<std::string>>& only) {
    std::vector<Entry*> out;
    out.reserve(only ? std::min(only->size(), all.size()) : all.size());
    for (auto& [id, entry] : all) {
        if (only && (!only->contains(entry.asset.id) || entry.gone)) continue;
        out.push_back(&entry);
    }
    return out;
}

}  // namespace

std::vector<CatalogEntry*> entries(std::map<std::string, CatalogEntry>& all,
                                   const std::optional<std::set<std::string>>& only) {
    return selected<std::map<std::string, CatalogEntry>, CatalogEntry>(all, only);
}

std::vector<const CatalogEntry*> entries(const std::map<std::string, CatalogEntry>& all,
                                         const std::optional<std::set<std::string>>& only) {
    return selected<const std::map<std::string, CatalogEntry>, const CatalogEntry>(all, only);
}

std::vector<Action> actions(const Catalog& catalog, const std::optional<std::set<std::string>>& only,
                            const std::set<std::string>& takenOnDrive, int64_t nameLimit) {
    NameRegistry registry = BackupPlanner::nameRegistry(catalog.entries, takenOnDrive, nameLimit);
    std::vector<Action> result;
    for (const CatalogEntry* entry : entries(catalog.entries, only)) {
        std::vector<Action> moves = actions(*entry, registry);
        std::ranges::move(moves, std::back_inserter(result));
    }
    return result;
}

std::map<std::string, std::vector<CatalogFile>> filesByFolder(const std::vector<CatalogFile>& files) {
    std::map<std::string, std::vector<CatalogFile>> groups;
    for (const CatalogFile& file : files) groups[Layout::mainFolder(file.parent())].push_back(file);
    return groups;
}

PairKey pairKey(const CatalogFile& file) {
    const std::string name = file.name();
    auto [stem, ext] = splitName(name);
    PairKey key{.stem = std::string(stem), .ext = std::string(ext), .earlierName = false};
    if (file.role.is<Role::Edited>() || file.role.is<Role::EditedPaired>()) {
        if (auto unedited = uneditedStem(key.stem)) {
            key.stem = *unedited;
            key.earlierName = file.role.is<Role::Edited>();
        }
    } else if (auto n = file.role.otherNumber()) {
        std::string ending(1, '.');
        ending += std::to_string(*n);
        if (foldedName(key.ext) == "bin" && key.stem.ends_with(ending)) {
            key.stem.resize(key.stem.size() - ending.size());
            key.earlierName = *n == 16;
        }
    }
    return key;
}

namespace {

struct Mover {
    const CatalogFile* file;
    PairKey key;
};

// What one photo folder of an entry needs before any name is chosen: the files that go to
// its extras folder, in the order they take names, then the main file when it must move
// into the folder under the photo's name.
struct FolderMoves {
    std::string folder;
    std::vector<Mover> movers;
    const CatalogFile* main = nullptr;  // none when it stays where it is
    std::string mainStem;
    std::string mainExt;
};

// The main folder of a path: its folder, or the folder above when that is an extras folder.
std::string_view mainFolderOf(std::string_view path) {
    const std::string_view folder = parentFolder(path);
    return Layout::isExtrasFolder(folder) ? parentFolder(folder) : folder;
}

// The folders of the entry with something to move, in folder order. Reads no registry.
// Asked of every entry at the end of every run, so an entry already in place costs no copy
// of its files and no name key.
std::vector<FolderMoves> pending(const CatalogEntry& entry) {
    // A path is current when a current file has it. Entries hold a handful of files: a
    // sorted list serves better than a hashed set.
    std::vector<std::string_view> currentPaths;
    for (const CatalogFile& file : entry.files)
        if (!file.gone || (entry.gone && file.departed)) currentPaths.push_back(file.path);
    std::ranges::sort(currentPaths);
    const auto isCurrent = [&](const CatalogFile* file) {
        return std::ranges::binary_search(currentPaths, std::string_view(file->path));
    };

    std::vector<std::pair<std::string_view, std::vector<const CatalogFile*>>> groups;
    for (const CatalogFile& file : entry.files) {
        if (isRemovedPath(file.path)) continue;
        const std::string_view folder = mainFolderOf(file.path);
        auto group = std::ranges::find(groups, folder, [](const auto& g) { return g.first; });
        if (group == groups.end()) group = groups.insert(groups.end(), {folder, {}});
        group->second.push_back(&file);
    }
    std::ranges::sort(groups, {}, [](const auto& g) { return g.first; });

    std::vector<FolderMoves> out;
    for (const auto& [folder, group] : groups) {
        std::vector<const CatalogFile*> live;
        for (const CatalogFile* file : group)
            if (isCurrent(file) && !file->alteredTo) live.push_back(file);
        auto firstLive = [&](auto&& test) -> const CatalogFile* {
            auto it = std::ranges::find_if(live, [&](const CatalogFile* f) { return test(f->role); });
            return it == live.end() ? nullptr : *it;
        };

        const CatalogFile* main = firstLive([](const Role& r) { return r.is<Role::Edited>(); });
        if (!main) {
            // An edited photo whose edit is not here yet keeps its files where they are
            // until the edit lands.
            if (!entry.gone && entry.asset.edited) continue;
            main = firstLive([](const Role& r) { return r.is<Role::Original>(); });
            if (!main) continue;
        }

        std::vector<Mover> movers;
        for (const CatalogFile* file : group) {
            if (file->path == main->path || file->alteredTo) continue;
            if (!Layout::isExtrasFolder(parentFolder(file->path))) {
                movers.push_back({file, pairKey(*file)});
            } else if (file->role.otherNumber() == 16) {
                // In the extras folder only a ".16.bin" edit record moves, to its new name.
                PairKey key = pairKey(*file);
                if (key.earlierName) movers.push_back({file, std::move(key)});
            }
        }
        // Files that already bear their current names take them first, so a type 16 file
        // renamed from ".16.bin" yields to an ".AAE" file already there.
        std::ranges::stable_sort(movers, [](const Mover& a, const Mover& b) {
            if (a.key.earlierName != b.key.earlierName) return !a.key.earlierName;
            return a.file->path < b.file->path;
        });

        FolderMoves moves{.folder = std::string(folder), .movers = std::move(movers)};
        // Only an edit can bear an earlier name: an original in its folder stays.
        const bool mainInExtras = Layout::isExtrasFolder(parentFolder(main->path));
        if (mainInExtras || main->role.is<Role::Edited>()) {
            const PairKey mainKey = pairKey(*main);
            if (mainInExtras || mainKey.earlierName) {
                const CatalogFile* original = firstLive([](const Role& r) { return !r.isDerived(); });
                moves.main = main;
                moves.mainStem = original ? pairKey(*original).stem : mainKey.stem;
                moves.mainExt = mainKey.ext;
            }
        }
        if (!moves.movers.empty() || moves.main) out.push_back(std::move(moves));
    }
    return out;
}

}  // namespace

bool mayMove(const CatalogEntry& entry) { return !pending(entry).empty(); }

std::vector<Action> actions(const CatalogEntry& entry, NameRegistry& registry) {
    std::vector<Action> moves;
    auto moveFile = [&](const std::string& from, std::string to) {
        if (from == to) return;
        moves.push_back(Action{Action::Move{.asset = entry.asset.id, .from = from, .to = std::move(to)}});
    };

    for (const FolderMoves& folderMoves : pending(entry)) {
        const std::string& folder = folderMoves.folder;
        const std::string extras = Layout::extrasFolder(folder);
        for (const Mover& mover : folderMoves.movers) {
            release(*mover.file, registry);
            const Role& role = mover.file->role;
            const std::string& ext = mover.key.ext;
            const std::string name = BackupPlanner::freeName(
                mover.key.stem, extras, folder, [&](std::string_view s) { return ResourceRow::fileName(s, ext, role); },
                registry);
            moveFile(mover.file->path, joinPath(extras, name));
        }
        if (const CatalogFile* main = folderMoves.main) {
            release(*main, registry);
            moveFile(main->path, joinPath(folder, BackupPlanner::movedName(folderMoves.mainStem, folderMoves.mainExt,
                                                                             folder, folder, registry)));
        }
    }
    return moves;
}

std::vector<std::string> partners(std::string_view path, const Role& role) {
    const std::string_view folder = parentFolder(path);
    const std::string_view name = lastComponent(path);
    std::vector<std::string> places{std::string(path)};
    if (role.is<Role::Original>() && !Layout::isExtrasFolder(folder)) {
        places.push_back(joinPath(Layout::extrasFolder(folder), name));
    } else if (role.is<Role::Edited>() && Layout::isExtrasFolder(folder)) {
        auto [stem, ext] = splitName(name);
        if (auto unedited = uneditedStem(stem)) {
            std::string mainName = *unedited;
            if (!ext.empty()) {
                mainName += '.';
                mainName += ext;
            }
            places.push_back(joinPath(Layout::mainFolder(folder), mainName));
        }
    }
    return places;
}

}  // namespace orrery::Relayout
