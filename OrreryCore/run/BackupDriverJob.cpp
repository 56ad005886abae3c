// One job: reserve its room, make a part per spot, stream the resource into every part
// while it is hashed, seal the parts. Every failure becomes the result's failure value.
#include "OrreryCore/run/BackupDriverState.h"
#include "OrreryCore/Saturating.h"

#include <algorithm>
#include <limits>

namespace orrery {

namespace {

// How an error ends a job: the engine's failure values keep their value, cancellation is
// never a failure, anything else is the source failing with the error's text.
BackupRun::Failure failureOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const SourceError& e) {
        return BackupRun::Failure::source(e.failure());
    } catch (const DriveError& e) {
        return BackupRun::Failure::drive(e.failure());
    } catch (const Cancelled&) {
        return BackupRun::Failure::cancelled();
    } catch (const std::exception& e) {
        return BackupRun::Failure::source(SourceFailure::other(e.what()));
    } catch (...) {
        return BackupRun::Failure::source(SourceFailure::other("unknown error"));
    }
}

// Whether the job's download was reported to the progress, and whether the job has ended
// so that no late report may change the progress any more.
struct DownloadNote {
    std::mutex lock;
    bool on = false;
    bool closed = false;

    // Marks the job ended; whether a download had been reported.
    bool close() {
        std::scoped_lock hold(lock);
        closed = true;
        return on;
    }
};

}  // namespace

std::optional<int64_t> CrossThreadState::startupFree() {
    using namespace std::chrono_literals;
    if (!settings.startupFree) return std::nullopt;
    // The answer asked for less than a quarter second ago, when there is one.
    const auto recent = [this]() -> std::optional<std::optional<int64_t>> {
        std::scoped_lock hold(startupLock);
        if (startupAskedAt && clock->now() - *startupAskedAt < 250ms) return startupFreeSeen;
        return std::nullopt;
    };
    if (auto seen = recent()) return *seen;
    std::scoped_lock asking(startupAsking);
    if (auto seen = recent()) return *seen;
    const larkspur::Clock::Instant asked = clock->now();
    std::optional<int64_t> free = settings.startupFree();
    std::scoped_lock hold(startupLock);
    startupFreeSeen = free;
    startupAskedAt = asked;
    return free;
}

void CrossThreadState::giveBack(int64_t bytes) {
    std::scoped_lock reserving(reservationLock);
    reserved -= bytes;
}

JobResult CrossThreadState::fetch(const Job& job, int64_t fallbackSize, std::stop_token stop) {
    DriveWriter& drive = *ports.drive;
    int64_t counted = 0;  // this job's bytes already in progress.bytesDone
    std::vector<PartHandle> parts;
    std::shared_ptr<DownloadNote> download;
    bool downloadClosed = false;
    bool reservedRoom = false;
    bool readReturned = false;
    bool fromNetwork = false;
    int64_t need = 0;

    const auto downloadEnded = [&] {
        update(true, [](RunProgress& p) { p.downloading -= 1; });
    };

    try {
        int64_t unit = drive.allocationUnit();
        if (unit < 2) unit = 1;
        const int64_t size = job.resource.size.value_or(fallbackSize);
        const int64_t rounded = size <= 0 ? 0 : Saturating::times((size - 1) / unit + 1, unit);
        need = Saturating::times(rounded, static_cast<int64_t>(job.spots.size()));

        {
            // Reading the free room and reserving from it are one step, so two jobs never
            // both pass the check on the same bytes; and no reservation is given back in
            // between. The drive is asked outside `lock`, which progress changes take.
            std::scoped_lock reserving(reservationLock);
            const int64_t free = drive.freeBytes();
            // free - reserved - need < floor, without a sum that could wrap.
            if (free < Saturating::add(Saturating::add(reserved, need), settings.floor))
                throw DriveError(DriveFailure::full());
            reserved += need;
            reservedRoom = true;
        }

        for (size_t i = 0; i < job.spots.size(); ++i) parts.push_back(drive.makePart());

        bool startupDiskLow = false;
        if (settings.network) {
            startupDiskLow = startupFree().value_or(std::numeric_limits<int64_t>::max()) < settings.startupFloor;
        }
        noteStarted(job, startupDiskLow);

        download = std::make_shared<DownloadNote>();
        try {
            ports.source->read(
                job.resource, job.asset, settings.network && !startupDiskLow,
                [this, download] {
                    {
                        std::scoped_lock hold(download->lock);
                        if (download->on || download->closed) return;
                        download->on = true;
                    }
                    update(true, [](RunProgress& p) { p.downloading += 1; });
                },
                [&](ByteView chunk) {
                    for (const PartHandle& part : parts) part->write(chunk);
                    const auto bytes = static_cast<int64_t>(chunk.size());
                    counted += bytes;
                    countBytes(bytes);
                },
                stop);
        } catch (...) {
            downloadClosed = true;
            if (download->close()) downloadEnded();
            throw;
        }
        readReturned = true;
        {
            std::scoped_lock hold(download->lock);
            fromNetwork = download->on;
        }
        if (stop.stop_requested()) throw Cancelled();

        std::vector<BackupDriver::Pending> pendings;
        for (size_t i = 0; i < parts.size(); ++i) {
            pendings.push_back(
                BackupDriver::Pending{.part = parts[i], .spot = job.spots[i], .sealed = drive.seal(parts[i])});
        }
        if (stop.stop_requested()) throw Cancelled();

        downloadClosed = true;
        if (download->close()) downloadEnded();
        giveBack(need);
        return JobResult{.landed = {}, .pending = std::move(pendings), .failure = std::nullopt, .fromNetwork = fromNetwork};
    } catch (...) {
        const BackupRun::Failure failure = failureOf(std::current_exception());
        if (download && !downloadClosed && download->close()) downloadEnded();
        for (const PartHandle& part : parts) drive.discard(part);
        if (counted >= 1) countBytes(-counted);
        if (reservedRoom) giveBack(need);
        return JobResult{.landed = {}, .pending = {}, .failure = failure, .fromNetwork = readReturned && fromNetwork};
    }
}

