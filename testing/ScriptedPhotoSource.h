#pragma once
// A photo library scripted by a test: assets, albums, resources and their bytes, with
// downloads, failures and hanging reads placed where the test wants them, and a record of
// every read.
//
// A read keeps the port's contract: it finds the asset's current resource with the same
// type and file name (gone otherwise), fails with notLocal when the bytes are in the cloud
// and the network is not allowed, calls `fromNetwork` once before the first chunk of a
// cloud resource, hands the bytes over in chunks of the chosen size, ends at once with
// exactly the exception a chunk callback throws, and ends with Cancelled as soon as its
// stop is requested.
//
// Thread-safe: reads run concurrently; callbacks run outside the source's lock.
#include "OrreryCore/model/PhotoSource.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orrery::test {

// One resource of a scripted asset.
struct ScriptedResource {
    ResourceRow row;
    std::string bytes;
    bool inCloud = false;  // its bytes must be downloaded

    // A resource of the library's `type` named `filename`, its size that of `bytes`.
    static ScriptedResource of(int64_t type, std::string filename, std::string bytes, bool inCloud = false);
};

// Which reads of a resource a scripted behaviour applies to, and where within the read.
struct ReadAt {
    std::optional<int64_t> read;  // the n-th read of the resource, counting from 1; every read when absent
    int64_t afterChunks = 0;      // once this many chunks were handed over (at the end when fewer exist)
};

// One read made of the source, recorded when it ended.
struct ReadRecord {
    enum class End {
        delivered,    // every byte was handed over
        failed,       // the source failed with `failure`
        cancelled,    // the stop was requested
        callbackThrew,  // a callback of the caller threw; the read ended with its exception
    };

    std::string assetId;
    ResourceRow resource;
    bool network = false;      // whether the caller allowed the network
    bool fromNetwork = false;  // whether `fromNetwork` was called
    int64_t chunks = 0;        // chunks handed to the callback (the one that threw included)
    int64_t bytes = 0;
    End end = End::delivered;
    std::optional<SourceFailure> failure;
};

class ScriptedPhotoSource : public PhotoSource {
public:
    ScriptedPhotoSource();
    ~ScriptedPhotoSource() override;
    ScriptedPhotoSource(const ScriptedPhotoSource&) = delete;
    ScriptedPhotoSource& operator=(const ScriptedPhotoSource&) = delete;

    // ---- The library ----

    // Adds an asset (after those added before) with its resources in the library's order;
    // an asset with the same identifier is replaced in place.
    ScriptedPhotoSource& add(AssetRow asset, std::vector<ScriptedResource> resources = {});
    // Adds a photo with one original resource (type 1) holding `bytes`.
    ScriptedPhotoSource& addPhoto(const std::string& id, const std::string& filename, std::string bytes);
    ScriptedPhotoSource& add(AlbumRow album);
    // Replaces an asset's resources (an edit, a changed file).
    ScriptedPhotoSource& setResources(const std::string& assetId, std::vector<ScriptedResource> resources);
    // Takes the asset out of the library (and out of its albums).
    ScriptedPhotoSource& removeAsset(const std::string& assetId);
    // The size of the chunks reads hand over (65,536 bytes unless set).
    ScriptedPhotoSource& chunkSize(size_t bytes);

    // ---- Scripted reads of one resource (by asset and file name) ----

    // The chosen reads fail with `failure`.
    ScriptedPhotoSource& failRead(const std::string& assetId, const std::string& filename, SourceFailure failure,
                                  ReadAt at = {});
    // The chosen reads hang until their stop is requested (then end as Cancelled) or the
    // test releases them (then go on).
    ScriptedPhotoSource& hangRead(const std::string& assetId, const std::string& filename, ReadAt at = {});
    // Lets every read that hangs now go on.
    void releaseHangingReads();

    // ---- Scripted listings ----

    // Runs `hook` in every later snapshot / resources call, once the call has counted
    // itself and before it answers, outside the source's lock: a hook that throws ends
    // the call with its exception (a failing library); one that requests the caller's
    // stop makes that stop arrive while the call runs.
    ScriptedPhotoSource& duringSnapshot(std::function<void()> hook);
    ScriptedPhotoSource& duringResources(std::function<void()> hook);

    // ---- Watching ----

    // Waits until at least `count` reads have started / hang now; false when `limit`
    // (a guard against a broken test, not a pace) passes first.
    bool waitUntilStarted(int64_t count, std::chrono::milliseconds limit = std::chrono::seconds(10));
    bool waitUntilHanging(int64_t count, std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Every read that ended, in the order they ended.
    std::vector<ReadRecord> reads() const;
    int64_t readsStarted() const;
    int64_t hanging() const;
    // How many times `snapshot` and `resources` were asked, a call made after its stop
    // was requested included.
    int64_t snapshotsTaken() const;
    std::vector<std::vector<std::string>> resourceRequests() const;

    // ---- PhotoSource ----
    LibrarySnapshot snapshot(std::stop_token stop) override;
    std::map<std::string, std::vector<ResourceRow>> resources(const std::vector<std::string>& ids,
                                                              std::stop_token stop) override;
    void read(const ResourceRow& resource, const std::string& assetId, bool network,
              const std::function<void()>& fromNetwork, const Chunk& chunk, std::stop_token stop) override;

private:
    struct Script {
        std::string assetId;
        std::string filename;
        ReadAt at;
        std::optional<SourceFailure> failure;  // absent: the read hangs
    };
    struct Asset {
        AssetRow row;
        std::vector<ScriptedResource> resources;
    };

    // The asset with this identifier; none when there is none. Lock held.
    Asset* find(const std::string& id);
    const Script* scriptFor(const std::string& assetId, const std::string& filename, int64_t nth, bool hang) const;
    void hang(std::stop_token stop);

    mutable std::mutex mutex_;
    std::condition_variable_any changed_;  // reads started, began or stopped hanging, released
    std::vector<Asset> assets_;
    std::unordered_map<std::string, size_t> index_;  // asset id -> its place in assets_
    std::vector<AlbumRow> albums_;
    size_t chunkSize_ = 65536;
    std::vector<Script> scripts_;
    std::map<std::pair<std::string, std::string>, int64_t> readCounts_;
    std::vector<ReadRecord> reads_;
    int64_t started_ = 0;
    int64_t hanging_ = 0;
    int64_t releases_ = 0;
    int64_t snapshots_ = 0;
    std::vector<std::vector<std::string>> resourceRequests_;
    std::function<void()> duringSnapshot_;
    std::function<void()> duringResources_;
};

}  // namespace orrery::test
