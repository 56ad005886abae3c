#pragma once
// The catalog walked in key order beside the plan's unique assets, with what each visit
// reads fetched ahead: the speed machinery of the plan's catalog walk, kept apart from
// the rules that use it.
#include "OrreryCore/catalog/Catalog.h"
#include "OrreryCore/plan/UniqueAssets.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <utility>

namespace orrery::BackupPlanner {

// Hints that the line holding `address` is wanted soon. Harmless for any address.
inline void prefetchLine(const void* address) { __builtin_prefetch(address); }

// Calls `visit(item, hash)` for every catalog entry in key order, `hash` being the hash of
// its identifier in the unique assets' index. In a large library the entries, their file lists, their
// paths and the matching rows lie all over memory; fetched stage by stage for a batch of
// entries, the misses of the batch overlap instead of following one another. The next
// batch is gathered one entry at a time while the current one is visited, so that
// stepping through the tree overlaps with the visits.
template <class Visit>
void walkFetchingAhead(const std::map<std::string, CatalogEntry>& entries, const UniqueAssets& unique, Visit visit) {
    const UniqueAssets::Index& slotOf = unique.index();
    const std::vector<UniqueAssets::Slot>& slots = unique.slots();
    constexpr size_t batchSize = 16;
    constexpr size_t filesAhead = 4;
    std::array<std::array<const std::pair<const std::string, CatalogEntry>*, batchSize>, 2> batches{};
    std::array<size_t, batchSize> hashes{};
    auto item = entries.begin();
    auto gather = [&](std::array<const std::pair<const std::string, CatalogEntry>*, batchSize>& into, size_t& count) {
        into[count++] = &*item;
        prefetchLine(&item->second.files);
        prefetchLine(&item->second.asset.adjusted);
        ++item;
    };
    size_t count = 0;
    while (count < batchSize && item != entries.end()) gather(batches[0], count);
    for (size_t current = 0; count > 0; current ^= 1) {
        const auto& batch = batches[current];
        for (size_t i = 0; i < count; ++i) {
            hashes[i] = UniqueAssets::Index::hash(batch[i]->first);
            slotOf.prefetch(hashes[i]);
            const std::vector<CatalogFile>& files = batch[i]->second.files;
            for (size_t f = 0; f < std::min(files.size(), filesAhead); ++f) {
                prefetchLine(&files[f].path);
                prefetchLine(&files[f].removedFrom);
            }
        }
        for (size_t i = 0; i < count; ++i) {
            if (const uint32_t* n = slotOf.candidate(hashes[i])) prefetchLine(&slots[*n]);
            const std::vector<CatalogFile>& files = batch[i]->second.files;
            for (size_t f = 0; f < std::min(files.size(), filesAhead); ++f) prefetchLine(files[f].path.data());
        }
        for (size_t i = 0; i < count; ++i)
            if (const uint32_t* n = slotOf.candidate(hashes[i])) {
                prefetchLine(&slots[*n].first->id);
                prefetchLine(&slots[*n].first->adjusted);
                prefetchLine(&slots[*n].last->created);
            }
        size_t nextCount = 0;
        for (size_t i = 0; i < count; ++i) {
            if (item != entries.end()) gather(batches[current ^ 1], nextCount);
            visit(*batch[i], hashes[i]);
        }
        count = nextCount;
    }
}

}  // namespace orrery::BackupPlanner
