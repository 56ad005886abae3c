#include "OrreryCore/run/MoveStep.h"

#include "LarkspurKit/SplitWork.h"
#include "LarkspurKit/IdTable.h"
#include "OrreryCore/model/Layout.h"
#include "OrreryCore/model/PathRules.h"
#include "OrreryCore/run/RecordWriter.h"

#include <unordered_set>

namespace orrery {

namespace {

// Whether a move's failure only skips the action rather than ending the run.
bool skipsAction(const DriveFailure& failure) {
    return failure.is<DriveFailure::Exists>() || failure.is<DriveFailure::ReadBack>() ||
           failure.is<DriveFailure::Other>();
}

}  // namespace

MoveStep::MoveStep(DriveWriter& drive, CatalogStoring& store, Catalog& catalog, StopAsked stopAsked)
    : drive_(drive), store_(store), catalog_(catalog), stopCheck_(std::move(stopAsked)) {}

void MoveStep::saveEntry(const std::string& asset) {
    auto it = catalog_.entries.find(asset);
    if (it != catalog_.entries.end()) store_.put(it->second);
}

std::string MoveStep::moveNumbered(const std::string& from, const std::string& to) {
    for (int64_t n = 1; n <= 999; ++n) {
        const std::string candidate = RecordWriter::numberedPath(to, n, drive_.nameLimit());
        try {
            drive_.move(from, candidate);
            return candidate;
        } catch (const DriveError& error) {
            if (!error.failure().is<DriveFailure::Exists>()) throw;
        }
    }
    throw DriveError(DriveFailure::exists());
}

bool MoveStep::applyMove(const std::string& asset, const std::string& from, const std::string& to, bool counted) {
    std::string used;
    try {
        used = moveNumbered(from, to);
    } catch (const DriveError& error) {
        const DriveFailure& failure = error.failure();
        if (failure.is<DriveFailure::Missing>()) return findMovedFile(asset, from, to, counted);
        if (skipsAction(failure)) return false;
        throw;
    }
    if (used != to) destinationChanges_[to] = used;
    catalog_.moveFile(asset, from, used);
    if (counted) counts_.moved += 1;
    const std::string folder(PathRules::parentFolder(from));
    if (Layout::isExtrasFolder(folder)) vacatedExtras_.insert(folder);
    return true;
}

// The file is no longer at `from`: an earlier run that was interrupted may have moved it
// already. Looks for it at the destination and its numbered paths.
bool MoveStep::findMovedFile(const std::string& asset, const std::string& from, const std::string& to,
                             bool counted) {
    const CatalogFile* recorded = nullptr;
    if (auto it = catalog_.entries.find(asset); it != catalog_.entries.end())
        for (const CatalogFile& file : it->second.files)
            if (file.path == from) {
                recorded = &file;
                break;
            }
    // Both known exactly when the file is recorded.
    const int64_t recordedSize = recorded ? recorded->size : 0;
    const std::optional<std::string> recordedHash = recorded ? std::optional(recorded->sha256) : std::nullopt;

    std::unordered_set<std::string> claimed;
    for (const auto& [id, entry] : catalog_.entries)
        for (const CatalogFile& file : entry.files)
            if (file.path != from) claimed.insert(foldedName(file.path));

    for (int64_t n = 1; n <= 1000; ++n) {
        const std::string candidate = RecordWriter::numberedPath(to, n, drive_.nameLimit());
        const bool exists = drive_.exists(candidate);
        const bool isClaimed = claimed.contains(foldedName(candidate));
        if (!exists && !isClaimed) {
            // The file is nowhere: the catalog points where it belongs, and the next
            // missing-file test copies it again.
            catalog_.moveFile(asset, from, candidate);
            counts_.missing += 1;
            return true;
        }
        if (exists && !isClaimed && recordedHash) {
            const std::optional<int64_t> size = drive_.size(candidate);
            if (size && *size == recordedSize) {
                const std::optional<std::string> hash = drive_.sha256(candidate);
                if (hash && hash == recordedHash) {
                    catalog_.moveFile(asset, from, candidate);
                    if (counted) counts_.moved += 1;
                    return true;
                }
            }
        }
    }
    // Every name up to the last holds another file: recording one of them as this file's
    // place would give a foreign file this file's hash. Nothing changes; the next run's
    // missing-file test finds the file missing at its old place.
    return false;
}

bool MoveStep::apply(const Plan& plan, const AssetsById& assetsById) {
    const std::set<std::string> departed(plan.departed.begin(), plan.departed.end());
    for (const Action& action : plan.actions) {
        if (stopCheck_.stopped()) return false;
        if (const auto* move = action.as<Action::Move>()) {
            if (applyMove(move->asset, move->from, move->to)) saveEntry(move->asset);
        } else if (const auto* mark = action.as<Action::MarkGone>()) {
            auto changed = destinationChanges_.find(mark->path);
            const std::string& path = changed == destinationChanges_.end() ? mark->path : changed->second;
            catalog_.markGone(mark->asset, path, departed.contains(mark->asset));
            counts_.setAside += 1;
            saveEntry(mark->asset);
        } else if (const auto* removal = action.as<Action::MoveToRemoved>()) {
            try {
                const std::string used = moveNumbered(removal->from, removal->to);
                catalog_.markGone(removal->asset, removal->from, true, used);
                counts_.removed += 1;
            } catch (const DriveError& error) {
                const DriveFailure& failure = error.failure();
                if (failure.is<DriveFailure::Missing>()) {
                    catalog_.markGone(removal->asset, removal->from, true);
                    counts_.missing += 1;
                } else if (skipsAction(failure)) {
                    continue;
                } else {
                    throw;
                }
            }
            saveEntry(removal->asset);
        }
    }
    // Most assets of most runs are settled: their entries are found through one flat
    // table of the catalog rather than a search of its tree each.
    larkspur::IdTable<CatalogEntry*> entryOf(plan.settled.empty() ? 0 : catalog_.entries.size());
    if (!plan.settled.empty())
        for (auto& [id, entry] : catalog_.entries) entryOf.insert(id, &entry);
    // An entry already complete with the same details is stored as it is: a run with
    // nothing changed writes no entry. Finding those is pure and most of the step's time
    // in a large library, so it is shared out; the entries that change are then changed
    // in plan order and stored in one write.
    struct Settling {
        const AssetRow* asset = nullptr;
        CatalogEntry* entry = nullptr;
    };
    std::vector<Settling> settling(plan.settled.size());
    larkspur::splitWork(plan.settled.size(), larkspur::rangesFor(plan.settled.size(), 8192), [&](size_t, size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            const AssetRow* asset = assetsById.find(plan.settled[i]);
            CatalogEntry* const* entry = asset ? entryOf.find(plan.settled[i]) : nullptr;
            if (entry && !Catalog::holdsAsIs(**entry, *asset)) settling[i] = {asset, *entry};
        }
    });
    std::vector<const CatalogEntry*> completed;
    for (const Settling& one : settling)
        if (one.entry && Catalog::markComplete(*one.entry, *one.asset)) completed.push_back(one.entry);
    if (!completed.empty()) store_.putBatch(completed, std::nullopt);
    counts_.alreadyThere = static_cast<int64_t>(plan.settled.size());
    for (const std::string& id : plan.departed) {
        auto entry = catalog_.entries.find(id);
        if (entry == catalog_.entries.end()) continue;
        entry->second.gone = true;
        saveEntry(id);
    }
    return true;
}

}  // namespace orrery
