#pragma once
// How the planner names the files it writes and moves.
//
// Every file is named after its photo: the library's file name made safe, with one stem
// shared by all files of the asset. The main file lies in its folder, every other file in
// the folder's "Originals and extras" folder. Names never clash, under the name key, with
// a file already on the drive or already chosen in the same run: every name chosen here
// is checked against and recorded in the run's NameRegistry.
#include "OrreryCore/catalog/Catalog.h"
#include "OrreryCore/model/Library.h"
#include "OrreryCore/plan/NameRegistry.h"
#include "OrreryCore/model/PathRules.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace orrery::BackupPlanner {

// A registry holding every name the catalog knows (set-aside files included) and every
// relative path taken on the drive, for a drive that takes names of up to `nameLimit` bytes.
NameRegistry nameRegistry(const std::map<std::string, CatalogEntry>& entries, const std::set<std::string>& takenOnDrive,
                          int64_t nameLimit = PathRules::nameBytes);

// The stem for a new asset: its main resource's file name made safe, fitted (with the
// asset's identifier as tag) so that its longest path stays within PathRules::pathLimit,
// but never shorter than 12 units, and so that its longest name stays within `nameLimit`
// bytes (a counter the name needs later cuts the stem before it).
std::string newStem(const AssetRow& asset, const std::vector<ResourceRow>& resources,
                    const std::vector<std::string>& folders, int64_t nameLimit = PathRules::nameBytes);

// The paths of all files of an asset in one folder, in resource order: the main resource
// in the folder, the rest in its extras folder, all with one stem made unique (" (n)")
// across both folders and cut, before its counter, so that every name fits the registry's
// name limit. Every resource must have a role. All recorded.
std::vector<std::string> spots(std::string_view stem, const std::vector<ResourceRow>& resources,
                               std::string_view folder, NameRegistry& registry);

// The name of one resource added to a known asset, free in `folder`; recorded.
std::string resourceName(std::string_view stem, std::string_view folder, std::string_view mainFolder,
                         int64_t type, std::string_view filename, NameRegistry& registry);

// The name of a moved file, "<stem>.<ext>" or a free " (i)" variant; recorded.
std::string movedName(std::string_view stem, std::string_view ext, std::string_view folder,
                      std::string_view mainFolder, NameRegistry& registry);

// The first of build(stem), build("<stem> (2)"), build("<stem> (3)"), ... free in `folder`;
// the plain name is tested against the folder's names only, a variant is also skipped when
// its stem pairs with a file of `mainFolder`. The stem is cut before its counter so that
// the name fits the registry's name limit. Recorded.
std::string freeName(std::string_view stem, std::string_view folder, std::string_view mainFolder,
                     const std::function<std::string(std::string_view stem)>& build, NameRegistry& registry);

// "<folder>/<name>", or the name alone at the top level.
std::string joinPath(std::string_view folder, std::string_view name);

// The first resource of type 1, 2 or 3.
std::optional<ResourceRow> mainOriginal(const std::vector<ResourceRow>& resources);
// The first file whose role is original, alternate or paired.
std::optional<CatalogFile> mainCatalogFile(const std::vector<CatalogFile>& files);
// The index of the first file whose role is that of the resource type; none for the
// types that have no role.
std::optional<size_t> resourceIndex(const std::vector<CatalogFile>& files, int64_t type);
// Whether a file lies in a main folder itself rather than in an extras folder.
bool hasMainFile(const std::vector<CatalogFile>& files);

}  // namespace orrery::BackupPlanner
