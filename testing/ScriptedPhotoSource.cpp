/*
 * Serves a scripted library and records how it was used. Assets sit in a vector in the order
 * added, with an index by identifier; scripts pick a read by asset, file name and ordinal, and
 * make it fail or hang at a chunk position. read() copies what it needs under mutex_, delivers
 * chunks unlocked and files its record at the end, so reads() follows the order of finishing, not
 * of starting. changed_ signals starts, hangs and releases alike, and waiters recheck their own
 * condition.
 */
#include "testing/ScriptedPhotoSource.h"

#include <algorithm>

namespace orrery::test {

ScriptedResource ScriptedResource::of(int64_t type, std::string filename, std::string bytes, bool inCloud) {
    // Taken first, because `bytes` is moved away below.
    auto size = static_cast<int64_t>(bytes.size());
    return {.row = {.type = type, .filename = std::move(filename), .size = size},
            .bytes = std::move(bytes),
            .inCloud = inCloud};
}

ScriptedPhotoSource::ScriptedPhotoSource() = default;
ScriptedPhotoSource::~ScriptedPhotoSource() = default;

// ---- The library ----

ScriptedPhotoSource& ScriptedPhotoSource::add(AssetRow asset, std::vector<ScriptedResource> resources) {
    std::scoped_lock lock(mutex_);
    // A known asset is replaced where it stands, so its position and index entry stay valid.
    if (Asset* known = find(asset.id)) {
        *known = {std::move(asset), std::move(resources)};
    } else {
        // The current size is the position the new asset will take; asset.id must be read before
        // the move on the next line.
        index_.emplace(asset.id, assets_.size());
        assets_.push_back({std::move(asset), std::move(resources)});
    }
    return *this;
}

// The caller holds mutex_. The pointer leads into assets_, so it must not be kept past an add or a
// removal.
ScriptedPhotoSource::Asset* ScriptedPhotoSource::find(const std::string& id) {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : &assets_[it->second];
}

ScriptedPhotoSource& ScriptedPhotoSource::addPhoto(const std::string& id, const std::string& filename,
                                                   std::string bytes) {
    return add(AssetRow{.id = id}, {ScriptedResource::of(1, filename, std::move(bytes))});
}

ScriptedPhotoSource& ScriptedPhotoSource::add(AlbumRow album) {
    std::scoped_lock lock(mutex_);
    albums_.push_back(std::move(album));
    return *this;
}

ScriptedPhotoSource& ScriptedPhotoSource::setResources(const std::string& assetId,
                                                       std::vector<ScriptedResource> resources) {
    std::scoped_lock lock(mutex_);
    Asset* asset = find(assetId);
    // Unlike add(), this does not create the asset.
    if (!asset) throw std::logic_error("no scripted asset " + assetId);
    asset->resources = std::move(resources);
    return *this;
}

ScriptedPhotoSource& ScriptedPhotoSource::removeAsset(const std::string& assetId) {
    std::scoped_lock lock(mutex_);
    std::erase_if(assets_, [&](const Asset& a) { return a.row.id == assetId; });
    // Erasing shifts the later assets, so the index is rebuilt: with the first of three gone,
    // positions 1 and 2 become 0 and 1.
    index_.clear();
    for (size_t i = 0; i < assets_.size(); ++i) index_.emplace(assets_[i].row.id, i);
    for (auto& album : albums_) std::erase(album.members, assetId);
    return *this;
}

ScriptedPhotoSource& ScriptedPhotoSource::chunkSize(size_t bytes) {
    // read() divides by the chunk size.
    if (bytes == 0) throw std::invalid_argument("a chunk holds at least one byte");
    std::scoped_lock lock(mutex_);
    chunkSize_ = bytes;
    return *this;
}

// ---- Scripted reads ----

ScriptedPhotoSource& ScriptedPhotoSource::failRead(const std::string& assetId, const std::string& filename,
                                                   SourceFailure failure, ReadAt at) {
    std::scoped_lock lock(mutex_);
    scripts_.push_back({assetId, filename, at, std::move(failure)});
    return *this;
}

ScriptedPhotoSource& ScriptedPhotoSource::hangRead(const std::string& assetId, const std::string& filename,
                                                   ReadAt at) {
    std::scoped_lock lock(mutex_);
    // A script without a failure is a hang; scriptFor() tells the two kinds apart by this.
    scripts_.push_back({assetId, filename, at, std::nullopt});
    return *this;
}

void ScriptedPhotoSource::releaseHangingReads() {
    {
        std::scoped_lock lock(mutex_);
        // A counter rather than a flag: it frees the reads hanging now, while a read that hangs
        // later waits for the next release.
        ++releases_;
    }
    changed_.notify_all();
}

// The caller holds mutex_ and copies the script before letting go. The first match in the order
// added wins, and a script with no read number matches every read of that file. With `hang` true
// only scripts without a failure fit, with false only those that have one.
const ScriptedPhotoSource::Script* ScriptedPhotoSource::scriptFor(const std::string& assetId,
                                                                  const std::string& filename, int64_t nth,
                                                                  bool hang) const {
    for (const auto& script : scripts_)
        if (script.assetId == assetId && script.filename == filename && script.failure.has_value() != hang &&
            (!script.at.read || *script.at.read == nth))
            return &script;
    return nullptr;
}

void ScriptedPhotoSource::hang(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    int64_t release = releases_;
    ++hanging_;
    changed_.notify_all();
    // Ends on a release newer than the one seen on entry, or on a stop request.
    changed_.wait(lock, stop, [&] { return releases_ != release; });
    --hanging_;
    changed_.notify_all();
    // Checked after the count is lowered, so hanging_ is right either way. A stop wins even if a
    // release came too.
    if (stop.stop_requested()) throw Cancelled();
}

// ---- Scripted listings ----

ScriptedPhotoSource& ScriptedPhotoSource::duringSnapshot(std::function<void()> hook) {
    std::scoped_lock lock(mutex_);
    duringSnapshot_ = std::move(hook);
    return *this;
}

ScriptedPhotoSource& ScriptedPhotoSource::duringResources(std::function<void()> hook) {
    std::scoped_lock lock(mutex_);
    duringResources_ = std::move(hook);
    return *this;
}

// ---- Watching ----

bool ScriptedPhotoSource::waitUntilStarted(int64_t count, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return started_ >= count; });
}

