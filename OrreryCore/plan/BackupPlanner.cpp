#include "OrreryCore/plan/BackupPlanner.h"

#include "LarkspurKit/SplitWork.h"
#include "OrreryCore/plan/CatalogSlotWalk.h"
#include "OrreryCore/plan/FolderReconciliation.h"
#include "OrreryCore/plan/PlannerAssets.h"
#include "OrreryCore/plan/PlannerNames.h"
#include "OrreryCore/Saturating.h"
#include "OrreryCore/plan/UniqueAssets.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace orrery::BackupPlanner {

std::string removedFolderName(larkspur::Date runDate, const Layout& layout) {
    const Calendar::Components day = layout.calendar.components(runDate);
    char dated[48];
    std::snprintf(dated, sizeof dated, "%04lld-%02lld-%02lld", static_cast<long long>(day.year),
                  static_cast<long long>(day.month), static_cast<long long>(day.day));
    return std::string(CatalogFile::removedFolder) + "/" + dated;
}

namespace {

// Original, alternate and paired files are never copied again for an edit.
bool isEditRole(const Role& role) { return role.isDerived(); }

// Whether any file stands for the asset (CatalogEntry::currentFiles is not empty).
bool hasCurrentFiles(const CatalogEntry& entry) {
    return std::ranges::any_of(entry.files, [&](const CatalogFile& f) { return !f.gone || (entry.gone && f.departed); });
}

// The spots planned for each resource of one asset; equal rows share one list.
class Copies {
public:
    std::vector<Spot>& of(const ResourceRow& resource) {
        auto it = std::ranges::find(lists_, resource, &std::pair<ResourceRow, std::vector<Spot>>::first);
        if (it != lists_.end()) return it->second;
        return lists_.emplace_back(resource, std::vector<Spot>{}).second;
    }
    const std::vector<Spot>* find(const ResourceRow& resource) const {
        auto it = std::ranges::find(lists_, resource, &std::pair<ResourceRow, std::vector<Spot>>::first);
        return it == lists_.end() ? nullptr : &it->second;
    }
    bool empty() const { return lists_.empty(); }

private:
    std::vector<std::pair<ResourceRow, std::vector<Spot>>> lists_;
};

using Slot = UniqueAssets::Slot;

using CatalogItem = std::pair<const std::string, CatalogEntry>;

// Whether a known asset has nothing to move and nothing to write: the first test of
// planning it, taken apart so that it can be asked while its entry is at hand.
bool unchanged(const AssetRow& asset, const CatalogEntry& entry, const std::vector<std::string>& expected) {
    return hasCurrentFiles(entry) && !editChanged(entry.asset, asset) && entry.complete && inPlace(entry, expected);
}

struct Planner {
    const std::map<std::string, std::vector<ResourceRow>>& resources;
    const Catalog& catalog;
    const PlanOptions& options;
    bool editsWrittenOver = false;  // of the library, LibrarySnapshot::editsWrittenOver
    std::string removedFolder;
    std::vector<Action> changes;
    std::vector<Action> copies;
    Plan plan;

    // Every name the catalog knows and every path taken on the drive. Made when a name is
    // first needed: a run in which nothing changed never names a file.
    NameRegistry& registry() {
        if (!registry_) registry_ = nameRegistry(catalog.entries, options.takenOnDrive, options.nameLimit);
        return *registry_;
    }
    std::optional<NameRegistry> registry_;

    // Every file of the asset in one folder, named afresh.
    void spotAll(Copies& copies, std::string_view stem, const std::vector<ResourceRow>& kept, const std::string& folder) {
        const std::vector<std::string> paths = spots(stem, kept, folder, registry());
        for (size_t i = 0; i < kept.size(); ++i)
            copies.of(kept[i]).push_back(Spot{.path = paths[i], .role = *kept[i].role(), .replacing = false});
    }

    void planNew(const AssetRow& asset, const CatalogEntry* entry, const std::vector<ResourceRow>& kept,
                 const std::vector<std::string>& expected, Copies& copies) {
        const std::string stem = entry ? entry->base : newStem(asset, kept, expected, options.nameLimit);
        if (!entry) {
            const ResourceRow& main = mainOriginal(kept).value_or(kept.front());
            plan.newEntries.insert_or_assign(asset.id, NewEntry{.base = stem, .original = main.filename});
        }
        for (const std::string& folder : expected) spotAll(copies, stem, kept, folder);
    }

