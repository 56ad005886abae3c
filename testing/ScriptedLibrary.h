#pragma once
// A photo library for unit tests: its content is set by the test, its data, image and
// authorization requests are answered by scripts the test supplies (which may call the
// handlers at once, twice, out of order, later, or on other threads), and it records
// what was asked of it.
//
// Set the content and the scripts before the library is used; the records may be read
// at any time from any thread.
#include "platform/photos/CollectionTree.h"
#include "platform/photos/PhotoLibrary.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace platform::photos {

class ScriptedLibrary : public PhotoLibrary {
public:
    using Node = CollectionNode;

    struct DataRequest {
        RequestId id = 0;
        Resource resource;
        bool networkAccessAllowed = false;
        std::function<void(double)> progress;  // may be empty
        std::function<void(Bytes)> data;
        std::function<void(std::optional<Error>)> completion;
    };

    struct ImageRequest {
        RequestId id = 0;
        Asset asset;
        double targetWidth = 0;
        double targetHeight = 0;
        int64_t contentMode = 0;
        ImageRequestOptions options;
        std::function<void(std::optional<Image>)> handler;
    };

    // Content.
    int64_t status = static_cast<int64_t>(AuthorizationStatus::authorized);
    std::vector<Asset> assets;
    std::map<std::string, std::vector<Resource>> resources;  // by asset identifier
    std::map<std::string, CloudMapping> cloud;               // identifiers left out go unmentioned
    std::vector<Node> collections;                           // the top level
    Traits libraryTraits{.cloud = true, .hidden = true};     // what traits() answers

    // Scripts. Each runs inside the request call, before it returns the identifier.
    // Without one: authorization answers `status`, a data request records itself and
    // waits for the test to drive it, an image request answers no image.
    std::function<void(std::function<void(int64_t)>)> onAuthorization;
    std::function<void(const DataRequest&)> onData;
    std::function<void(const ImageRequest&)> onImage;

    // Records.
    std::vector<std::pair<int64_t, int64_t>> rangesRead() const;  // of every fetch result
    std::vector<std::vector<std::string>> cloudBatches() const;
    std::vector<FetchOptions> fetchOptions() const;               // of every asset fetch
    int64_t albumFetches() const;                                 // fetches of an album's members
    std::vector<DataRequest> dataRequests() const;
    std::vector<RequestId> cancellations() const;       // of data requests
    std::vector<RequestId> imageCancellations() const;
    // Blocks until the library has received `count` data requests, at most `limit`.
    bool waitForDataRequests(size_t count, std::chrono::milliseconds limit) const;

    Traits traits() const override { return libraryTraits; }
    int64_t authorizationStatus(int64_t accessLevel) override;
    void requestAuthorization(int64_t accessLevel, std::function<void(int64_t)> handler) override;
    std::shared_ptr<const FetchResult> fetchAssets(const FetchOptions& options) override;
    std::shared_ptr<const FetchResult> fetchAssets(MediaType mediaType, const FetchOptions& options) override;
    std::shared_ptr<const FetchResult> fetchAssets(const std::vector<std::string>& localIdentifiers,
                                                   const FetchOptions& options) override;
    std::shared_ptr<const FetchResult> fetchAssets(const Collection& album, const FetchOptions& options) override;
    std::map<std::string, CloudMapping> cloudIdentifierMappings(const std::vector<std::string>& localIdentifiers) override;
    std::vector<Collection> fetchTopLevelUserCollections() override;
    std::vector<Collection> fetchCollections(const Collection& folder) override;
    std::vector<Resource> assetResources(const Asset& asset) override;
    RequestId requestData(const Resource& resource, const DataRequestOptions& options,
                          std::function<void(Bytes)> dataReceived,
                          std::function<void(std::optional<Error>)> completion) override;
    void cancelDataRequest(RequestId id) override;
    RequestId requestImage(const Asset& asset, double targetWidth, double targetHeight, int64_t contentMode,
                           const ImageRequestOptions& options,
                           std::function<void(std::optional<Image>)> resultHandler) override;
    void cancelImageRequest(RequestId id) override;

private:
    std::shared_ptr<const FetchResult> list(std::vector<Asset> assets, const FetchOptions& options);

    mutable std::mutex mutex_;
    mutable std::condition_variable requested_;
    // Guarded by mutex_:
    std::vector<std::pair<int64_t, int64_t>> ranges_;
    std::vector<std::vector<std::string>> cloudBatches_;
    std::vector<FetchOptions> fetchOptions_;
    int64_t albumFetches_ = 0;
    std::vector<DataRequest> dataRequests_;
    std::vector<RequestId> cancellations_;
    std::vector<RequestId> imageCancellations_;
    RequestId nextId_ = 1;
};

}  // namespace platform::photos
