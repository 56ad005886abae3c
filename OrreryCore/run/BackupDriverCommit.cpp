// Batched commits, in the order that keeps the catalog from ever naming a file that is not
// durable and readable: a full flush, a read-back of every part, the exclusive naming, a
// second full flush, and only then the catalog entries, the carry and the events. And the
// drain at the end of the loop.
#include "LarkspurKit/BestEffort.h"
#include "OrreryCore/run/BackupDriverState.h"
#include "OrreryCore/run/RecordWriter.h"
#include "OrreryCore/model/PathRules.h"
#include "OrreryCore/Saturating.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>

namespace orrery {

using namespace std::chrono_literals;
using Event = BackupRun::Event;
using Failure = BackupRun::Failure;

namespace {
// A first backup lands a file for nearly every photo: the paths are kept as 64-bit hashes
// of their exact text, a few MB for a large library where the texts would take tens. Two
// paths sharing a hash (odds of one in 2^64 a pair) would leave one move uncounted, no more.
uint64_t pathHash(std::string_view path) { return std::hash<std::string_view>{}(path); }
}  // namespace

// A job's files and download, counted in the progress when it joins a batch.
void RunLoop::addToCountedFiles(const Job& job, const JobResult& result) {
    const bool counted = result.fromNetwork && countedDownloads_.insert(job.id);
    shared_->countFiles(static_cast<int64_t>(result.pending.size()), counted ? 1 : 0, false);
}

// The same taken back, when the job's parts are not named after all.
void RunLoop::takeBackCountedFiles(int64_t job, int64_t parts, bool fromNetwork) {
    const bool counted = fromNetwork && countedDownloads_.erase(job);
    shared_->countFiles(-parts, counted ? -1 : 0, false);
}

// ---- The commits' line ----

void CommitLine::hand(Entries entries) {
    // A worker for the whole copying stage: the line's thread waits for the next batch
    // rather than ending after each. Started first: a batch is never left waiting for a
    // thread that could not be had.
    if (!thread_.joinable()) thread_ = larkspur::WorkerTask([this] { work(); });
    {
        std::unique_lock hold(lock_);
        changed_.wait(hold, [&] { return failed_ || waiting_.empty(); });
        waiting_.push_back(std::move(entries));
    }
    changed_.notify_all();
}

std::vector<CommitLine::Done> CommitLine::take() {
    std::scoped_lock hold(lock_);
    return std::exchange(done_, {});
}

std::vector<CommitLine::Entries> CommitLine::settle() {
    std::unique_lock hold(lock_);
    changed_.wait(hold, [&] { return !busy_ && (failed_ || waiting_.empty()); });
    std::vector<Entries> left;
    for (Entries& entries : waiting_) left.push_back(std::move(entries));
    waiting_.clear();
    return left;
}

void CommitLine::close() {
    {
        std::scoped_lock hold(lock_);
        closing_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void CommitLine::work() {
    for (;;) {
        Entries entries;
        {
            std::unique_lock hold(lock_);
            changed_.wait(hold, [&] { return closing_ || failed_ || !waiting_.empty(); });
            if (failed_ || waiting_.empty()) return;
            entries = std::move(waiting_.front());
            waiting_.pop_front();
            busy_ = true;
        }
        changed_.notify_all();  // room for the next batch
        Done done;
        try {
            done.entries = commit_(entries);
        } catch (...) {
            done.error = std::current_exception();
        }
        // The batch's parts and results go before its outcome is told: nothing of it is
        // held once the loop has heard.
        entries = {};
        {
            std::scoped_lock hold(lock_);
            busy_ = false;
            failed_ = failed_ || static_cast<bool>(done.error);
            done_.push_back(std::move(done));
        }
        changed_.notify_all();
        told_();
    }
}

void RunLoop::collect(const Job& job, JobResult result) {
    addToCountedFiles(job, result);
    if (batch_.empty()) {
        batchTimer_ = timers_.start([clock = shared_->clock, stream = shared_->stream, sequence = batchSequence_,
                                     wait = shared_->settings.batchWait](std::stop_token stop) {
            clock->sleepFor(wait, stop);
            stream->post(RunMessage{RunMessage::FlushDue{.sequence = sequence}});
        });
    }
    for (const BackupDriver::Pending& pending : result.pending)
        batchBytes_ = Saturating::add(batchBytes_, pending.sealed.size);
    batch_.emplace_back(job, std::move(result));
    if (static_cast<int64_t>(batch_.size()) >= shared_->settings.batchFiles ||
        batchBytes_ >= shared_->settings.batchBytes) {
        commitBatch();
    }
}

namespace {

bool isGone(const DriveError& error) { return error.failure().is<DriveFailure::Gone>(); }

// The read-backs of one batch, several entries at once (reading back is mostly hashing,
// which one thread cannot keep up with). Each entry's parts are read back in order up to its
// first failure. The batch is waited for once, as a whole, and only then is anything named:
// nothing before the batch's first full flush, nor any entry before its every part was read
// back well. Waiting on each entry in turn would cost two hand-overs between threads a photo.
class ReadBacks {
public:
    struct Outcome {
        std::optional<Failure> failure;  // the entry's first read-back failure
        std::exception_ptr error;        // an error that ends the commit (the drive gone, ...)
    };

    // Reads the batch back on up to `threads` threads and returns the outcome of each entry
    // once every one is over. After an error that ends the commit, no further entry is
    // started: those left out keep no outcome and are never named.
    static std::vector<Outcome> run(DriveWriter& drive, const std::vector<std::pair<Job, JobResult>>& entries,
                                    int64_t threads) {
        ReadBacks readBacks(drive, entries);
        const auto count = std::min<size_t>(entries.size(), static_cast<size_t>(std::max<int64_t>(threads, 1)));
        {
            std::vector<larkspur::WorkerTask> workers;
            // This thread reads back too: one worker fewer to hand the batch to.
            for (size_t i = 1; i < count; ++i) workers.emplace_back([&readBacks] { readBacks.work(); });
            readBacks.work();
        }  // joined: each outcome was written before its worker ended
        return std::move(readBacks.outcomes_);
    }

private:
    ReadBacks(DriveWriter& drive, const std::vector<std::pair<Job, JobResult>>& entries)
        : drive_(drive), entries_(entries), outcomes_(entries.size()) {}

    void work() {
        for (;;) {
            if (ended_.load(std::memory_order_relaxed)) return;
            const size_t i = next_.fetch_add(1, std::memory_order_relaxed);
            if (i >= entries_.size()) return;
            Outcome& outcome = outcomes_[i];  // this thread's alone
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
            if (outcome.error) ended_.store(true, std::memory_order_relaxed);
        }
    }

    DriveWriter& drive_;
    const std::vector<std::pair<Job, JobResult>>& entries_;
    std::vector<Outcome> outcomes_;     // each entry's written by the thread that took it
    std::atomic<size_t> next_ = 0;      // the next entry to take
    std::atomic<bool> ended_ = false;   // an error ends the commit: take no more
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

void RunLoop::commitBatch() {
    // The batch is taken whole; the next one starts empty under a new sequence number.
    if (batch_.empty()) return;
    std::vector<std::pair<Job, JobResult>> entries = std::move(batch_);
    batch_.clear();
    batchBytes_ = 0;
    batchSequence_ += 1;
    // Its timer's post, when the stop wakes it, names a batch that is over and is ignored.
    batchTimer_.request_stop();
    commits_.hand(std::move(entries));
}

std::vector<CommitTold> RunLoop::commitEntries(CommitLine::Entries& entries) {
    std::vector<CommitTold> told;
    told.reserve(entries.size());
    for (const auto& [job, result] : entries) {
        told.push_back(CommitTold{.job = job.id,
                                  .asset = job.asset,
                                  .parts = static_cast<int64_t>(result.pending.size()),
                                  .fromNetwork = result.fromNetwork,
                                  .failure = std::nullopt});
    }
    DriveWriter& drive = *shared_->ports.drive;
    // The parts' bytes on the medium before anything is read back or named.
    drive.fullSync();
    std::vector<std::optional<Failure>> failures = readBackAndName(entries);
    // The names on the medium before the catalog may name them.
    drive.fullSync();
    BatchSaves saves;
    for (size_t i = 0; i < entries.size(); ++i) recordEntry(entries[i].first, entries[i].second, failures[i], saves);
    // The whole batch in one write of the store, and only then its outcome goes to the
    // loop: a job reported landed is in the stored catalog.
    save(saves);
    for (size_t i = 0; i < entries.size(); ++i) told[i].failure = std::move(failures[i]);
    return told;
}

void RunLoop::takeCommitted() {
    for (CommitLine::Done& done : commits_.take()) {
        if (done.error) std::rethrow_exception(done.error);
        for (const CommitTold& entry : done.entries) tellOutcome(entry);
    }
}

std::exception_ptr RunLoop::settleCommits() {
    std::vector<CommitLine::Entries> left = commits_.settle();
    std::exception_ptr error;
    for (CommitLine::Done& done : commits_.take()) {
        if (done.error) error = done.error;
        else
            for (const CommitTold& entry : done.entries) tellOutcome(entry);
    }
    for (CommitLine::Entries& entries : left)
        for (auto& entry : entries) batch_.push_back(std::move(entry));
    return error;
}

void RunLoop::BatchSaves::add(const std::string& asset) {
    if (std::find(assets.begin(), assets.end(), asset) == assets.end()) assets.push_back(asset);
}

void RunLoop::save(const BatchSaves& saves) {
    std::vector<const CatalogEntry*> entries;
    for (const std::string& asset : saves.assets)
        if (auto entry = prepared_.catalog.entries.find(asset); entry != prepared_.catalog.entries.end())
            entries.push_back(&entry->second);
    if (entries.empty() && !saves.carry) return;
    shared_->ports.store->putBatch(entries, saves.carry ? std::optional(newCarry_) : std::nullopt);
}

std::vector<std::optional<Failure>> RunLoop::readBackAndName(std::vector<std::pair<Job, JobResult>>& entries) {
    DriveWriter& drive = *shared_->ports.drive;
    std::vector<std::optional<Failure>> failures(entries.size());
    // As many read-backs at once as jobs run at once.
    std::vector<ReadBacks::Outcome> readBacks = ReadBacks::run(drive, entries, shared_->settings.atOnce);
    for (size_t i = 0; i < entries.size(); ++i) {
        auto& [job, result] = entries[i];
        std::optional<Failure>& failure = failures[i];
        ReadBacks::Outcome& readBack = readBacks[i];
        if (readBack.error) std::rethrow_exception(readBack.error);
        failure = std::move(readBack.failure);
        std::vector<LandedPart> landed;
        for (const BackupDriver::Pending& pending : result.pending) {
            if (failure) {
                drive.discard(pending.part);
                continue;
            }
            try {
                std::optional<LandedPart> named = commit(pending, job.asset);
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
        result.landed = std::move(landed);
        result.pending.clear();
    }
    return failures;
}

void RunLoop::recordEntry(const Job& job, const JobResult& result, const std::optional<Failure>& failure,
                          BatchSaves& saves) {
    const std::string& asset = job.asset;
    const int64_t newFiles = putLandedFiles(asset, result);

    if (auto missing = prepared_.missingByAsset.find(asset);
        missing != prepared_.missingByAsset.end() && missing->second >= 1) {
        const int64_t taken = std::min(newFiles, missing->second);
        missing->second -= taken;
        counts_.putBack += taken;
    }

    carryForward(job, result, newFiles, saves);

    if (!result.landed.empty()) saves.add(asset);

    if (!failure && landedJobs_.insert(job.id)) completeJob(job, saves);
}

int64_t RunLoop::putLandedFiles(const std::string& asset, const JobResult& result) {
    Catalog& catalog = prepared_.catalog;
    int64_t newFiles = 0;
    for (const LandedPart& landed : result.landed) {
        const auto entry = catalog.entries.find(asset);
        const bool known = entry != catalog.entries.end() &&
                           std::any_of(entry->second.files.begin(), entry->second.files.end(),
                                       [&](const CatalogFile& file) {
                                           return file.path == landed.spot.path && file.sha256 == landed.sealed.sha256;
                                       });
        if (!known) {
            ++newFiles;
            landedPaths_.push_back(pathHash(landed.spot.path));
        }
        catalog.putFile(asset, landed.spot.path, landed.spot.role, landed.sealed.size, landed.sealed.sha256);
        if (landed.aside) catalog.markAltered(asset, landed.aside->first, landed.aside->second);
        if (landed.inPlace) counts_.updated += 1;
    }
    counts_.copied += newFiles;
    return newFiles;
}

bool RunLoop::landedHere(std::string_view path) {
    if (!landedSorted_) {
        std::sort(landedPaths_.begin(), landedPaths_.end());
        landedSorted_ = true;
    }
    return std::binary_search(landedPaths_.begin(), landedPaths_.end(), pathHash(path));
}

// The carry follows every new file, so that a run stopped now is taken up where it ended.
void RunLoop::carryForward(const Job& job, const JobResult& result, int64_t newFiles, BatchSaves& saves) {
    if (newFiles < 1) return;
    newCarry_.files += newFiles;
    if (carriedJobs_.insert(job.id)) {
        newCarry_.bytes = Saturating::add(newCarry_.bytes, result.landed.empty() ? 0 : result.landed.front().sealed.size);
        if (result.fromNetwork) {
            newCarry_.downloaded += 1;
            counts_.downloaded += 1;
        }
    }
    saves.carry = true;
}

// One more job of the asset landed; with its last one, the asset is complete and leaves the
// table of unfinished assets.
void RunLoop::completeJob(const Job& job, BatchSaves& saves) {
    const std::string& asset = job.asset;
    auto left = jobsPerAsset_.try_emplace(asset, 1).first;
    const int64_t remaining = --left->second;
    const AssetRow* row = prepared_.assetsById.find(asset);
    if (remaining != 0 || !row) return;
    prepared_.catalog.markComplete(*row);
    jobsPerAsset_.erase(left);
    saves.add(asset);
    // Saved with the entry: the run after a stop tells this asset from one that was there.
    newCarry_.assets += 1;
    saves.carry = true;
    const int64_t year = row->created ? shared_->settings.layout.calendar.components(*row->created).year : 0;
    const AssetRow assetRow = *row;
    shared_->update(false, [&](RunProgress& p) { CrossThreadState::noteLanded(p, year, assetRow); });
}

// A failed entry's counts are taken back and its job may be accepted again, before the
// state machine hears of it and may launch it anew.
void RunLoop::tellOutcome(const CommitTold& entry) {
    const std::optional<Failure>& failure = entry.failure;
    if (failure) {
        takeBackCountedFiles(entry.job, entry.parts, entry.fromNetwork);
        accepted_.erase(entry.job);
    }
    if (!finished_) {
        shared_->post(failure ? Event::failed(entry.job, *failure) : Event::landed(entry.job));
    } else if (failure) {
        lateSkips_.push_back(BackupRun::Skip::make(entry.asset, lateReason(*failure), entry.asset));
    }
}

std::optional<LandedPart> RunLoop::commit(const BackupDriver::Pending& pending, const std::string& asset) {
    std::scoped_lock hold(shared_->commitLock);
    DriveWriter& drive = *shared_->ports.drive;

    const auto change = prepared_.destinationChanges.find(pending.spot.path);
    const std::string base = change != prepared_.destinationChanges.end() ? change->second : pending.spot.path;
    std::optional<Date> date;
    if (const AssetRow* row = prepared_.assetsById.find(asset)) date = row->created;
    static const std::map<std::string, std::string> none;
    const auto recorded = hashesByAsset_.find(asset);
    const auto& hashes = recorded != hashesByAsset_.end() ? recorded->second : none;

    const auto landedAt = [&](const std::string& path, std::optional<std::pair<std::string, std::string>> aside,
                              bool inPlace) {
        Spot spot = pending.spot;
        spot.path = path;
        return LandedPart{.spot = std::move(spot), .sealed = pending.sealed, .aside = std::move(aside), .inPlace = inPlace};
    };

    std::optional<std::pair<std::string, std::string>> aside;
    for (int64_t n = 1; n <= 1000; ++n) {
        const std::string candidate = n == 1 ? base : RecordWriter::numberedPath(base, n, drive.nameLimit());
        // Another copy of this run is planned at that name: leave it free for it.
        if (n >= 2 && copyTargets_.contains(foldedName(candidate))) continue;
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

void RunLoop::discardParts(const JobResult& result) {
    for (const BackupDriver::Pending& pending : result.pending) shared_->ports.drive->discard(pending.part);
}

void RunLoop::waitForLaunches(larkspur::Clock::Duration upTo) {
    if (launches_.empty()) return;
    auto fired = std::make_shared<bool>(false);  // guarded by the shared lock
    larkspur::WorkerTask timer([shared = shared_, fired, upTo](std::stop_token stop) {
        shared->clock->sleepFor(upTo, stop);
        {
            std::scoped_lock lock(shared->lock);
            *fired = true;
        }
        shared->endedChanged.notify_all();
    });
    std::unique_lock lock(shared_->lock);
    shared_->endedChanged.wait(lock, [&] {
        return *fired || std::all_of(launches_.begin(), launches_.end(),
                                     [&](const auto& launch) { return shared_->ended.contains(launch.first); });
    });
    lock.unlock();
    timer.request_stop();  // joined as it goes: its sleep ends at once
}

void RunLoop::drain(bool commit) {
    timers_.cancelAll();
    for (auto& [number, launch] : launches_) launch.stop->request_stop();
    // Launches still handed over end at once with their stop; a loop that left on an error
    // may have left some without a lane. Without one they are left to the wait's limit.
    larkspur::bestEffort([&] { startLanes(); });
    waitForLaunches(1.5s);
    // The batches handed over end first, each as it would have in the loop. After a failed
    // one nothing more is committed, and its error is the drain's once the rest is let go.
    const bool asked = commit;
    const std::exception_ptr failed = settleCommits();
    if (failed) commit = false;

    for (const auto& [number, launch] : launches_) {
        std::optional<JobResult> result;
        {
            std::scoped_lock lock(shared_->lock);
            if (auto found = shared_->ended.find(number); found != shared_->ended.end()) result = found->second;
        }
        // Still running after the wait: not waited for; it discards its own parts when it ends.
        if (!result || result->failure) continue;
        // A job that landed from another launch is no longer in the state machine.
        auto job = machine_.jobs.find(launch.job);
        if (job == machine_.jobs.end() || !accepted_.insert(launch.job)) {
            discardParts(*result);
            continue;
        }
        addToCountedFiles(job->second, *result);
        batch_.emplace_back(job->second, std::move(*result));
    }
    launches_.clear();

    if (commit) {
        commitBatch();
        if (const std::exception_ptr error = settleCommits()) {
            commits_.close();
            discardBatch();
            std::rethrow_exception(error);
        }
        commits_.close();
        // What landed as the run ended is shown now, not after its closing, which may take a while.
        shared_->sendUnsent();
        return;
    }
    commits_.close();
    discardBatch();
    shared_->sendUnsent();
    // A drain that was not to commit keeps the stop that said so (the drive left or was
    // ejected) over a commit that failed meanwhile.
    if (failed && asked) std::rethrow_exception(failed);
}

void RunLoop::discardBatch() {
    for (auto& [job, result] : batch_) {
        takeBackCountedFiles(job.id, static_cast<int64_t>(result.pending.size()), result.fromNetwork);
        discardParts(result);
    }
    batch_.clear();
    batchBytes_ = 0;
}

}  // namespace orrery
