#pragma once
// Re-attaching catalog entries to assets whose identifier changed: the library may show an
// already backed-up photo under a new identifier while the old one is gone from it. The
// search pairs each asset without an entry with a vanished entry, by cloud identifier or
// by original file name, creation date and size; a name pair is re-attached only when the
// library's original hashes to the SHA-256 recorded for the entry's original file.
#include "OrreryCore/catalog/Catalog.h"
#include "OrreryCore/catalog/CatalogStoring.h"
#include "OrreryCore/model/Library.h"
#include "OrreryCore/model/ResourceDigest.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orrery::Adopt {

// One proposed re-attachment.
struct Candidate {
    std::string newId;  // the asset without an entry
    std::string oldId;  // the entry whose asset vanished
    bool byCloudId = false;
    std::optional<ResourceRow> original;  // the new asset's first resource of type 1, 2 or 3
    std::optional<std::string> sha256;    // recorded for the old entry's original file

    friend bool operator==(const Candidate&, const Candidate&) = default;
};

// The pairs, in the snapshot order of the new assets; no entry is paired twice. Entries
// of hidden assets are never paired; gone entries may be.
std::vector<Candidate> candidates(const std::vector<AssetRow>& assets,
                                  const std::map<std::string, std::vector<ResourceRow>>& resources,
                                  const std::map<std::string, CatalogEntry>& entries);

struct Confirmed {
    int64_t adopted = 0;   // entries re-attached (and so moved in the store)
    bool stopped = false;  // `isStopped` answered true before a candidate
};

// Goes through the candidates in order: a cloud pair is re-attached as it is, a name pair
// only when `digest` of the new asset's original equals the recorded SHA-256 (a digest
// that throws skips the candidate). A re-attached entry moves in `catalog` and in `store`
// in one store change; a store error ends the work with that error. Candidates whose
// new asset is not in `assets`, or whose entry moved already, change nothing.
Confirmed confirm(const std::vector<Candidate>& candidates, const AssetsById& assets,
                  Catalog& catalog, CatalogStoring& store, const DigestOf& digest,
                  const std::function<bool()>& isStopped);

}  // namespace orrery::Adopt