void CrossThreadState::jobTask(const Job& job, int64_t fallbackSize, int64_t launch, std::stop_token stop,
                               bool held) {
    // A launch cancelled or held while it waited for its lane never reserves room or makes a
    // part.
    JobResult result = stop.stop_requested() || held
                           ? JobResult{.landed = {}, .pending = {}, .failure = BackupRun::Failure::cancelled()}
                           : fetch(job, fallbackSize, std::move(stop));
    const RunMessage done{RunMessage::Done{.launch = launch, .attempt = 0}};
    bool posted = false;
    {
        std::scoped_lock guard(lock);
        if (result.foundOffline()) {
            // The library is offline: the run holds at once, and this result is heard of
            // before any launch ended for the hold.
            hold.offlineUnheard += 1;
            stream->post(done);
            posted = true;
        }
        ended[launch] = std::move(result);
        runningIn.erase(launch);
    }
    endedChanged.notify_all();
    if (!posted) stream->post(done);
}

bool CrossThreadState::held() const {
    return stopAsked || hold.pausesUnheard > 0 || hold.offlineUnheard > 0 || hold.paused || hold.offline;
}

void CrossThreadState::heard(bool pause, bool offlineResult, bool paused, bool offline) {
    std::scoped_lock guard(lock);
    if (pause) hold.pausesUnheard -= 1;
    if (offlineResult) hold.offlineUnheard -= 1;
    hold.paused = paused;
    hold.offline = offline;
}

bool CrossThreadState::laneWanted() {
    std::scoped_lock hold(lock);
    if (handed.empty() || lanesAlive >= std::max<int64_t>(settings.atOnce, 1)) return false;
    lanesAlive += 1;
    return true;
}

void CrossThreadState::hand(Handed launch) {
    std::scoped_lock hold(lock);
    handed.push_back(std::move(launch));
}

void CrossThreadState::countOut(int64_t launch) {
    std::scoped_lock hold(lock);
    if (auto at = runningIn.find(launch); at != runningIn.end() && !at->second->countedOut) {
        at->second->countedOut = true;
        lanesAlive -= 1;
    }
}

void CrossThreadState::laneTask(Lane& lane, int64_t fallbackSize) {
    for (;;) {
        std::optional<Handed> next;
        bool heldNow = false;
        {
            std::scoped_lock hold(lock);
            // Counted out already: its place went to another lane.
            if (lane.countedOut) return;
            if (handed.empty()) {
                // Counted out under the same lock the loop hands launches over with: a launch
                // handed after this finds one lane fewer and starts another.
                lanesAlive -= 1;
                return;
            }
            next = std::move(handed.front());
            handed.pop_front();
            lane.current = next->launch;
            runningIn[next->launch] = &lane;
            heldNow = held();
        }
        jobTask(next->job, fallbackSize, next->launch, std::move(next->stop), heldNow);
    }
}

}  // namespace orrery
