// Batched commits, in the order that keeps the catalog from ever naming a file that is not
// durable and readable: a full flush, a read-back of every part, the exclusive naming, a
// second full flush, and only then the catalog entries, the carry and the events. And the
// drain at the end of the loop.
#include "LarkspurKit/BestEffort.h"
#include "OrreryCore/BackupDriver.h"
#include "OrreryCore/BackupDriverState.h"
#include "OrreryCore/Saturating.h"
#include "OrreryCore/PathRules.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace orrery {

using namespace std::chrono_literals;
using Event = BackupRun::Event;
using Failure = BackupRun::Failure;

void BackupDriver::collect(Loop& loop, const Job& job, JobResult result) {
    const bool counted = result.fromNetwork && loop.countedDownloads.insert(job.id).second;
    countFiles(static_cast<int64_t>(result.pending.size()), counted ? 1 : 0, false);
    if (loop.batch.empty()) {
        loop.timers.start([clock = shared_->clock, stream = shared_->stream, sequence = loop.batchSequence,
                           wait = shared_->settings.batchWait](std::stop_token stop) {
            clock->sleepFor(wait, stop);
            stream->post(Message{Message::FlushDue{.sequence = sequence}});
        });
    }
    for (const Pending& pending : result.pending)
        loop.batchBytes = Saturating::add(loop.batchBytes, pending.sealed.size);
    loop.batch.emplace_back(job, std::move(result));
    if (static_cast<int64_t>(loop.batch.size()) >= shared_->settings.batchFiles ||
        loop.batchBytes >= shared_->settings.batchBytes) {
        commitBatch(loop);
    }
}

void BackupDriver::flush(Loop& loop) { commitBatch(loop); }

namespace {

bool isGone(const DriveError& error) { return error.failure().is<DriveFailure::Gone>(); }

// The read-backs of one batch. Each entry's parts are read back in order up to its first
// failure, as before; several entries are read back at once (reading back is mostly
// hashing, which one thread cannot keep up with), while the commit names the entries in
// order, each once its own read-back is done. Nothing is named before the batch's first
// full flush, nor any entry before its every part read back well.
class ReadBacks {
public:
    struct Outcome {
        std::optional<Failure> failure;  // the entry's first read-back failure
        std::exception_ptr error;        // an error that ends the commit (the drive gone, ...)
    };

    ReadBacks(DriveWriter& drive, const std::vector<std::pair<Job, BackupDriver::JobResult>>& entries,
              int64_t threads)
        : drive_(drive), entries_(entries), outcomes_(entries.size()), done_(entries.size(), false) {
        const auto count = std::min<size_t>(entries.size(), static_cast<size_t>(std::max<int64_t>(threads, 1)));
        for (size_t i = 0; i < count; ++i) workers_.emplace_back([this] { work(); });
    }
    // Hands out no further entry and waits for the ones being read back.
    ~ReadBacks() {
        {
            std::scoped_lock hold(lock_);
            next_ = entries_.size();
        }
        workers_.clear();
    }
    ReadBacks(const ReadBacks&) = delete;
    ReadBacks& operator=(const ReadBacks&) = delete;

    // The outcome of entry `i`, once its read-back is over.
    Outcome wait(size_t i) {
        std::unique_lock hold(lock_);
        changed_.wait(hold, [&] { return static_cast<bool>(done_[i]); });
        return outcomes_[i];
    }

private:
    void work() {
        for (;;) {
            size_t i = 0;
            {
                std::scoped_lock hold(lock_);
                if (next_ >= entries_.size()) return;
                i = next_++;
            }
            Outcome outcome;
            for (const BackupDriver::Pending& pending : entries_[i].second.pending) {
                try {
                    drive_.verify(pending.part, pending.sealed);
                } catch (const DriveError& e) {
                    if (isGone(e)) outcome.error = std::current_exception();
                    else outcome.failure = Failure::drive(e.failure());
                    break;
                } catch (...) {
                    outcome.error = std::current_exception();
                    break;
                }
            }
            {
                std::scoped_lock hold(lock_);
                outcomes_[i] = std::move(outcome);
                done_[i] = true;
            }
            changed_.notify_all();
        }
    }

    DriveWriter& drive_;
    const std::vector<std::pair<Job, BackupDriver::JobResult>>& entries_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Outcome> outcomes_;  // guarded by lock_
    std::vector<char> done_;         // guarded by lock_
    size_t next_ = 0;                // guarded by lock_
    std::vector<std::jthread> workers_;  // last: joined before the rest goes
};

// The reason a job that failed in a commit after the loop ended is reported under.
BackupRun::Skip::Reason lateReason(const Failure& failure) {
    if (const auto* drive = std::get_if<Failure::Drive>(&failure.value)) {
        if (drive->failure.is<DriveFailure::ReadBack>()) return BackupRun::Skip::Reason::readBack();
        if (const auto* other = std::get_if<DriveFailure::Other>(&drive->failure.value)) {
            return BackupRun::Skip::Reason::failed(other->text);
        }
    }
    return BackupRun::Skip::Reason::driveRefused();
}

}  // namespace

