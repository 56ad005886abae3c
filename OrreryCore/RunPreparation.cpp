#include "OrreryCore/RunPreparation.h"

#include "LarkspurKit/BestEffort.h"
#include "OrreryCore/Adopt.h"
#include "OrreryCore/BackupCheck.h"
#include "OrreryCore/BackupFiles.h"
#include "OrreryCore/FoundOnDrive.h"
#include "OrreryCore/IdTable.h"
#include "OrreryCore/MissingFiles.h"
#include "OrreryCore/PathRules.h"
#include "OrreryCore/PlannerAssets.h"
#include "OrreryCore/RecordWriter.h"
#include "OrreryCore/RoomCheck.h"
#include "OrreryCore/StopCheck.h"

#include <algorithm>
#include <exception>
#include <latch>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace orrery {

namespace {

// The catalog taken back from the drive belongs to another library when fewer than nine
// in ten of its live entries match an asset of this one.
bool belongsElsewhere(const Catalog& catalog, const LibrarySnapshot& snapshot) {
    std::unordered_set<std::string> ids;
    std::unordered_set<std::string> cloudIds;
    for (const AssetRow& asset : snapshot.assets) {
        ids.insert(asset.id);
        if (asset.cloudId) cloudIds.insert(*asset.cloudId);
    }
    int64_t live = 0;
    int64_t matched = 0;
    for (const auto& [id, entry] : catalog.entries) {
        if (entry.gone) continue;
        live += 1;
        if (ids.contains(entry.asset.id) || (entry.asset.cloudId && cloudIds.contains(*entry.asset.cloudId)))
            matched += 1;
    }
    return 0.9 * static_cast<double>(live) > static_cast<double>(matched);
}

// The catalog's identifiers, as views of its keys, each with 0; and its entries in key
// order, to be gone through again without stepping through the tree.
IdTable<char> idsOf(const std::map<std::string, CatalogEntry>& entries, std::vector<const CatalogEntry*>& listed) {
    IdTable<char> ids(entries.size());
    listed.clear();
    listed.reserve(entries.size());
    for (const auto& [id, entry] : entries) {
        ids.insert(id, 0);
        listed.push_back(&entry);
    }
    return ids;
}

}  // namespace

bool RunPreparation::isNewCandidate(const AssetRow& asset, const Catalog& catalog, const RunSettings& settings) {
    return isNewCandidate(asset, catalog.entries.contains(asset.id), settings);
}

bool RunPreparation::isNewCandidate(const AssetRow& asset, bool recorded, const RunSettings& settings) {
    return !recorded && (!asset.hidden || settings.includeHidden) && (!settings.only || settings.only->contains(asset.id));
}

std::set<std::string> RunPreparation::occupiedTargets(const Plan& plan,
                                                      const std::map<std::string, CatalogEntry>& entries,
                                                      DriveReader& drive) {
    std::vector<std::string> targets;
    for (const Action& action : plan.actions) {
        if (const auto* copy = action.as<Action::Copy>()) {
            for (const Spot& spot : copy->to)
                if (!spot.replacing) targets.push_back(spot.path);
        } else if (const auto* move = action.as<Action::Move>()) {
            targets.push_back(move->to);
        } else if (const auto* removal = action.as<Action::MoveToRemoved>()) {
            targets.push_back(removal->to);
        }
    }

    if (targets.empty()) return {};  // a plan with nothing to place needs no key of every file

    std::unordered_set<std::string> known;
    for (const auto& [id, entry] : entries)
        for (const CatalogFile& file : entry.files) known.insert(foldedName(file.path));

    std::unordered_map<std::string, std::unordered_set<std::string>> listed;  // folder -> name keys
    std::set<std::string> occupied;
    for (const std::string& target : targets) {
        if (known.contains(foldedName(target))) continue;
        const std::string folder(PathRules::parentFolder(target));
        auto it = listed.find(folder);
        if (it == listed.end()) {
            std::unordered_set<std::string> keys;
            for (const std::string& name : drive.names(folder)) keys.insert(foldedName(name));
            it = listed.emplace(folder, std::move(keys)).first;
        }
        if (it->second.contains(foldedName(PathRules::lastComponent(target)))) occupied.insert(target);
    }
    return occupied;
}

