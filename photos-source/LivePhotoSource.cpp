#include "photos-source/LivePhotoSource.h"

#include "LarkspurKit/SettleOnce.h"
#include "LarkspurKit/SplitWork.h"
#include "LarkspurKit/Unicode.h"
#include "LarkspurKit/IdTable.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <unordered_map>

namespace orrery {

namespace ph = platform::photos;

namespace {

void throwIfStopped(const std::stop_token& stop) {
    if (stop.stop_requested()) throw Cancelled{};
}

// Hidden assets and every burst photo: what the engine reads.
constexpr ph::FetchOptions allAssets{.includeHiddenAssets = true, .includeAllBurstAssets = true};

std::string titleOf(const ph::Collection& collection) {
    return collection.localizedTitle ? larkspur::Unicode::nfc(*collection.localizedTitle) : std::string();
}

// The album walk: albums append a row, folders walk their children with their title
// appended to the parents; anything else adds nothing. With `rows` empty only the
// albums are counted and no member list is fetched.
void walk(ph::PhotoLibrary& library, const ph::Collection& collection, const std::vector<std::string>& parents,
          std::vector<AlbumRow>* rows, int64_t& albums, const std::stop_token& stop) {
    throwIfStopped(stop);
    switch (collection.kind) {
        case ph::Collection::Kind::album: {
            ++albums;
            if (!rows) return;
            AlbumRow album{.id = collection.localIdentifier, .title = titleOf(collection), .parents = parents};
            auto members = library.fetchAssets(collection, allAssets);
            const int64_t count = members->count();
            album.members.reserve(static_cast<size_t>(count));
            // The fetched objects are this walk's own copies: their identifiers are moved.
            for (ph::Asset& asset : members->objects(0, count))
                album.members.push_back(std::move(asset.localIdentifier));
            rows->push_back(std::move(album));
            return;
        }
        case ph::Collection::Kind::folder: {
            std::vector<std::string> inner = parents;
            inner.push_back(titleOf(collection));
            for (const ph::Collection& child : library.fetchCollections(collection))
                walk(library, child, inner, rows, albums, stop);
            return;
        }
        case ph::Collection::Kind::other:
            return;
    }
}

// Runs `job` for each batch from 0 to `batches`: on the calling thread, or for a large
// library on a few threads at once, each taking a run of batches and stopping at its first
// failure. The failure of the first batch in order that failed is thrown once every
// thread is done.
template <class Job>
void inBatches(size_t batches, const Job& job) {
    // Fewer batches than this per thread are done on the calling thread: a small library
    // pays nothing.
    constexpr size_t batchesPerThread = 4;
    larkspur::splitWork(batches, larkspur::rangesFor(batches, batchesPerThread), [&](size_t, size_t begin, size_t end) {
        for (size_t batch = begin; batch < end; ++batch) job(batch);
    });
}

// The state of one read, shared by the waiting caller, the library's handlers and the
// stop callback. The first outcome recorded wins; the caller returns once an outcome is
// recorded and none of its callbacks is still running, so that a callback never runs
// after the read has returned.
struct ReadRequest {
    std::mutex lock;
    std::condition_variable changed;
    std::optional<std::exception_ptr> result;  // guarded by lock; null pointer: success
    std::optional<ph::RequestId> id;           // guarded by lock
    int busy = 0;                              // guarded by lock: caller callbacks running

    // Records `outcome` when none is recorded; true when this call did.
    bool settle(std::exception_ptr outcome) {
        {
            std::scoped_lock guard(lock);
            if (result) return false;
            result = std::move(outcome);
        }
        changed.notify_all();
        return true;
    }

    // Marks a caller callback as running, unless an outcome is recorded already.
    bool enter() {
        std::scoped_lock guard(lock);
        if (result) return false;
        ++busy;
        return true;
    }

    // Ends a callback; records `thrown` when it failed first. The request identifier
    // when the request should now be cancelled.
    std::optional<ph::RequestId> leave(std::exception_ptr thrown) {
        std::optional<ph::RequestId> cancel;
        {
            std::scoped_lock guard(lock);
            --busy;
            if (thrown && !result) {
                result = std::move(thrown);
                cancel = id;
            }
        }
        changed.notify_all();
        return cancel;
    }

    std::exception_ptr wait() {
        std::unique_lock guard(lock);
        changed.wait(guard, [&] { return result.has_value() && busy == 0; });
        return *result;
    }
};

// Whether fromNetwork was called (or is about to be).
struct Once {
    std::mutex lock;
    bool done = false;  // guarded by lock

