/*
 * Carries proven record hashes from one closing to the next through a process-wide shelf keyed by
 * catalog. The constructor fetches what was kept and drops it if version or settings differ,
 * unchanged() tests one record against it, and keep() replaces or forgets it at the end. The
 * settled state taken at load is the yardstick throughout: both unchanged() and keep() compare the
 * store with it again.
 */
#include "OrreryCore/run/RecordMemo.h"

#include "LarkspurKit/BestEffort.h"
#include "OrreryCore/catalog/BackupFiles.h"

#include <array>
#include <mutex>

namespace orrery {

namespace {

// The records a closing makes, in its order.
const std::array<std::string_view, 4> recordPaths = {BackupFiles::checksumsName, BackupFiles::manifestName,
                                                      BackupFiles::readmeName, BackupFiles::catalog};

// What every backup's closing kept, by catalog, for the life of the process.
template <class Kept>
class Shelf {
public:
    // One shelf for each type of Kept, built on first use; the language makes that first use safe
    // across threads.
    static Shelf& shared() {
        static Shelf shelf;
        return shelf;
    }
    std::optional<Kept> find(const std::string& catalog) {
        std::scoped_lock hold(lock_);
        const auto it = kept_.find(catalog);
        if (it == kept_.end()) return std::nullopt;
        // A copy, so the caller can read it after the lock is released while another closing
        // replaces the entry.
        return it->second;
    }
    void put(const std::string& catalog, Kept kept) {
        std::scoped_lock hold(lock_);
        kept_.insert_or_assign(catalog, std::move(kept));
    }
    void forget(const std::string& catalog) {
        std::scoped_lock hold(lock_);
        kept_.erase(catalog);
    }

private:
    std::mutex lock_;
    std::map<std::string, Kept> kept_;  // guarded by lock_
};

}  // namespace

RecordMemo::RecordMemo(DriveReader& drive, CatalogStoring& store, const Catalog& catalog, std::string settings,
                       std::optional<CatalogStoring::SettledState> atLoad)
    : drive_(drive), store_(store), catalog_(catalog), settings_(std::move(settings)), atLoad_(std::move(atLoad)) {
    // With no settled state at load there is nothing to compare with later: kept_ stays empty,
    // unchanged() answers none and keep() stores nothing.
    if (!atLoad_) return;
    larkspur::bestEffort([&] {
        kept_ = Shelf<Kept>::shared().find(atLoad_->catalog);
        // Kept for another state of the catalog or other settings: it can never hold again.
        if (kept_ && (kept_->version != atLoad_->version || kept_->settings != settings_)) kept_.reset();
    });
}

// Each part is preceded by its length, so neighbouring parts can't run together: "ab" and "c" give
// "2:ab1:c", while "a" and "bc" give "1:a2:bc". A new setting that affects the record texts must
// be added here, or a stale record would pass as unchanged.
std::string RecordMemo::settingsOf(const RunSettings& settings, LayoutKind catalogLayout, std::string_view appName) {
    const Layout& layout = settings.layout;
    std::string text;
    const auto add = [&](std::string_view part) {
        text += std::to_string(part.size());
        text += ':';
        text += part;
    };
    add(rawValue(layout.kind));
    add(layout.calendar.timeZone);
    add(layout.monthLanguage.value_or(""));
    // Tells a month language that is not set from one set to an empty string, which the line
    // before writes alike.
    add(layout.monthLanguage ? "language" : "digits");
    if (layout.monthNames)
        for (const std::string& name : *layout.monthNames) add(name);
    add(rawValue(catalogLayout));
    add(appName);
    return text;
}

std::optional<std::string> RecordMemo::unchanged(const std::string& path) {
    if (!kept_) return std::nullopt;
    try {
        const auto record = kept_->records.find(path);
        if (record == kept_->records.end()) return std::nullopt;
        // Nothing changed the catalog since it was loaded, nor before since the closing that
        // kept the record.
        if (store_.settledState() != atLoad_) return std::nullopt;
        if (!catalog_.own) return std::nullopt;
        const auto own = catalog_.own->find(path);
        if (own == catalog_.own->end() || own->second != record->second.sha256) return std::nullopt;
        // A missing stamp never equals the kept one, so a file the drive gives no stamp for is
        // made the usual way.
        if (drive_.settledStamp(path, std::nullopt) != record->second.stamp) return std::nullopt;
        return record->second.sha256;
    } catch (const std::exception&) {
        // A failed check counts as doubt, not as an error of the run.
        return std::nullopt;
    }
}

void RecordMemo::keep(const RecordWriter& records) {
    larkspur::bestEffort([&] {
        if (!atLoad_) return;
        Shelf<Kept>& shelf = Shelf<Kept>::shared();
        // The run or another process changed the catalog, so what the shelf holds for it describes
        // an older state.
        if (store_.settledState() != atLoad_) {
            shelf.forget(atLoad_->catalog);
            return;
        }
        Kept kept{.settings = settings_, .version = atLoad_->version, .records = {}};
        for (const std::string_view name : recordPaths) {
            const std::string path(name);
            // A record that went to a numbered name is not in this map and is therefore not kept.
            const auto settled = records.settledAtOwnName().find(path);
            if (settled == records.settledAtOwnName().end()) continue;
            const std::string& hash = settled->second;
            if (!catalog_.own || catalog_.own->find(path) == catalog_.own->end() || catalog_.own->at(path) != hash)
                continue;
            // A file this drive hashed as it stands, or one whose stamp the closing found
            // kept and still finds.
            std::optional<std::string> stamp = drive_.settledStamp(path, hash);
            // A record taken through unchanged() was not hashed in this run, so the drive may have
            // no stamp for that hash. The earlier stamp then carries over, but only if the hash is
            // the same and the file still shows that stamp.
            if (!stamp && kept_)
                if (const auto before = kept_->records.find(path);
                    before != kept_->records.end() && before->second.sha256 == hash) {
                    const std::optional<std::string> now = drive_.settledStamp(path, std::nullopt);
                    if (now == before->second.stamp) stamp = now;
                }
            if (stamp) kept.records.emplace(path, Record{.sha256 = hash, .stamp = std::move(*stamp)});
        }
        // Nothing was proven this time, so an earlier entry must not stay behind.
        if (kept.records.empty()) {
            shelf.forget(atLoad_->catalog);
        } else {
            // Replaces the whole entry: a record not proven in this closing loses what was kept
            // for it before.
            shelf.put(atLoad_->catalog, std::move(kept));
        }
    });
}

}  // namespace orrery
