#include "OrreryCore/run/RunPreparation.h"

#include "LarkspurKit/BestEffort.h"
#include "OrreryCore/catalog/Adopt.h"
#include "OrreryCore/catalog/BackupCheck.h"
#include "OrreryCore/catalog/BackupFiles.h"
#include "OrreryCore/plan/FoundOnDrive.h"
#include "LarkspurKit/IdTable.h"
#include "LarkspurKit/Workers.h"
#include "OrreryCore/catalog/MissingFiles.h"
#include "OrreryCore/model/PathRules.h"
#include "OrreryCore/plan/PlannerAssets.h"
#include "OrreryCore/model/AppName.h"
#include "OrreryCore/run/RecordMemo.h"
#include "OrreryCore/run/RecordWriter.h"
#include "OrreryCore/run/RoomCheck.h"
#include "OrreryCore/run/StopCheck.h"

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
larkspur::IdTable<char> idsOf(const std::map<std::string, CatalogEntry>& entries, std::vector<const CatalogEntry*>& listed) {
    larkspur::IdTable<char> ids(entries.size());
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

// One preparation: its steps in order, on the values one step hands to the next. A step
// that ends the run says so by returning false, with the stop in the outcome.
class Preparing {
public:
    Preparing(const RunPreparation::Ports& ports, const RunSettings& settings, RunPreparation::Outcome& outcome)
        : ports_(ports),
          settings_(settings),
          outcome_(outcome),
          drive_(ports.drive),
          store_(ports.store),
          stopCheck_(ports.stopAsked) {}

    void run() {
        if (!readLibraryAndCatalog()) return;
        takeFolder();
        settlePlacedRecords();
        if (!recordStillOurs()) return;
        forgetCatalogOfAnotherLibrary();
        startFromStore();
        if (!writeIdentityFile()) return;
        readNewResources();
        if (!adoptChangedIds()) return;
        applyMissingFilesAndAskNeeds();
        readNeededResources();
        makePlan();
        correctPlanForTheDrive();
        if (settings_.removalBrake) outcome_.heldBack = RunPreparation::brakeRemovals(plan_, catalog());
        outcome_.planned = plan_.copyCount;
        if (!checkRoom()) return;
        applyNewEntriesAndAlbums();
        if (!applyMovesAndMarks()) return;
        out_.plan = std::move(plan_);
        outcome_.prepared = std::move(out_);
    }

    // The moves' counts so far, also when a step threw.
    void noteMoves() {
        if (moves_) outcome_.moves = moves_->counts();
    }

private:
    Catalog& catalog() { return out_.catalog; }

    // The library and the catalog, read at the same time: neither reading touches the
    // other's port, and the store serialises its own operations. The library's failure
    // comes first, as when the catalog was read after it; the load's thread is joined
    // before either failure leaves. Whichever reading ends first goes on with the tables
    // that need only what it read, so that neither waits idle for the other. False when
    // the catalog could not be read.
    bool readLibraryAndCatalog() {
        std::exception_ptr loadFailed;
        {
            std::latch loadEnded(1);
            larkspur::WorkerTask loading([&] {
                try {
                    larkspur::bestEffort([&] { out_.storeAtLoad = store_.settledState(); });
                    loaded_ = store_.take();
                } catch (...) {
                    loadFailed = std::current_exception();
                    loadEnded.count_down();
                    return;
                }
                loadEnded.count_down();
                // The creation dates as loaded, while the thread is at hand. In key order: each
                // goes in at the end, with no search.
                try {
                    if (loaded_)
                        for (const auto& [id, entry] : loaded_->entries)
                            out_.createdDates.emplace_hint(out_.createdDates.end(), id, entry.asset.created);
                } catch (...) {
                    datesFailed_ = std::current_exception();
                }
            });
            out_.snapshot = ports_.source.snapshot(std::stop_token{});
            out_.assetsById = AssetsById(out_.snapshot.assets);
            eligibleIds_ = larkspur::IdTable<char>(out_.snapshot.assets.size());
            for (const AssetRow& asset : out_.snapshot.assets)
                if (BackupPlanner::isEligible(asset, settings_.includeHidden, settings_.only))
                    eligibleIds_.insert(asset.id, 1);
            // Beside the dates, which only read the loaded catalog too. Its nodes, and so the
            // keys viewed, stay where they are when the catalog moves into the run's.
            loadEnded.wait();
            if (!loadFailed && loaded_) recorded_ = idsOf(loaded_->entries, entryList_);
        }
        if (loadFailed) {
            outcome_.stop = StopReason::catalogDamaged();
            return false;
        }
        return true;
    }

    // The backup folder and the catalog are the run's from here on.
    void takeFolder() {
        if (ports_.takeFolder) {
            ports_.takeFolder();
        } else {
            drive_.lockFolder();
            store_.lock();
        }
        catalog() = loaded_ ? std::move(*loaded_) : Catalog{.layout = settings_.layout.kind};
    }

    // A record placed just before the process that placed it ended, with its hash noted and
    // not yet saved in the own map: the file found there holding the noted hash is the
    // backup's own, and is recorded so before anything compares a record with the map. A
    // backup that never recorded its own files takes those it finds anyway.
    void settlePlacedRecords() {
        Catalog& catalog = this->catalog();
        if (!catalog.own || catalog.placing.empty()) return;
        std::map<std::string, std::string> own = *catalog.own;
        bool settled = false;
        for (const auto& [path, noted] : catalog.placing) {
            if (const auto recorded = own.find(path); recorded != own.end() && recorded->second == noted) continue;
            std::optional<std::string> found;
            try {
                found = drive_.currentSha256(path);
            } catch (const DriveError&) {
                continue;  // proves nothing; the record is settled when it can be read
            }
            if (found != noted) continue;
            own[path] = noted;
            settled = true;
        }
        if (!settled) return;
        catalog.own = std::move(own);
        larkspur::bestEffort([&] { store_.putOwn(*catalog.own); });
    }

    // The drive's copy of the catalog is the one this backup wrote there last, or none. A
    // copy that another backup wrote over it means that backup took the folder over (another
    // library's, which started its own record there): this run then writes nothing. A copy
    // that cannot be read proves nothing; the closing deals with whatever stands there.
    bool recordStillOurs() {
        const Catalog& catalog = this->catalog();
        const std::string path(BackupFiles::catalog);
        if (!catalog.own) return true;
        const auto written = catalog.own->find(path);
        if (written == catalog.own->end()) return true;
        // Proved unchanged since a closing of this process without reading it.
        RecordMemo memo(drive_, store_, catalog, RecordMemo::settingsOf(settings_, catalog.layout, appName()),
                        out_.storeAtLoad);
        if (memo.unchanged(path)) return true;
        std::optional<std::string> found;
        try {
            found = drive_.currentSha256(path);
        } catch (const DriveError&) {
            return true;
        }
        if (!found || *found == written->second) return true;
        outcome_.stop = StopReason::otherLibrary();
        return false;
    }

    // A catalog taken back from the drive that belongs to another library is started afresh.
    void forgetCatalogOfAnotherLibrary() {
        Catalog& catalog = this->catalog();
        if (settings_.catalogTakenBack && !catalog.entries.empty() && belongsElsewhere(catalog, out_.snapshot)) {
            store_.reset();
            catalog.entries.clear();
            catalog.albums.clear();
            std::optional<Catalog> fresh;
            larkspur::bestEffort([&] { fresh = store_.load(); });
            catalog.own = fresh ? fresh->own : std::nullopt;
            outcome_.startedFresh = true;
            out_.createdDates.clear();  // the dates of the entries just forgotten
            recorded_ = larkspur::IdTable<char>();
            entryList_.clear();
            datesFailed_ = nullptr;
        }
        if (datesFailed_) std::rethrow_exception(datesFailed_);
    }

    // The carry, whether the backup recorded its own files, the layout and the parts an
    // interrupted run left.
    void startFromStore() {
        if (!larkspur::bestEffort([&] { outcome_.carried = store_.carry().value_or(JobCarry{}); }))
            outcome_.carried = JobCarry{};
        out_.adoptOwn = !catalog().own.has_value();
        store_.setLayout(catalog().layout);
        outcome_.leftoverParts = drive_.clearInProgress();
    }

    // False when the drive did not take it: a drive that cannot take the identity file
    // takes no photo either.
    bool writeIdentityFile() {
        if (!settings_.info) return true;
        Catalog& catalog = this->catalog();
        BackupInfo info = *settings_.info;
        info.layout = catalog.layout;
        if (const std::optional<std::string> bytes = info.encoded()) {
            RecordWriter records(drive_, store_, catalog, out_.adoptOwn, outcome_.conflicts);
            records.write(*bytes, std::string(BackupFiles::info));
            if (records.failure()) {
                outcome_.stop = records.failure();
                return false;
            }
        }
        store_.putOwn(catalog.own.value_or(std::map<std::string, std::string>{}));
        return true;
    }

    // The assets new to the backup, and their resources.
    void readNewResources() {
        std::vector<std::string> newIds;
        for (const AssetRow& asset : out_.snapshot.assets) {
            char* seen = recorded_.find(asset.id);
            if (seen && *seen == 0) {
                *seen = 1;
                ++recordedSeen_;
            }
            anyUnrecorded_ = anyUnrecorded_ || !seen;
            if (RunPreparation::isNewCandidate(asset, seen != nullptr, settings_)) newIds.push_back(asset.id);
        }
        if (!newIds.empty()) resources_ = ports_.source.resources(newIds, std::stop_token{});
    }

    // Entries whose asset changed its identifier: it takes an asset without an entry and
    // an entry without an asset, which most runs lack. False when a stop was asked.
    bool adoptChangedIds() {
        Catalog& catalog = this->catalog();
        std::vector<Adopt::Candidate> candidates;
        if (anyUnrecorded_ && recordedSeen_ < recorded_.size())
            candidates = Adopt::candidates(out_.snapshot.assets, resources_, catalog.entries);
        if (candidates.empty()) return true;
        const Adopt::Confirmed confirmed = Adopt::confirm(candidates, out_.assetsById, catalog, store_, ports_.digest,
                                                          [&] { return stopCheck_.asked().has_value(); });
        outcome_.adopted += confirmed.adopted;
        if (confirmed.adopted > 0) {  // entries moved
            entryList_.clear();
            for (const auto& [id, entry] : catalog.entries) entryList_.push_back(&entry);
        }
        if (confirmed.stopped) {
            outcome_.stop = stopCheck_.asked();
            return false;
        }
        return true;
    }

    // Files that vanished from the drive, and meanwhile the assets whose resources the
    // planner needs: both only read the catalog. The listing's failure is the one that
    // leaves, as it came first when the two ran one after the other; the needs are asked
    // again when the missing files changed the catalog.
    void applyMissingFilesAndAskNeeds() {
        recorded_ = larkspur::IdTable<char>();  // needed no more: its room is given back before the work that follows
        Catalog& catalog = this->catalog();
        const MissingFiles::TakesPart eligible = [&](std::string_view id) { return eligibleIds_.contains(id); };
        // Every name is made to fit the drive's own limit.
        nameLimit_ = drive_.nameLimit();
        const auto askNeeds = [&] {
            return BackupPlanner::needsResources(out_.snapshot, catalog.entries, catalog.albums, settings_.layout,
                                                 settings_.includeHidden, settings_.only, nameLimit_);
        };
        std::exception_ptr needsFailed;
        std::vector<std::string> missing;
        {
            larkspur::WorkerTask asking([&] {
                try {
                    needed_ = askNeeds();
                } catch (...) {
                    needsFailed = std::current_exception();
                }
            });
            missing = MissingFiles::byFolder(entryList_, drive_, eligible);
        }
        bool catalogChanged = false;
        if (!missing.empty()) {
            const auto total = static_cast<int64_t>(MissingFiles::expectedPaths(catalog.entries, eligible).size());
            const auto count = static_cast<int64_t>(missing.size());
            if (MissingFiles::isHeld(count, total, settings_.missingApproved)) {
                outcome_.missingHeld = count;
            } else {
                std::map<std::string, std::string> owner;  // path -> asset
                for (const auto& [id, entry] : catalog.entries)
                    for (const CatalogFile& file : entry.files) owner.try_emplace(file.path, id);
                const std::vector<std::string> matched = catalog.match(BackupCheck::Report{.missing = missing});
                catalogChanged = !matched.empty();
                for (const std::string& id : matched) store_.put(catalog.entries.at(id));
                for (const std::string& path : missing)
                    if (auto it = owner.find(path); it != owner.end()) out_.missingByAsset[it->second] += 1;
            }
        }
        if (catalogChanged)
            needed_ = askNeeds();
        else if (needsFailed)
            std::rethrow_exception(needsFailed);
    }

    // Resources the planner needs beyond those of the new assets.
    void readNeededResources() {
        std::vector<std::string> need;
        for (const std::string& id : needed_)
            if (!resources_.contains(id)) need.push_back(id);
        if (!need.empty())
            for (auto& [id, list] : ports_.source.resources(need, std::stop_token{}))
                resources_.try_emplace(id, std::move(list));
    }

    void makePlan() {
        out_.options = PlanOptions{.layout = settings_.layout,
                                   .removedFolder = settings_.removedFolder,
                                   .includeHidden = settings_.includeHidden,
                                   .only = settings_.only,
                                   .runDate = settings_.runDate,
                                   .takenOnDrive = {},
                                   .nameLimit = nameLimit_};
        plan_ = ports_.plan(out_.snapshot, resources_, catalog(), out_.options);
    }

    // Files the plan would copy that are on the drive already, and names taken on the drive
    // by files the catalog does not know: the plan is made again with what was found.
    void correctPlanForTheDrive() {
        Catalog& catalog = this->catalog();
        PlanOptions& options = out_.options;
        outcome_.foundOnDrive = foundOnDrive(plan_, out_.assetsById, catalog, drive_, store_, ports_.digest);
        if (outcome_.foundOnDrive >= 1) plan_ = ports_.plan(out_.snapshot, resources_, catalog, options);

        for (int check = 1; check <= 3; ++check) {
            const std::set<std::string> occupied = RunPreparation::occupiedTargets(plan_, catalog.entries, drive_);
            if (std::ranges::includes(options.takenOnDrive, occupied)) break;
            options.takenOnDrive.insert(occupied.begin(), occupied.end());
            plan_ = ports_.plan(out_.snapshot, resources_, catalog, options);
        }
    }

    // False when the drive has not room enough for the plan's copies.
    bool checkRoom() {
        if (plan_.copyCount < 1) return true;
        const int64_t free = drive_.freeBytes();
        const int64_t needed = RoomCheck::need(plan_, settings_.floor, drive_.allocationUnit());
        if (free < needed) {
            outcome_.stop = StopReason::notEnoughRoom(needed, free);
            return false;
        }
        return true;
    }

    // The store hears of the albums only when the plan changes one of them: the catalog's
    // albums are the store's, and encoding them all only to find them as stored took a run
    // with nothing changed longer than the rest of this step.
    void applyNewEntriesAndAlbums() {
        const std::map<std::string, CatalogAlbum>& albums = catalog().albums;
        const bool albumsChange = std::ranges::any_of(plan_.albums, [&](const auto& planned) {
            const auto known = albums.find(planned.first);
            return known == albums.end() || known->second != planned.second;
        });
        catalog().apply(plan_, out_.snapshot.assets);
        if (albumsChange) store_.putAlbums(catalog().albums);
    }

    // False when a stop was asked between two of them.
    bool applyMovesAndMarks() {
        MoveStep& moves = moves_.emplace(drive_, store_, catalog(), ports_.stopAsked);
        const bool applied = moves.apply(plan_, out_.assetsById);
        outcome_.moves = moves.counts();
        if (!applied) {
            outcome_.stop = moves.stop();
            return false;
        }
        out_.destinationChanges = moves.destinationChanges();
        out_.vacatedExtras = moves.vacatedExtras();
        return true;
    }

    const RunPreparation::Ports& ports_;
    const RunSettings& settings_;
    RunPreparation::Outcome& outcome_;
    DriveWriter& drive_;
    CatalogStoring& store_;
    const StopCheck stopCheck_;

    RunPreparation::Prepared out_;  // handed on when every step went through
    std::optional<Catalog> loaded_;
    std::exception_ptr datesFailed_;
    larkspur::IdTable<char> eligibleIds_;  // of the assets that take part in the plan
    larkspur::IdTable<char> recorded_;     // the loaded catalog's identifiers, as views of its keys
    std::vector<const CatalogEntry*> entryList_;  // its entries in key order, kept in step with it
    bool anyUnrecorded_ = false;  // an asset of the library has no entry
    size_t recordedSeen_ = 0;     // entries whose asset is in the library
    std::map<std::string, std::vector<ResourceRow>> resources_;
    int64_t nameLimit_ = 0;
    std::vector<std::string> needed_;  // assets whose resources the planner needs
    Plan plan_;
    std::optional<MoveStep> moves_;
};

}  // namespace

RunPreparation::Outcome RunPreparation::run(const Ports& ports, const RunSettings& settings) {
    Outcome outcome;
    Preparing preparing(ports, settings, outcome);
    try {
        preparing.run();
    } catch (...) {
        preparing.noteMoves();
        outcome.prepared.reset();
        outcome.error = std::current_exception();
    }
    return outcome;
}

}  // namespace orrery