    // Returns false when the asset is left out of the plan for want of its resources.
    bool planKnown(const AssetRow& asset, const CatalogEntry& entry, const std::vector<ResourceRow>* given,
                   const std::vector<std::string>& expected, Copies& copies) {
        const bool changed = editChanged(entry.asset, asset);
        // Most assets of most runs: nothing moved, nothing to write.
        if (!changed && entry.complete && inPlace(entry, expected)) return true;
        Reconciliation reconciled = reconcileFolders(asset.id, entry, expected, registry(), changes);
        if (!changed && entry.complete && reconciled.strayFolders >= reconciled.missingFolders) return true;
        if (!given) return false;
        const std::vector<ResourceRow> kept = keptResources(*given);

        for (const std::string& folder : expected) {
            FolderFiles* group = groupOf(reconciled.folders, folder);
            if (!group || group->files.empty()) {
                spotAll(copies, entry.base, kept, folder);
                continue;
            }
            std::vector<CatalogFile>& here = group->files;
            const std::optional<CatalogFile> main = mainCatalogFile(here);
            const std::string stem = main ? std::string(splitName(main->name()).first) : entry.base;
            const bool hasMain = hasMainFile(here);
            for (const ResourceRow& resource : kept) {
                const Role role = *resource.role();
                // The only copy of an edit its library wrote over is the one on the drive:
                // that file is left here to be set aside below, and the edit named afresh.
                const bool keepEarlier = changed && editsWrittenOver && isEditRole(role);
                if (const std::optional<size_t> i = keepEarlier ? std::nullopt : resourceIndex(here, resource.type)) {
                    if (changed && isEditRole(role))
                        copies.of(resource).push_back(Spot{.path = here[*i].path, .role = role, .replacing = true});
                    here.erase(here.begin() + static_cast<std::ptrdiff_t>(*i));
                    continue;
                }
                const std::string target =
                    role.is<Role::Original>() && !hasMain ? folder : Layout::extrasFolder(folder);
                const std::string name = resourceName(stem, target, folder, resource.type, resource.filename, registry());
                copies.of(resource).push_back(Spot{.path = joinPath(target, name), .role = role, .replacing = false});
            }
            // An edit reverted, replaced by fewer files, or kept as an earlier version: its
            // leftover files no longer stand for the asset.
            if (changed)
                for (const CatalogFile& file : here)
                    if (isEditRole(file.role)) retire(file, asset.id, changes);
        }
        return true;
    }

    void planAsset(const AssetRow& asset, const std::vector<std::string>& expected, const CatalogEntry* entry) {
        auto givenIt = resources.find(asset.id);
        const std::vector<ResourceRow>* given = givenIt == resources.end() ? nullptr : &givenIt->second;
        Copies planned;

        if (entry && hasCurrentFiles(*entry)) {
            if (!planKnown(asset, *entry, given, expected, planned)) return;
        } else {
            if (!given) return;
            const std::vector<ResourceRow> kept = keptResources(*given);
            if (!kept.empty()) planNew(asset, entry, kept, expected, planned);
        }
        close(asset, given, planned);
    }

    // One copy per resource, in resource order, and the totals.
    void close(const AssetRow& asset, const std::vector<ResourceRow>* given, const Copies& planned) {
        if (planned.empty()) {
            plan.settled.push_back(asset.id);
            return;
        }
        std::vector<const ResourceRow*> done;
        for (const ResourceRow& resource : *given) {
            const std::vector<Spot>* spots = planned.find(resource);
            if (!spots) continue;
            // Equal rows share one list: it is copied once.
            if (std::ranges::any_of(done, [&](const ResourceRow* r) { return *r == resource; })) continue;
            done.push_back(&resource);

            const auto length = static_cast<int64_t>(spots->size());
            const auto fresh = std::ranges::count_if(*spots, [](const Spot& s) { return !s.replacing; });
            const int64_t extra = std::max<int64_t>(fresh - 1, 0);
            plan.copyCount += length;
            plan.extraCopies += extra;
            if (resource.size) {
                plan.knownBytes = Saturating::add(plan.knownBytes, Saturating::times(*resource.size, length));
                plan.extraBytes = Saturating::add(plan.extraBytes, Saturating::times(*resource.size, extra));
            } else {
                plan.unknownSizes += length;
            }
            copies.push_back(Action{Action::Copy{.asset = asset.id, .resource = resource, .to = *spots}});
        }
    }

    // Entries whose asset is no longer in the library (hidden ones and those outside the
    // plan's selection count as in it), in catalog order.
    void planDeparted(const std::vector<const CatalogItem*>& departed) {
        for (const auto* item : departed) {
            const auto& [id, entry] = *item;
            plan.departed.push_back(id);
            for (const CatalogFile& file : entry.liveFiles()) {
                if (!options.removedFolder) {
                    changes.push_back(Action{Action::MarkGone{.asset = id, .path = file.path}});
                    continue;
                }
                const std::string folder = file.isInExtras() ? Layout::extrasFolder(removedFolder) : removedFolder;
                const std::string name = uniqueName(file.name(), folder, registry());
                changes.push_back(
                    Action{Action::MoveToRemoved{.asset = id, .from = file.path, .to = joinPath(folder, name)}});
            }
        }
    }
};

// The steps of one plan, in order, on what each hands to the next.
class Planning {
public:
    Planning(const LibrarySnapshot& snapshot, const std::map<std::string, std::vector<ResourceRow>>& resources,
             const Catalog& catalog, const PlanOptions& options)
        : snapshot_(snapshot),
          catalog_(catalog),
          options_(options),
          planner_{
              .resources = resources,
              .catalog = catalog,
              .options = options,
              .editsWrittenOver = snapshot.editsWrittenOver,
              .removedFolder = removedFolderName(options.runDate, options.layout),
              .changes = {},
              .copies = {},
              .plan = {},
              .registry_ = std::nullopt,
          },
          months_(options.layout) {}