void BackupDriver::commitBatch(Loop& loop) {
    if (loop.batch.empty()) return;
    std::vector<std::pair<Job, JobResult>> entries = std::move(loop.batch);
    loop.batch.clear();
    loop.batchBytes = 0;
    loop.batchSequence += 1;

    DriveWriter& drive = *shared_->ports.drive;
    CatalogStoring& store = *shared_->ports.store;

    // The parts' bytes on the medium before anything is read back or named.
    drive.fullSync();

    std::vector<std::optional<Failure>> failures(entries.size());
    {
        // As many read-backs at once as jobs run at once.
        ReadBacks readBacks(drive, entries, shared_->settings.atOnce);
        for (size_t i = 0; i < entries.size(); ++i) {
            auto& [job, result] = entries[i];
            std::optional<Failure>& failure = failures[i];
            ReadBacks::Outcome readBack = readBacks.wait(i);
            if (readBack.error) std::rethrow_exception(readBack.error);
            failure = std::move(readBack.failure);
            std::vector<Landed> landed;
            for (const Pending& pending : result.pending) {
                if (failure) {
                    drive.discard(pending.part);
                    continue;
                }
                try {
                    std::optional<Landed> named = commit(loop, pending, job.asset);
                    if (named) {
                        landed.push_back(std::move(*named));
                    } else {
                        failure = Failure::drive(DriveFailure::exists());
                    }
                } catch (const DriveError& e) {
                    if (isGone(e)) throw;
                    failure = Failure::drive(e.failure());
                    drive.discard(pending.part);
                }
            }
            if (failure) {
                const bool counted = result.fromNetwork && loop.countedDownloads.erase(job.id) > 0;
                countFiles(-static_cast<int64_t>(result.pending.size()), counted ? -1 : 0, false);
                loop.accepted.erase(job.id);
            }
            result.landed = std::move(landed);
            result.pending.clear();
        }
    }

    // The names on the medium before the catalog may name them.
    drive.fullSync();

    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& [job, result] = entries[i];
        const std::optional<Failure>& failure = failures[i];
        const std::string& asset = job.asset;
        Catalog& catalog = loop.prepared.catalog;

        int64_t newFiles = 0;
        for (const Landed& landed : result.landed) {
            const auto entry = catalog.entries.find(asset);
            const bool known = entry != catalog.entries.end() &&
                               std::any_of(entry->second.files.begin(), entry->second.files.end(),
                                           [&](const CatalogFile& file) {
                                               return file.path == landed.spot.path &&
                                                      file.sha256 == landed.sealed.sha256;
                                           });
            if (!known) ++newFiles;
            catalog.putFile(asset, landed.spot.path, landed.spot.role, landed.sealed.size, landed.sealed.sha256);
            if (landed.aside) catalog.markAltered(asset, landed.aside->first, landed.aside->second);
            if (landed.inPlace) loop.counts.updated += 1;
        }
        loop.counts.copied += newFiles;

        if (auto missing = loop.prepared.missingByAsset.find(asset); missing != loop.prepared.missingByAsset.end() && missing->second >= 1) {
            const int64_t taken = std::min(newFiles, missing->second);
            missing->second -= taken;
            loop.counts.putBack += taken;
        }

        if (newFiles >= 1) {
            loop.newCarry.files += newFiles;
            if (loop.carriedJobs.insert(job.id).second) {
                loop.newCarry.bytes = Saturating::add(loop.newCarry.bytes,
                                                      result.landed.empty() ? 0 : result.landed.front().sealed.size);
                if (result.fromNetwork) {
                    loop.newCarry.downloaded += 1;
                    loop.counts.downloaded += 1;
                }
            }
            larkspur::bestEffort([&] { store.setCarry(loop.newCarry); });
        }

        if (!result.landed.empty()) {
            if (auto entry = catalog.entries.find(asset); entry != catalog.entries.end()) store.put(entry->second);
        }

        if (!failure && loop.landedJobs.insert(job.id).second) {
            auto left = loop.jobsPerAsset.find(asset);
            const int64_t remaining = (left == loop.jobsPerAsset.end() ? 1 : left->second) - 1;
            loop.jobsPerAsset[asset] = remaining;
            const AssetRow* row = loop.prepared.assetsById.find(asset);
            if (remaining == 0 && row) {
                catalog.markComplete(*row);
                loop.completedAssets.insert(asset);
                saveEntry(loop, asset);
                const int64_t year =
                    row->created ? shared_->settings.layout.calendar.components(*row->created).year : 0;
                const AssetRow assetRow = *row;
                updateProgress(false, [&](RunProgress& p) { noteLanded(p, year, assetRow); });
            }
        }

        if (!loop.finished) {
            shared_->post(failure ? Event::failed(job.id, *failure) : Event::landed(job.id));
        } else if (failure) {
            loop.lateSkips.push_back(BackupRun::Skip::make(asset, lateReason(*failure), asset));
        }
    }
}

