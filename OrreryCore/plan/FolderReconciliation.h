#pragma once
// Bringing a known asset's files to the folders the layout now gives it.
//
// Every expected folder of an asset holds the asset's whole set of files. When those
// folders change between runs (an album renamed, the asset moved to another album, added
// to one or taken out of one, the layout changed), files already on the drive are moved
// into the folders that now need them rather than copied again, and the files of folders
// that no longer stand for the asset are retired: recorded as no longer standing for it,
// left on the drive. Files of an asset that comes back to the library are moved out of
// the Removed folder to their places. Only folders that no move can fill need new copies;
// the planner makes those.
#include "OrreryCore/catalog/Catalog.h"
#include "OrreryCore/plan/NameRegistry.h"
#include "OrreryCore/model/Plan.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace orrery::BackupPlanner {

// The files of one main folder: those in the folder itself and in its extras folder.
struct FolderFiles {
    std::string folder;
    std::vector<CatalogFile> files;

    friend bool operator==(const FolderFiles&, const FolderFiles&) = default;
};

// The files grouped under their main folder (exact text), groups in first-seen order,
// each group in input order.
std::vector<FolderFiles> filesByFolder(const std::vector<CatalogFile>& files);

// The group of a folder in a list of groups; none when it has none.
FolderFiles* groupOf(std::vector<FolderFiles>& groups, std::string_view folder);
const FolderFiles* groupOf(const std::vector<FolderFiles>& groups, std::string_view folder);

// What the reconciliation of one asset hands back.
struct Reconciliation {
    // The asset's files by main folder as they stand after the moves. A file that sat in
    // the Removed folder and was not moved is listed at the path it had before.
    std::vector<FolderFiles> folders;
    int64_t strayFolders = 0;    // present folders that are not expected
    int64_t missingFolders = 0;  // expected folders that hold none of the files

    friend bool operator==(const Reconciliation&, const Reconciliation&) = default;
};

// Whether the entry's current files lie in exactly the expected folders, every expected
// folder holding some and none waiting in the Removed folder: reconciliation would then
// change nothing. Cheap; copies nothing.
bool inPlace(const CatalogEntry& entry, const std::vector<std::string>& expected);

// Reconciles the current files of a known asset's entry with its expected folders:
// brings files back from the Removed folder into expected folders, moves each stray
// folder's files into a missing folder (pairs in order), and retires the files of the
// stray folders left over. Appends the `move` and `markGone` actions to `changes` and
// claims every name chosen in the registry.
Reconciliation reconcileFolders(const std::string& asset, const CatalogEntry& entry,
                                const std::vector<std::string>& expected, NameRegistry& registry,
                                std::vector<Action>& changes);

// New paths for files moved into the main folder `folder`, one per file in order: each
// file keeps its place in the folder or in its extras folder, and first tries its own
// name; when any name of the set clashes, or pairs with another photo's files (base keys
// outside `sharedBases`), the whole set takes "<stem> (K)" with each file's own suffix,
// K = 2, 3, ... All claimed.
std::vector<std::string> relocate(const std::vector<CatalogFile>& files, std::string_view stem,
                                  std::string_view folder, const std::set<std::string>& sharedBases,
                                  NameRegistry& registry);

// Records that the file no longer stands for the asset: a `markGone` of its path.
void retire(const CatalogFile& file, const std::string& asset, std::vector<Action>& actions);

}  // namespace orrery::BackupPlanner