int64_t RunPreparation::brakeRemovals(Plan& plan, const Catalog& catalog) {
    std::vector<std::string> removals;
    for (const Action& action : plan.actions)
        if (const auto* removal = action.as<Action::MoveToRemoved>()) removals.push_back(removal->asset);
    if (removals.empty()) return 0;
    const int64_t total = std::ranges::count_if(catalog.entries, [](const auto& e) { return !e.second.gone; });
    const std::set<std::string> distinct(removals.begin(), removals.end());
    const bool holds = removals.size() > 50 ||
                       0.1 * static_cast<double>(std::max<int64_t>(total, 1)) < static_cast<double>(distinct.size());
    if (!holds) return 0;
    std::erase_if(plan.actions, [](const Action& action) { return action.is<Action::MoveToRemoved>(); });
    std::erase_if(plan.departed, [&](const std::string& id) { return distinct.contains(id); });
    return static_cast<int64_t>(removals.size());
}

namespace {
void prepareSteps(const RunPreparation::Ports& ports, const RunSettings& settings, RunPreparation::Outcome& outcome);
}  // namespace

RunPreparation::Outcome RunPreparation::run(const Ports& ports, const RunSettings& settings) {
    Outcome outcome;
    try {
        prepareSteps(ports, settings, outcome);
    } catch (...) {
        outcome.prepared.reset();
        outcome.error = std::current_exception();
    }
    return outcome;
}