bool ScriptedPhotoSource::waitUntilHanging(int64_t count, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // hanging_ falls again as reads resume, so this needs `count` reads hanging at the same time,
    // whereas started_ only grows.
    return changed_.wait_for(lock, limit, [&] { return hanging_ >= count; });
}

std::vector<ReadRecord> ScriptedPhotoSource::reads() const {
    std::scoped_lock lock(mutex_);
    return reads_;
}

int64_t ScriptedPhotoSource::readsStarted() const {
    std::scoped_lock lock(mutex_);
    return started_;
}

int64_t ScriptedPhotoSource::hanging() const {
    std::scoped_lock lock(mutex_);
    return hanging_;
}

int64_t ScriptedPhotoSource::snapshotsTaken() const {
    std::scoped_lock lock(mutex_);
    return snapshots_;
}

std::vector<std::vector<std::string>> ScriptedPhotoSource::resourceRequests() const {
    std::scoped_lock lock(mutex_);
    return resourceRequests_;
}

// ---- PhotoSource ----

LibrarySnapshot ScriptedPhotoSource::snapshot(std::stop_token stop) {
    LibrarySnapshot out;
    std::function<void()> hook;
    {
        std::scoped_lock lock(mutex_);
        ++snapshots_;  // asked, even when stopped already
        if (stop.stop_requested()) throw Cancelled();
        for (const auto& asset : assets_) out.assets.push_back(asset.row);
        out.albums = albums_;
        hook = duringSnapshot_;
    }
    // Runs unlocked and after the rows were copied, so a hook can change the library; this
    // snapshot keeps the old state and the next one shows the change.
    if (hook) hook();
    return out;
}

std::map<std::string, std::vector<ResourceRow>> ScriptedPhotoSource::resources(const std::vector<std::string>& ids,
                                                                               std::stop_token stop) {
    std::map<std::string, std::vector<ResourceRow>> out;
    std::function<void()> hook;
    {
        std::scoped_lock lock(mutex_);
        resourceRequests_.push_back(ids);  // asked, even when stopped already
        if (stop.stop_requested()) throw Cancelled();
        for (const auto& id : ids) {
            const Asset* asset = find(id);
            // An unknown asset is left out of the map, while a known one without resources gets an
            // empty list.
            if (!asset) continue;
            auto& rows = out[id];
            for (const auto& resource : asset->resources) rows.push_back(resource.row);
        }
        hook = duringResources_;
    }
    if (hook) hook();
    return out;
}