std::optional<BackupDriver::Landed> BackupDriver::commit(Loop& loop, const Pending& pending, const std::string& asset) {
    std::scoped_lock hold(shared_->commitLock);
    DriveWriter& drive = *shared_->ports.drive;

    const auto change = loop.prepared.destinationChanges.find(pending.spot.path);
    const std::string base = change != loop.prepared.destinationChanges.end() ? change->second : pending.spot.path;
    std::optional<Date> date;
    if (const AssetRow* row = loop.prepared.assetsById.find(asset)) date = row->created;
    static const std::map<std::string, std::string> none;
    const auto recorded = loop.hashesByAsset.find(asset);
    const auto& hashes = recorded != loop.hashesByAsset.end() ? recorded->second : none;

    const auto landedAt = [&](const std::string& path, std::optional<std::pair<std::string, std::string>> aside,
                              bool inPlace) {
        Spot spot = pending.spot;
        spot.path = path;
        return Landed{.spot = std::move(spot), .sealed = pending.sealed, .aside = std::move(aside), .inPlace = inPlace};
    };

    std::optional<std::pair<std::string, std::string>> aside;
    for (int64_t n = 1; n <= 1000; ++n) {
        const std::string candidate = n == 1 ? base : numberedPath(base, n, drive.nameLimit());
        // Another copy of this run is planned at that name: leave it free for it.
        if (n >= 2 && loop.copyTargets.contains(foldedName(candidate))) continue;
        std::optional<std::string> expected;
        if (n == 1 && pending.spot.replacing) {
            if (auto hash = hashes.find(candidate); hash != hashes.end()) expected = hash->second;
        }
        try {
            drive.place(pending.part, candidate, date, expected, false);
            return landedAt(candidate, aside, expected.has_value());
        } catch (const DriveError& e) {
            if (!e.failure().is<DriveFailure::Exists>()) throw;
        }
        const std::optional<std::string> there = drive.sha256(candidate);
        if (there == pending.sealed.sha256) {
            // The same bytes are there already.
            drive.discard(pending.part);
            return landedAt(candidate, aside, false);
        }
        // The catalog's old version was changed on the drive: it stays, the new version
        // takes a numbered name.
        if (n == 1 && expected && there) aside = std::pair{candidate, *there};
    }
    drive.discard(pending.part);
    return std::nullopt;
}

void BackupDriver::saveEntry(Loop& loop, const std::string& asset) {
    if (auto entry = loop.prepared.catalog.entries.find(asset); entry != loop.prepared.catalog.entries.end()) {
        shared_->ports.store->put(entry->second);
    }
}

void BackupDriver::waitForLaunches(Loop& loop, larkspur::Clock::Duration upTo) {
    if (loop.launches.empty()) return;
    auto fired = std::make_shared<bool>(false);  // guarded by the shared lock
    std::jthread timer([shared = shared_, fired, upTo](std::stop_token stop) {
        shared->clock->sleepFor(upTo, stop);
        {
            std::scoped_lock lock(shared->lock);
            *fired = true;
        }
        shared->endedChanged.notify_all();
    });
    std::unique_lock lock(shared_->lock);
    shared_->endedChanged.wait(lock, [&] {
        return *fired || std::all_of(loop.launches.begin(), loop.launches.end(),
                                     [&](const auto& launch) { return shared_->ended.contains(launch.first); });
    });
    lock.unlock();
    timer.request_stop();  // joined as it goes: its sleep ends at once
}

void BackupDriver::drain(Loop& loop, bool commit) {
    loop.timers.cancelAll();
    for (auto& [number, launch] : loop.launches) launch.stop->request_stop();
    waitForLaunches(loop, 1.5s);

    for (const auto& [number, launch] : loop.launches) {
        std::optional<JobResult> result;
        {
            std::scoped_lock lock(shared_->lock);
            if (auto found = shared_->ended.find(number); found != shared_->ended.end()) result = found->second;
        }
        // Still running after the wait: not waited for; it discards its own parts when it ends.
        if (!result || result->failure) continue;
        auto job = loop.run.jobs.find(launch.job);
        if (job == loop.run.jobs.end()) continue;
        if (!loop.accepted.insert(launch.job).second) {
            for (const Pending& pending : result->pending) shared_->ports.drive->discard(pending.part);
            continue;
        }
        const bool counted = result->fromNetwork && loop.countedDownloads.insert(launch.job).second;
        countFiles(static_cast<int64_t>(result->pending.size()), counted ? 1 : 0, false);
        loop.batch.emplace_back(job->second, std::move(*result));
    }
    loop.launches.clear();

    if (commit) {
        commitBatch(loop);
        return;
    }
    for (auto& [job, result] : loop.batch) {
        const bool counted = result.fromNetwork && loop.countedDownloads.erase(job.id) > 0;
        countFiles(-static_cast<int64_t>(result.pending.size()), counted ? -1 : 0, false);
        for (const Pending& pending : result.pending) shared_->ports.drive->discard(pending.part);
    }
    loop.batch.clear();
    loop.batchBytes = 0;
}

}  // namespace orrery
