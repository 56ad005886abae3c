/*
 * Answers photo library calls from fields the test fills in, and logs the calls. The asset fetches
 * pick from `assets` and end in list(), which applies the options and hooks up the recording of
 * ranges. Data and image requests take an identifier and then go to the test's script. mutex_
 * covers the records and the identifier counter, not the content or the scripts; scripts run with
 * it released, so they can read the records or make further requests.
 */
#include "testing/ScriptedLibrary.h"

#include "platform/photos/AssetList.h"

#include <algorithm>

namespace platform::photos {

std::vector<std::pair<int64_t, int64_t>> ScriptedLibrary::rangesRead() const {
    std::scoped_lock lock(mutex_);
    return ranges_;
}

std::vector<std::vector<std::string>> ScriptedLibrary::cloudBatches() const {
    std::scoped_lock lock(mutex_);
    return cloudBatches_;
}

std::vector<FetchOptions> ScriptedLibrary::fetchOptions() const {
    std::scoped_lock lock(mutex_);
    return fetchOptions_;
}

int64_t ScriptedLibrary::albumFetches() const {
    std::scoped_lock lock(mutex_);
    return albumFetches_;
}

std::vector<ScriptedLibrary::DataRequest> ScriptedLibrary::dataRequests() const {
    std::scoped_lock lock(mutex_);
    return dataRequests_;
}

std::vector<RequestId> ScriptedLibrary::cancellations() const {
    std::scoped_lock lock(mutex_);
    return cancellations_;
}

std::vector<RequestId> ScriptedLibrary::imageCancellations() const {
    std::scoped_lock lock(mutex_);
    return imageCancellations_;
}

bool ScriptedLibrary::waitForDataRequests(size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    // dataRequests_ only grows, so requests that came before this call count too. The result is
    // false when the limit passes first.
    return requested_.wait_for(lock, limit, [&] { return dataRequests_.size() >= count; });
}

int64_t ScriptedLibrary::authorizationStatus(int64_t) { return status; }

void ScriptedLibrary::requestAuthorization(int64_t, std::function<void(int64_t)> handler) {
    if (onAuthorization)
        onAuthorization(std::move(handler));
    else
        handler(status);
}

std::shared_ptr<const FetchResult> ScriptedLibrary::list(std::vector<Asset> found, const FetchOptions& options) {
    {
        std::scoped_lock lock(mutex_);
        fetchOptions_.push_back(options);
    }
    // The callback holds a plain `this`, so the library must outlive the results it hands out. It
    // takes mutex_ itself and must not be reached with that mutex held.
    return std::make_shared<AssetList>(AssetList::filtered(found, options), [this](int64_t begin, int64_t end) {
        std::scoped_lock lock(mutex_);
        ranges_.emplace_back(begin, end);
    });
}

std::shared_ptr<const FetchResult> ScriptedLibrary::fetchAssets(const FetchOptions& options) {
    return list(assets, options);
}

std::shared_ptr<const FetchResult> ScriptedLibrary::fetchAssets(MediaType mediaType, const FetchOptions& options) {
    std::vector<Asset> found;
    std::copy_if(assets.begin(), assets.end(), std::back_inserter(found),
                 [&](const Asset& asset) { return asset.mediaType == mediaType; });
    return list(std::move(found), options);
}

// Assets come in the order of `assets`, not of the identifiers asked for. Unknown identifiers are
// skipped, and one given twice still yields its asset once.
std::shared_ptr<const FetchResult> ScriptedLibrary::fetchAssets(const std::vector<std::string>& localIdentifiers,
                                                                const FetchOptions& options) {
    std::vector<Asset> found;
    for (const Asset& asset : assets)
        if (std::find(localIdentifiers.begin(), localIdentifiers.end(), asset.localIdentifier) != localIdentifiers.end())
            found.push_back(asset);
    return list(std::move(found), options);
}

std::shared_ptr<const FetchResult> ScriptedLibrary::fetchAssets(const Collection& album, const FetchOptions& options) {
    {
        std::scoped_lock lock(mutex_);
        // An album fetch shows up in two records: this count and, through list(), the fetch
        // options.
        ++albumFetches_;
    }
    return list(membersOf(collections, album.localIdentifier, assets, AssetIndex(assets)), options);
}

std::map<std::string, CloudMapping> ScriptedLibrary::cloudIdentifierMappings(
    const std::vector<std::string>& localIdentifiers) {
    {
        std::scoped_lock lock(mutex_);
        // The batch is kept as it was asked, including identifiers that have no mapping and so are
        // absent from the result.
        cloudBatches_.push_back(localIdentifiers);
    }
    std::map<std::string, CloudMapping> out;
    for (const std::string& id : localIdentifiers)
        if (auto it = cloud.find(id); it != cloud.end()) out.emplace(id, it->second);
    return out;
}

std::vector<Collection> ScriptedLibrary::fetchTopLevelUserCollections() {
    return collectionsOf(collections);
}

std::vector<Collection> ScriptedLibrary::fetchCollections(const Collection& folder) {
    return childrenOf(collections, folder.localIdentifier);
}

std::vector<Resource> ScriptedLibrary::assetResources(const Asset& asset) {
    auto it = resources.find(asset.localIdentifier);
    // An asset with no entry has no resources; that is not an error.
    return it == resources.end() ? std::vector<Resource>{} : it->second;
}

RequestId ScriptedLibrary::requestData(const Resource& resource, const DataRequestOptions& options,
                                       std::function<void(Bytes)> dataReceived,
                                       std::function<void(std::optional<Error>)> completion) {
    DataRequest request{.resource = resource,
                        .networkAccessAllowed = options.networkAccessAllowed,
                        .progress = options.progressHandler,
                        .data = std::move(dataReceived),
                        .completion = std::move(completion)};
    {
        std::scoped_lock lock(mutex_);
        // The identifier is set before the request is stored, so the recorded copy and the one
        // given to the script carry the same one.
        request.id = nextId_++;
        dataRequests_.push_back(request);
    }
    // Waiters are woken before the script runs, so a test thread can pick up the request while
    // onData is still busy.
    requested_.notify_all();
    // A script may deliver data and completion right here, before the caller has received the
    // identifier.
    if (onData) onData(request);
    return request.id;
}

// Only notes the identifier: the request stays in dataRequests_ and its completion is not called.
// A test that wants a cancelled request to end calls the completion itself.
void ScriptedLibrary::cancelDataRequest(RequestId id) {
    std::scoped_lock lock(mutex_);
    cancellations_.push_back(id);
}

RequestId ScriptedLibrary::requestImage(const Asset& asset, double targetWidth, double targetHeight,
                                        int64_t contentMode, const ImageRequestOptions& options,
                                        std::function<void(std::optional<Image>)> resultHandler) {
    ImageRequest request{.asset = asset,
                         .targetWidth = targetWidth,
                         .targetHeight = targetHeight,
                         .contentMode = contentMode,
                         .options = options,
                         .handler = std::move(resultHandler)};
    {
        std::scoped_lock lock(mutex_);
        // Images and data share one counter: after a data request with 1, an image request gets 2.
        // Image requests are not recorded, so onImage is where a test sees them.
        request.id = nextId_++;
    }
    if (onImage)
        onImage(request);
    else
        request.handler(std::nullopt);
    return request.id;
}

void ScriptedLibrary::cancelImageRequest(RequestId id) {
    std::scoped_lock lock(mutex_);
    imageCancellations_.push_back(id);
}

}  // namespace platform::photos