// Leaves exactly one record for a read, whether it finishes, fails, is cancelled or a callback
// throws; exceptions go on to the caller.
void ScriptedPhotoSource::read(const ResourceRow& resource, const std::string& assetId, bool network,
                               const std::function<void()>& fromNetwork, const Chunk& chunk, std::stop_token stop) {
    ReadRecord record{.assetId = assetId, .resource = resource, .network = network};
    std::optional<ScriptedResource> found;
    std::optional<Script> failure;
    std::optional<Script> hangs;
    size_t chunkSize = 0;
    {
        std::scoped_lock lock(mutex_);
        ++started_;
        // Counted from 1 per asset and file name, even if the asset is missing or the read then
        // fails, so a retry is read 2.
        int64_t nth = ++readCounts_[{assetId, resource.filename}];
        if (const Asset* asset = find(assetId)) {
            auto it = std::ranges::find_if(asset->resources, [&](const ScriptedResource& r) {
                return r.row.type == resource.type && r.row.filename == resource.filename;
            });
            // A copy, so changes to the library during the read do not affect it.
            if (it != asset->resources.end()) found = *it;
        }
        if (const Script* s = scriptFor(assetId, resource.filename, nth, false)) failure = *s;
        if (const Script* s = scriptFor(assetId, resource.filename, nth, true)) hangs = *s;
        chunkSize = chunkSize_;
    }
    changed_.notify_all();

    // Marks the time spent in the caller's callbacks. They may throw SourceError or Cancelled
    // themselves, which without this flag would be recorded as the source's own failure or
    // cancellation.
    bool inCallback = false;
    try {
        // These checks come before the scripts: a missing resource, or a cloud one without
        // network, fails this way whatever is scripted.
        if (stop.stop_requested()) throw Cancelled();
        if (!found) throw SourceError(SourceFailure::gone());
        if (found->inCloud) {
            if (!network) throw SourceError(SourceFailure::notLocal());
            record.fromNetwork = true;
            inCallback = true;
            if (fromNetwork) fromNetwork();
            inCallback = false;
        }
        const std::string& bytes = found->bytes;
        // Rounded up: 10 bytes in chunks of 4 make 3, of 4, 4 and 2 bytes. Empty content makes 0.
        int64_t total = static_cast<int64_t>((bytes.size() + chunkSize - 1) / chunkSize);
        for (int64_t i = 0;; ++i) {
            // Position `total` is visited too, so a script can act after the last chunk, or on
            // empty content. A larger afterChunks is cut to it: 5 on a 3-chunk read acts at 3.
            // When both scripts share a position, the read hangs first and fails once released.
            if (hangs && std::min(hangs->at.afterChunks, total) == i) hang(stop);
            if (failure && std::min(failure->at.afterChunks, total) == i) throw SourceError(*failure->failure);
            if (i == total) break;
            if (stop.stop_requested()) throw Cancelled();
            auto piece = std::string_view(bytes).substr(static_cast<size_t>(i) * chunkSize, chunkSize);
            ++record.chunks;
            record.bytes += static_cast<int64_t>(piece.size());
            inCallback = true;
            chunk(asBytes(piece));
            inCallback = false;
        }
    } catch (...) {
        if (inCallback) {
            record.end = ReadRecord::End::callbackThrew;
        } else {
            // Rethrown only to sort the exception by type; the outer handler still holds it.
            try {
                throw;
            } catch (const SourceError& e) {
                record.end = ReadRecord::End::failed;
                record.failure = e.failure();
            } catch (const Cancelled&) {
                record.end = ReadRecord::End::cancelled;
            } catch (...) {
                record.end = ReadRecord::End::callbackThrew;
            }
        }
        {
            std::scoped_lock lock(mutex_);
            // Filed before the exception leaves, so a caller that catches it already finds the
            // record in reads().
            reads_.push_back(std::move(record));
        }
        throw;
    }
    std::scoped_lock lock(mutex_);
    reads_.push_back(std::move(record));
}

}  // namespace orrery::test
