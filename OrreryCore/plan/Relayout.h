#pragma once
// The arrangement inside every photo folder: the version Photos shows (the edit when the
// photo is edited, else the original) lies in the folder under the photo's own name, and
// every other file of the photo lies in the folder's "Originals and extras" folder.
//
// The relayout computes the moves that restore this arrangement for files already on the
// drive (a photo edited after it was copied; names of an earlier form, "_edited" main
// files and ".16.bin" edit records). It only ever moves a file between a folder and its
// extras folder, never into another photo folder, and never touches files in the Removed
// folder or files found changed on the drive. It is pure: it reads catalog entries and
// updates the name registry it is given; the run carries the moves out in order.
#include "OrreryCore/catalog/Catalog.h"
#include "OrreryCore/plan/NameRegistry.h"
#include "OrreryCore/model/PathRules.h"
#include "OrreryCore/model/Plan.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace orrery::Relayout {

// What pairs a file with the other files of its photo.
struct PairKey {
    std::string stem;  // the name without extension, "_edited" or ".<type>" of a .bin removed
    std::string ext;   // the text after the last full stop; empty when none
    // An edit named with "_edited", or a type 16 resource named ".16.bin": a name of an
    // earlier form that the relayout renames.
    bool earlierName = false;

    friend bool operator==(const PairKey&, const PairKey&) = default;
};

// The moves for every selected entry of the catalog, in entry order, over one registry
// holding every catalogued name and every path taken on the drive, for a drive that takes
// names of up to `nameLimit` bytes.
std::vector<Action> actions(const Catalog& catalog, const std::optional<std::set<std::string>>& only,
                            const std::set<std::string>& takenOnDrive, int64_t nameLimit = PathRules::nameBytes);

// Every entry when `only` is absent; else the entries of `only` that are not gone. In the
// catalog's order, that of the asset identifiers it is keyed by, which decides which entry
// wins a contested name. Held by address: moves change the files of entries, never which
// entries the catalog holds, and copying every entry first would cost a whole catalog.
std::vector<CatalogEntry*> entries(std::map<std::string, CatalogEntry>& entries,
                                   const std::optional<std::set<std::string>>& only);
std::vector<const CatalogEntry*> entries(const std::map<std::string, CatalogEntry>& entries,
                                         const std::optional<std::set<std::string>>& only);

// The moves of one entry, folder by folder (each folder's other files first, its main
// file last). Names given up are released from the registry and names chosen claimed.
// To try an entry and maybe drop the result, open a NameRegistry::Trial around the call.
std::vector<Action> actions(const CatalogEntry& entry, NameRegistry& registry);

// Whether actions(entry, registry) may move a file. False guarantees that it moves none
// and leaves any registry as it was, so an entry already in place can be passed over
// without a registry at all.
bool mayMove(const CatalogEntry& entry);

// The files under their main folder (exact text), each list in input order.
std::map<std::string, std::vector<CatalogFile>> filesByFolder(const std::vector<CatalogFile>& files);

PairKey pairKey(const CatalogFile& file);

// Where a catalogued file may lie, its own path first: an original may have been moved to
// its extras folder, an "_edited" edit in an extras folder to the main folder.
std::vector<std::string> partners(std::string_view path, const Role& role);

}  // namespace orrery::Relayout