    Plan make() {
        pickEligibleAssets();
        gatherUniqueAssets();
        placeInAlbumFolders();
        findEntriesAndDepartedOnes();
        settleUnchangedAssets();
        planEachAsset();
        planner_.planDeparted(departed_);
        return assemble();
    }

private:
    // The eligible assets, as pointers into the snapshot: its rows are never copied.
    void pickEligibleAssets() {
        eligible_ = eligibleAssets(snapshot_.assets, options_.includeHidden, options_.only);
        filtered_ = eligible_.size() != snapshot_.assets.size();
    }

    // Each identifier once, in the order of its first row and decided by it; its folders
    // are those of its last row. One hashed look-up a row and one a catalog entry find
    // everything: no tree of the whole library is built or walked twice.
    void gatherUniqueAssets() { unique_ = uniqueAssets(eligible_); }

    // The album folders of the plan, and those of each member.
    void placeInAlbumFolders() {
        // An asset's creation date is its last row's, as the album folders take it.
        planner_.plan.albums = options_.layout.albumFolders(
            [&](const std::string& id) { return unique_->lastCreated(id); }, snapshot_.albums, catalog_.albums,
            options_.nameLimit);
        unique_->placeInAlbums(options_.layout, snapshot_.albums, planner_.plan.albums);
    }

    // The catalog walked once, in key order, each entry finding its slot; the entries
    // whose asset left the library (hidden ones and those outside the plan's selection
    // count as in it) are kept aside, in catalog order.
    void findEntriesAndDepartedOnes() {
        const UniqueAssets::Index& slotOf = unique_->index();
        std::vector<Slot>& slots = unique_->slots();
        // Only a filtered list leaves assets of the library out of the slots.
        std::unordered_set<std::string_view> present;
        if (filtered_) {
            present.reserve(snapshot_.assets.size());
            for (const AssetRow& asset : snapshot_.assets) present.insert(asset.id);
        }
        walkFetchingAhead(catalog_.entries, *unique_, [&](const CatalogItem& item, size_t hash) {
            const auto& [id, entry] = item;
            if (const uint32_t* n = slotOf.find(id, hash)) {
                slots[*n].entry = &entry;
                return;
            }
            if (entry.gone || entry.asset.hidden || (filtered_ && present.contains(id))) return;
            departed_.push_back(&item);
        });
    }

    // Whether each known asset is unchanged, which most are: such an asset is then settled
    // from its slot alone. Each slot is asked on its own, reading only, so the slots are
    // shared out in ranges.
    void settleUnchangedAssets() {
        std::vector<Slot>& slots = unique_->slots();
        larkspur::splitWork(slots.size(), larkspur::rangesFor(slots.size(), 8192), [&](size_t, size_t begin, size_t end) {
            std::vector<std::string> folders;
            MonthFolders monthsHere(options_.layout);
            for (size_t i = begin; i < end; ++i) {
                Slot& slot = slots[i];
                if (slot.entry)
                    slot.settled = unchanged(*slot.first, *slot.entry, unique_->foldersIn(slot, folders, monthsHere));
            }
        });
    }

    // Every asset in the order of its first row: settled, or planned as new or known.
    void planEachAsset() {
        planner_.plan.settled.reserve(unique_->slots().size());
        for (const Slot& slot : unique_->slots()) {
            if (slot.settled)
                planner_.plan.settled.push_back(slot.first->id);
            else
                planner_.planAsset(*slot.first, unique_->foldersIn(slot, expected_, months_), slot.entry);
        }
    }

    // The changes first, then the copies.
    Plan assemble() {
        Plan result = std::move(planner_.plan);
        result.actions = std::move(planner_.changes);
        result.actions.reserve(result.actions.size() + planner_.copies.size());
        std::ranges::move(planner_.copies, std::back_inserter(result.actions));
        return result;
    }

    const LibrarySnapshot& snapshot_;
    const Catalog& catalog_;
    const PlanOptions& options_;
    Planner planner_;
    bool filtered_ = false;  // some assets of the library are not eligible
    std::vector<const AssetRow*> eligible_;
    std::unique_ptr<UniqueAssets> unique_;
    std::vector<const CatalogItem*> departed_;
    std::vector<std::string> expected_;  // the folders of the asset being planned
    MonthFolders months_;
};

}  // namespace

Plan plan(const LibrarySnapshot& snapshot, const std::map<std::string, std::vector<ResourceRow>>& resources,
          const Catalog& catalog, const PlanOptions& options) {
    return Planning(snapshot, resources, catalog, options).make();
}

}  // namespace orrery::BackupPlanner