    bool first() {
        std::scoped_lock guard(lock);
        return !std::exchange(done, true);
    }
};

}  // namespace

LivePhotoSource::LivePhotoSource(std::shared_ptr<ph::PhotoLibrary> library) : library_(std::move(library)) {}

LivePhotoSource::Access LivePhotoSource::accessFrom(int64_t status) {
    switch (status) {
        case 1: return Access::restricted;
        case 2: return Access::denied;
        case 3: return Access::allowed;
        case 4: return Access::limited;
        default: return Access::notAsked;
    }
}

LibraryTraits LivePhotoSource::traits() const {
    const platform::photos::Traits traits = library_->traits();
    return LibraryTraits{.plainFolder = traits.plainFolder, .cloud = traits.cloud, .hidden = traits.hidden};
}

LivePhotoSource::Access LivePhotoSource::access() const {
    return accessFrom(library_->authorizationStatus(ph::readWriteAccessLevel));
}

std::optional<std::string> LivePhotoSource::unavailable() const { return library_->unavailable(); }

LivePhotoSource::Access LivePhotoSource::ask() const {
    auto answer = std::make_shared<larkspur::SettleOnce<int64_t>>();
    library_->requestAuthorization(ph::readWriteAccessLevel, [answer](int64_t status) { answer->settle(status); });
    return accessFrom(answer->wait());
}

AssetRow LivePhotoSource::row(ph::Asset asset) {
    AssetRow row{.id = std::move(asset.localIdentifier),
                 .created = asset.creationDate,
                 .modified = asset.modificationDate,
                 .adjusted = asset.adjustmentTimestamp,
                 .edited = asset.hasAdjustments,
                 .hidden = asset.isHidden};
    AssetDetails& details = row.details;
    details.favorite = asset.isFavorite;
    if (asset.location) {
        details.latitude = asset.location->latitude;
        details.longitude = asset.location->longitude;
    }
    if (asset.extendedMetadata) {
        if (asset.extendedMetadata->caption) details.caption = larkspur::Unicode::nfc(*asset.extendedMetadata->caption);
        details.keywords.reserve(asset.extendedMetadata->keywords.size());
        for (const std::string& keyword : asset.extendedMetadata->keywords)
            details.keywords.push_back(larkspur::Unicode::nfc(keyword));
    }
    if (asset.rating != 0) details.rating = asset.rating;
    details.subtypes = asset.mediaSubtypes;
    details.video = asset.mediaType == ph::MediaType::video;
    return row;
}

std::string LivePhotoSource::fileName(const ph::Resource& resource) {
    if (resource.filename) return larkspur::Unicode::nfc(*resource.filename);
    return "resource." + std::to_string(resource.type);
}

LibrarySnapshot LivePhotoSource::snapshot(std::stop_token stop) {
    ph::FetchOptions options = allAssets;
    options.prefetchExtendedMetadata = true;
    auto fetched = library_->fetchAssets(options);
    const auto count = static_cast<size_t>(fetched->count());
    const size_t batches = (count + batchSize - 1) / batchSize;

    LibrarySnapshot snapshot;
    snapshot.editsWrittenOver = library_->editsWrittenOver();
    snapshot.assets.resize(count);
    // In batches, so that the library's objects of one batch are let go before the next;
    // a large library's batches are shared among threads, each row written in its place.
    inBatches(batches, [&](size_t batch) {
        throwIfStopped(stop);
        const size_t start = batch * batchSize;
        const size_t end = std::min(count, start + batchSize);
        size_t at = start;
        for (ph::Asset& asset : fetched->objects(static_cast<int64_t>(start), static_cast<int64_t>(end)))
            snapshot.assets[at++] = row(std::move(asset));
    });

    // A library that keeps nothing in a cloud has no cloud identifier to give: asking it
    // for every asset's would only build and drop an error for each.
    if (library_->traits().cloud) addCloudIdentifiers(snapshot, batches, stop);

    int64_t albums = 0;
    for (const ph::Collection& collection : library_->fetchTopLevelUserCollections())
        walk(*library_, collection, {}, &snapshot.albums, albums, stop);
    return snapshot;
}

void LivePhotoSource::addCloudIdentifiers(LibrarySnapshot& snapshot, size_t batches, std::stop_token stop) {
    const size_t count = snapshot.assets.size();
    // Views of the rows' identifiers: the rows stay where they are from here on.
    larkspur::IdTable<size_t> index(snapshot.assets.size());
    for (size_t i = 0; i < snapshot.assets.size(); ++i) index.insert(snapshot.assets[i].id, i);

    // A cloud identifier that cannot be found leaves the row without one. Each batch's
    // answers are kept apart and given to the rows after, in the batches' order, as one
    // batch after the other would give them.
    std::vector<std::vector<std::pair<size_t, std::string>>> found(batches);
    inBatches(batches, [&](size_t batch) {
        throwIfStopped(stop);
        const size_t start = batch * batchSize;
        const size_t end = std::min(count, start + batchSize);
        std::vector<std::string> ids;
        ids.reserve(end - start);
        for (size_t i = start; i < end; ++i) ids.push_back(snapshot.assets[i].id);
        for (auto& [id, mapping] : library_->cloudIdentifierMappings(ids)) {
            const size_t* at = index.find(id);
            if (!at || !mapping.cloudIdentifier) continue;
            found[batch].emplace_back(*at, std::move(*mapping.cloudIdentifier));
        }
    });
    for (auto& answers : found)
        for (auto& [at, cloudId] : answers) snapshot.assets[at].cloudId = std::move(cloudId);
}

LibraryCounts LivePhotoSource::counts(bool includeHidden, std::stop_token stop) {
    throwIfStopped(stop);
    const ph::FetchOptions options{.includeHiddenAssets = includeHidden, .includeAllBurstAssets = true};
    const int64_t all = library_->countAssets(options);
    const int64_t videos = library_->fetchAssets(ph::MediaType::video, options)->count();
    int64_t albums = 0;
    for (const ph::Collection& collection : library_->fetchTopLevelUserCollections())
        walk(*library_, collection, {}, nullptr, albums, stop);
    return {.photos = all - videos, .videos = videos, .albums = albums};
}

std::map<std::string, std::vector<ResourceRow>> LivePhotoSource::resources(const std::vector<std::string>& ids,
                                                                           std::stop_token stop) {
    throwIfStopped(stop);
    std::map<std::string, std::vector<ResourceRow>> out;
    auto fetched = library_->fetchAssets(ids, allAssets);
    const int64_t count = fetched->count();
    for (int64_t start = 0; start < count; start += batchSize) {
        throwIfStopped(stop);
        for (const ph::Asset& asset : fetched->objects(start, std::min(count, start + batchSize))) {
            std::vector<ResourceRow>& rows = out[asset.localIdentifier];
            for (const ph::Resource& resource : library_->assetResources(asset))
                rows.push_back({.type = resource.type, .filename = fileName(resource), .size = resource.dataSize});
        }
    }
    return out;
}

void LivePhotoSource::read(const ResourceRow& resource, const std::string& assetId, bool network,
                           const std::function<void()>& fromNetwork, const Chunk& chunk, std::stop_token stop) {
    auto asset = library_->fetchAssets(std::vector<std::string>{assetId}, allAssets)->firstObject();
    if (!asset) throw SourceError(SourceFailure::gone());
    std::optional<ph::Resource> chosen;
    for (ph::Resource& candidate : library_->assetResources(*asset)) {
        if (candidate.type == resource.type && fileName(candidate) == resource.filename) {
            chosen = std::move(candidate);
            break;
        }
    }
    if (!chosen) throw SourceError(SourceFailure::gone());
    if (library_->readsHere()) return readHere(*chosen, chunk, stop);

    auto request = std::make_shared<ReadRequest>();
    auto once = std::make_shared<Once>();
    std::shared_ptr<ph::PhotoLibrary> library = library_;
    // The library may keep its handlers; they must not keep it.
    std::weak_ptr<ph::PhotoLibrary> weakLibrary = library_;
    auto cancel = [weakLibrary](ph::RequestId id) {
        if (auto held = weakLibrary.lock()) held->cancelDataRequest(id);
    };

    // The caller's callbacks are held by reference: the read does not return while one of
    // them runs, and none starts once an outcome is recorded.
    ph::DataRequestOptions options{.networkAccessAllowed = network};
    options.progressHandler = [request, once, cancel, &fromNetwork](double) {
        if (!request->enter()) return;
        std::exception_ptr thrown;
        if (once->first() && fromNetwork) {
            try {
                fromNetwork();
            } catch (...) {
                thrown = std::current_exception();
            }
        }
        if (auto id = request->leave(thrown)) cancel(*id);
    };
    auto dataReceived = [request, cancel, &chunk](ph::Bytes piece) {
        if (!request->enter()) return;
        std::exception_ptr thrown;
        try {
            chunk(piece);
        } catch (...) {
            thrown = std::current_exception();
        }
        if (auto id = request->leave(thrown)) cancel(*id);
    };
    auto completion = [request](std::optional<ph::Error> error) { request->settle(failure(error)); };

    std::exception_ptr outcome;
    {
        // Runs at once when the stop was requested before.
        std::stop_callback onStop(stop, [request, library] {
            if (!request->settle(std::make_exception_ptr(Cancelled{}))) return;
            std::optional<ph::RequestId> id;
            {
                std::scoped_lock guard(request->lock);
                id = request->id;
            }
            if (id) library->cancelDataRequest(*id);
        });

        const ph::RequestId id = library->requestData(*chosen, options, dataReceived, completion);
        bool ended = false;
        {
            std::scoped_lock guard(request->lock);
            request->id = id;
            ended = request->result.has_value();
        }
        // Cancelled or failed before the identifier was known: cancel it now.
        if (ended) library->cancelDataRequest(id);
        outcome = request->wait();
    }
    if (outcome) std::rethrow_exception(outcome);
}

// The read of a library whose files are plain local files, on this thread: no download to
// report and no hand-over to wait for. A stop or a failing chunk ends the delivery at the
// next piece (cancelled: the delivery's error), and the first of them is the read's outcome,
// as on the requests' way.
void LivePhotoSource::readHere(const ph::Resource& resource, const Chunk& chunk, std::stop_token stop) {
    std::atomic<bool> cancelled = false;
    std::exception_ptr thrown;
    std::optional<ph::Error> error;
    {
        // Runs at once when the stop was requested before.
        std::stop_callback onStop(stop, [&cancelled] { cancelled = true; });
        error = library_->readHere(
            resource,
            [&](ph::Bytes piece) {
                if (thrown) return;
                try {
                    chunk(piece);
                } catch (...) {
                    thrown = std::current_exception();
                    cancelled = true;
                }
            },
            cancelled);
    }
    if (thrown) std::rethrow_exception(thrown);
    if (std::exception_ptr outcome = failure(error)) std::rethrow_exception(outcome);
}

std::optional<ph::Image> LivePhotoSource::thumb(const std::string& id, int64_t pixels, std::stop_token stop) const {
    auto asset = library_->fetchAssets(std::vector<std::string>{id}, ph::FetchOptions{.includeHiddenAssets = false})
                     ->firstObject();
    if (!asset || asset->isHidden) return std::nullopt;
    const ph::ImageRequestOptions options{.deliveryMode = 1, .resizeMode = 1, .networkAccessAllowed = false};
    // The library may call the handler more than once; the first call decides.
    using Answer = std::optional<ph::Image>;
    auto answer = std::make_shared<larkspur::SettleOnce<Answer>>();
    std::stop_callback onStop(stop, [answer] { answer->settle(std::nullopt); });
    const auto side = static_cast<double>(pixels);
    const ph::RequestId request = library_->requestImage(
        *asset, side, side, 1, options, [answer](Answer image) { answer->settle(std::move(image)); });
    Answer image = answer->wait();
    // Nobody wants the picture any more: the library stops reading it.
    if (stop.stop_requested()) library_->cancelImageRequest(request);
    return image;
}

std::exception_ptr LivePhotoSource::failure(const std::optional<ph::Error>& error) {
    if (!error) return nullptr;
    // The error and at most four errors it wraps, outermost first.
    std::vector<const ph::Error*> chain{&*error};
    while (chain.size() < 5 && chain.back()->underlying) chain.push_back(chain.back()->underlying.get());
    for (const ph::Error* e : chain)
        if (e->domain == ph::urlErrorDomain && e->code == ph::notConnectedToInternetCode)
            return std::make_exception_ptr(SourceError(SourceFailure::offline()));

    const ph::Error& e = *error;
    if (e.domain == ph::photosErrorDomain) {
        switch (e.code) {
            case ph::userCancelledCode: return std::make_exception_ptr(Cancelled{});
            case ph::networkAccessRequiredCode: return std::make_exception_ptr(SourceError(SourceFailure::notLocal()));
            case ph::networkErrorCode:
            case 3301: return std::make_exception_ptr(SourceError(SourceFailure::network(e.code)));
            case 3303: return std::make_exception_ptr(SourceError(SourceFailure::gone()));
            default: break;
        }
    }
    if (e.domain == ph::cocoaErrorDomain && e.code == ph::userCancelledCode)
        return std::make_exception_ptr(Cancelled{});
    // The library's own words when it gave them (no permission, a link, changed while read):
    // they are what the user reads as the reason a file was skipped.
    if (!e.description.empty()) return std::make_exception_ptr(SourceError(SourceFailure::other(e.description)));
    return std::make_exception_ptr(SourceError(SourceFailure::other(e.domain + " " + std::to_string(e.code))));
}

}  // namespace orrery