namespace {

void prepareSteps(const RunPreparation::Ports& ports, const RunSettings& settings, RunPreparation::Outcome& outcome) {
    using Prepared = RunPreparation::Prepared;
    DriveWriter& drive = ports.drive;
    CatalogStoring& store = ports.store;
    const StopCheck stopCheck(ports.stopAsked);
    Prepared out;

    // The library and the catalog, read at the same time: neither reading touches the
    // other's port, and the store serialises its own operations. The library's failure
    // comes first, as when the catalog was read after it; the load's thread is joined
    // before either failure leaves. Whichever reading ends first goes on with the tables
    // that need only what it read, so that neither waits idle for the other.
    std::optional<Catalog> loaded;
    std::exception_ptr loadFailed;
    std::exception_ptr datesFailed;
    IdTable<char> eligibleIds;  // of the assets that take part in the plan
    IdTable<char> recorded;     // the loaded catalog's identifiers, as views of its keys
    std::vector<const CatalogEntry*> entryList;  // its entries in key order, kept in step with it
    {
        std::latch loadEnded(1);
        std::jthread loading([&] {
            try {
                loaded = store.load();
            } catch (...) {
                loadFailed = std::current_exception();
                loadEnded.count_down();
                return;
            }
            loadEnded.count_down();
            // The creation dates as loaded, while the thread is at hand. In key order: each
            // goes in at the end, with no search.
            try {
                if (loaded)
                    for (const auto& [id, entry] : loaded->entries)
                        out.createdDates.emplace_hint(out.createdDates.end(), id, entry.asset.created);
            } catch (...) {
                datesFailed = std::current_exception();
            }
        });
        out.snapshot = ports.source.snapshot(std::stop_token{});
        out.assetsById = AssetsById(out.snapshot.assets);
        eligibleIds = IdTable<char>(out.snapshot.assets.size());
        for (const AssetRow& asset : out.snapshot.assets)
            if (BackupPlanner::isEligible(asset, settings.includeHidden, settings.only))
                eligibleIds.insert(asset.id, 1);
        // Beside the dates, which only read the loaded catalog too. Its nodes, and so the
        // keys viewed, stay where they are when the catalog moves into the run's.
        loadEnded.wait();
        if (!loadFailed && loaded) recorded = idsOf(loaded->entries, entryList);
    }
    if (loadFailed) {
        outcome.stop = StopReason::catalogDamaged();
        return;
    }
    if (ports.takeFolder) {
        ports.takeFolder();
    } else {
        drive.lockFolder();
        store.lock();
    }
    Catalog& catalog = out.catalog;
    catalog = loaded ? std::move(*loaded) : Catalog{.layout = settings.layout.kind};

    if (settings.catalogTakenBack && !catalog.entries.empty() && belongsElsewhere(catalog, out.snapshot)) {
        store.reset();
        catalog.entries.clear();
        catalog.albums.clear();
        std::optional<Catalog> fresh;
        larkspur::bestEffort([&] { fresh = store.load(); });
        catalog.own = fresh ? fresh->own : std::nullopt;
        outcome.startedFresh = true;
        out.createdDates.clear();  // the dates of the entries just forgotten
        recorded = IdTable<char>();
        entryList.clear();
        datesFailed = nullptr;
    }
    if (datesFailed) std::rethrow_exception(datesFailed);

    if (!larkspur::bestEffort([&] { outcome.carried = store.carry().value_or(JobCarry{}); }))
        outcome.carried = JobCarry{};
    out.adoptOwn = !catalog.own.has_value();

    store.setLayout(catalog.layout);
    outcome.leftoverParts = drive.clearInProgress();

    // The identity file.
    if (settings.info) {
        BackupInfo info = *settings.info;
        info.layout = catalog.layout;
        if (const std::optional<std::string> bytes = info.encoded()) {
            RecordWriter records(drive, store, catalog, out.adoptOwn, outcome.conflicts);
            records.write(*bytes, std::string(BackupFiles::info));
            // A drive that cannot take the identity file takes no photo either.
            if (records.failure()) {
                outcome.stop = records.failure();
                return;
            }
        }
        store.putOwn(catalog.own.value_or(std::map<std::string, std::string>{}));
    }

    // New assets and their resources.
    std::map<std::string, std::vector<ResourceRow>> resources;
    std::vector<std::string> newIds;
    bool anyUnrecorded = false;
    size_t recordedSeen = 0;  // entries whose asset is in the library
    for (const AssetRow& asset : out.snapshot.assets) {
        char* seen = recorded.find(asset.id);
        if (seen && *seen == 0) {
            *seen = 1;
            ++recordedSeen;
        }
        anyUnrecorded = anyUnrecorded || !seen;
        if (RunPreparation::isNewCandidate(asset, seen != nullptr, settings)) newIds.push_back(asset.id);
    }
    if (!newIds.empty()) resources = ports.source.resources(newIds, std::stop_token{});

    // Entries whose asset changed its identifier: it takes an asset without an entry and
    // an entry without an asset, which most runs lack.
    std::vector<Adopt::Candidate> candidates;
    if (anyUnrecorded && recordedSeen < recorded.size())
        candidates = Adopt::candidates(out.snapshot.assets, resources, catalog.entries);
    if (!candidates.empty()) {
        const Adopt::Confirmed confirmed = Adopt::confirm(candidates, out.assetsById, catalog, store, ports.digest,
                                                          [&] { return stopCheck.asked().has_value(); });
        outcome.adopted += confirmed.adopted;
        if (confirmed.adopted > 0) {  // entries moved
            entryList.clear();
            for (const auto& [id, entry] : catalog.entries) entryList.push_back(&entry);
        }
        if (confirmed.stopped) {
            outcome.stop = stopCheck.asked();
            return;
        }
    }

    recorded = IdTable<char>();  // needed no more: its room is given back before the work that follows
    // Files that vanished from the drive, and meanwhile the assets whose resources the
    // planner needs: both only read the catalog. The listing's failure is the one that
    // leaves, as it came first when the two ran one after the other; the needs are asked
    // again when the missing files changed the catalog.
    const MissingFiles::TakesPart eligible = [&](std::string_view id) { return eligibleIds.contains(id); };
    // Every name is made to fit the drive's own limit.
    const int64_t nameLimit = drive.nameLimit();
    const auto askNeeds = [&] {
        return BackupPlanner::needsResources(out.snapshot, catalog.entries, catalog.albums, settings.layout,
                                             settings.includeHidden, settings.only, nameLimit);
    };
    std::vector<std::string> needed;
    std::exception_ptr needsFailed;
    std::vector<std::string> missing;
    {
        std::jthread asking([&] {
            try {
                needed = askNeeds();
            } catch (...) {
                needsFailed = std::current_exception();
            }
        });
        missing = MissingFiles::byFolder(entryList, drive, eligible);
    }
    bool catalogChanged = false;
    if (!missing.empty()) {
        const auto total = static_cast<int64_t>(MissingFiles::expectedPaths(catalog.entries, eligible).size());
        const auto count = static_cast<int64_t>(missing.size());
        if (MissingFiles::isHeld(count, total, settings.missingApproved)) {
            outcome.missingHeld = count;
        } else {
            std::map<std::string, std::string> owner;  // path -> asset
            for (const auto& [id, entry] : catalog.entries)
                for (const CatalogFile& file : entry.files) owner.try_emplace(file.path, id);
            const std::vector<std::string> matched = catalog.match(BackupCheck::Report{.missing = missing});
            catalogChanged = !matched.empty();
            for (const std::string& id : matched) store.put(catalog.entries.at(id));
            for (const std::string& path : missing)
                if (auto it = owner.find(path); it != owner.end()) out.missingByAsset[it->second] += 1;
        }
    }
    if (catalogChanged)
        needed = askNeeds();
    else if (needsFailed)
        std::rethrow_exception(needsFailed);

    // Resources the planner needs beyond those of the new assets.
    std::vector<std::string> need;
    for (const std::string& id : needed)
        if (!resources.contains(id)) need.push_back(id);
    if (!need.empty())
        for (auto& [id, list] : ports.source.resources(need, std::stop_token{})) resources.try_emplace(id, std::move(list));

    // The plan.
    PlanOptions& options = out.options;
    options = PlanOptions{.layout = settings.layout,
                          .removedFolder = settings.removedFolder,
                          .includeHidden = settings.includeHidden,
                          .only = settings.only,
                          .runDate = settings.runDate,
                          .takenOnDrive = {},
                          .nameLimit = nameLimit};
    Plan plan = ports.plan(out.snapshot, resources, catalog, options);

    outcome.foundOnDrive = foundOnDrive(plan, out.assetsById, catalog, drive, store, ports.digest);
    if (outcome.foundOnDrive >= 1) plan = ports.plan(out.snapshot, resources, catalog, options);

    // Names taken on the drive by files the catalog does not know.
    for (int check = 1; check <= 3; ++check) {
        const std::set<std::string> occupied = RunPreparation::occupiedTargets(plan, catalog.entries, drive);
        if (std::ranges::includes(options.takenOnDrive, occupied)) break;
        options.takenOnDrive.insert(occupied.begin(), occupied.end());
        plan = ports.plan(out.snapshot, resources, catalog, options);
    }

    if (settings.removalBrake) outcome.heldBack = RunPreparation::brakeRemovals(plan, catalog);
    outcome.planned = plan.copyCount;

    if (plan.copyCount >= 1) {
        const int64_t free = drive.freeBytes();
        const int64_t needed = RoomCheck::need(plan, settings.floor, drive.allocationUnit());
        if (free < needed) {
            outcome.stop = StopReason::notEnoughRoom(needed, free);
            return;
        }
    }

    catalog.apply(plan, out.snapshot.assets);
    store.putAlbums(catalog.albums);

    MoveStep moves(drive, store, catalog, ports.stopAsked);
    bool applied = false;
    try {
        applied = moves.apply(plan, out.assetsById);
    } catch (...) {
        outcome.moves = moves.counts();
        throw;
    }
    outcome.moves = moves.counts();
    if (!applied) {
        outcome.stop = moves.stop();
        return;
    }
    out.destinationChanges = moves.destinationChanges();
    out.vacatedExtras = moves.vacatedExtras();
    out.plan = std::move(plan);
    outcome.prepared = std::move(out);
}

}  // namespace

}  // namespace orrery
