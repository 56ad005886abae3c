/*
 * Pairs library assets that have no catalog entry with entries whose asset is no longer listed,
 * then moves the confirmed entries to the new identifiers. `candidates` only compares data in
 * memory and proposes pairs; `confirm` does the costly part, hashing originals where the pair
 * rests on a name, and changes the catalog and the store. Between the two, a pair can become
 * outdated, so `confirm` looks up the asset again and lets the catalog refuse the move.
 */
#include "OrreryCore/catalog/Adopt.h"

#include "LarkspurKit/IdTable.h"
#include "OrreryCore/model/PathRules.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace orrery::Adopt {

namespace {

std::optional<ResourceRow> originalResource(const std::map<std::string, std::vector<ResourceRow>>& resources,
                                            const std::string& assetId) {
    auto found = resources.find(assetId);
    if (found == resources.end()) return std::nullopt;
    for (const auto& resource : found->second)
        if (resource.type >= 1 && resource.type <= 3) return resource;
    return std::nullopt;
}

// A size the library does not tell is no obstacle here, since `confirm` still compares the hash.
// An entry without an original file never matches.
bool sameByName(const CatalogEntry& entry, const AssetRow& asset, const ResourceRow& original) {
    const CatalogFile* file = entry.originalFile();
    return file && foldedName(entry.original) == foldedName(original.filename) &&
           entry.asset.created == asset.created && (!original.size || *original.size == file->size);
}

}  // namespace

std::vector<Candidate> candidates(const std::vector<AssetRow>& assets,
                                  const std::map<std::string, std::vector<ResourceRow>>& resources,
                                  const std::map<std::string, CatalogEntry>& entries) {
    // One flat table: a set of nodes costs an allocation per asset to make and to free.
    larkspur::IdTable<char> present(assets.size());
    for (const auto& asset : assets) present.insert(asset.id, 1);

    // In identifier order, as the map keeps them.
    std::vector<const CatalogEntry*> vanished;
    for (const auto& [id, entry] : entries)
        if (!present.contains(id) && !entry.asset.hidden) vanished.push_back(&entry);
    if (vanished.empty()) return {};

    // `vanished` is in identifier order and later entries overwrite: if "A1" and "B7" share a
    // cloud identifier, "B7" is kept, and "A1" can still be paired by name.
    std::map<std::string, const CatalogEntry*> byCloud;  // the greater identifier wins
    for (const CatalogEntry* entry : vanished)
        if (entry->asset.cloudId) byCloud.insert_or_assign(*entry->asset.cloudId, entry);

    // Old identifiers already paired. Both searches consult it, so two new assets never claim the
    // same entry.
    std::set<std::string> taken;
    std::vector<Candidate> out;
    for (const auto& asset : assets) {
        if (entries.contains(asset.id)) continue;
        std::optional<ResourceRow> original = originalResource(resources, asset.id);
        const CatalogEntry* pair = nullptr;
        bool byCloudId = false;
        if (asset.cloudId) {
            auto found = byCloud.find(*asset.cloudId);
            // When an earlier asset took this entry, the search by name below still gets its turn.
            if (found != byCloud.end() && !taken.contains(found->second->asset.id)) {
                pair = found->second;
                byCloudId = true;
            }
        }
        if (!pair && original) {
            // Of several entries that fit, the one with the lowest identifier is taken, because
            // `vanished` keeps the map's order.
            auto found = std::ranges::find_if(vanished, [&](const CatalogEntry* entry) {
                return !taken.contains(entry->asset.id) && sameByName(*entry, asset, *original);
            });
            if (found != vanished.end()) pair = *found;
        }
        if (!pair) continue;
        const CatalogFile* file = pair->originalFile();
        // A cloud pair may lack `original` or `sha256`; a name pair has both, as `sameByName`
        // needs them.
        out.push_back({
            .newId = asset.id,
            .oldId = pair->asset.id,
            .byCloudId = byCloudId,
            .original = original,
            .sha256 = file ? std::optional(file->sha256) : std::nullopt,
        });
        taken.insert(pair->asset.id);
    }
    return out;
}

Confirmed confirm(const std::vector<Candidate>& candidates, const AssetsById& assets,
                  Catalog& catalog, CatalogStoring& store, const DigestOf& digest,
                  const std::function<bool()>& isStopped) {
    Confirmed result;
    for (const auto& candidate : candidates) {
        // Asked before each candidate, so a stop leaves the entries moved so far in place and
        // counted.
        if (isStopped && isStopped()) {
            result.stopped = true;
            return result;
        }
        const AssetRow* row = assets.find(candidate.newId);
        if (!row) continue;
        // A cloud pair skips this block and costs no read of the original.
        if (!candidate.byCloudId) {
            if (!candidate.original || !candidate.sha256) continue;
            std::string found;
            try {
                found = digest(*candidate.original, candidate.newId);
            } catch (const std::exception&) {
                // Unreadable now (in the cloud while the network is off, gone, a stop):
                // the photo is planned as new instead; a stop shows at the next candidate.
                continue;
            }
            if (found != *candidate.sha256) continue;
        }
        // The catalog moves first, because the store is handed the entry as it stands under its
        // new identifier. When the catalog refuses, the store is left alone.
        if (!catalog.adopt(candidate.oldId, *row)) continue;
        store.moveEntry(candidate.oldId, catalog.entries.at(candidate.newId));
        ++result.adopted;
    }
    return result;
}

}  // namespace orrery::Adopt
