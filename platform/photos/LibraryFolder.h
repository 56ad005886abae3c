#pragma once
// A photo library kept in a folder: library.json describes the assets, their resources,
// the folders and albums and the authorization; the resource files lie beside it.
// docs/library-folder.md describes the format.
//
// Bytes are delivered in pieces on a worker thread per request. A resource marked as
// being only in the cloud needs the network: without network access allowed it fails
// with the library's "network access required" error, and while the library's network
// is down with a network error that wraps "not connected to the internet"; when it
// downloads it reports progress.
#include "platform/photos/CollectionTree.h"
#include "platform/photos/FolderFile.h"
#include "platform/photos/LibraryModel.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/photos/RequestWorkers.h"
#include "platform/photos/ResourceTable.h"

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <unordered_map>

namespace platform::photos {

// library.json is missing, unreadable or not in the format.
struct LibraryFolderError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class LibraryFolder : public PhotoLibrary {
public:
    // Reads `folder`/library.json; throws LibraryFolderError when it cannot.
    explicit LibraryFolder(const std::filesystem::path& folder);
    // Cancels what is still being delivered and waits for the workers.
    ~LibraryFolder() override;
    LibraryFolder(const LibraryFolder&) = delete;
    LibraryFolder& operator=(const LibraryFolder&) = delete;

    // The largest piece size a library may ask for: bytes are delivered in pieces of at
    // most this many.
    static constexpr int64_t maxPieceBytes = LibraryModel::maxPieceBytes;

    // Brings the library's network up or down (the file gives the first state).
    void setNetwork(bool up);
    int64_t pieceBytes() const { return pieceBytes_; }

    // Hidden assets always may be; a cloud when an asset has a cloud identifier or a
    // resource is only in the cloud.
    Traits traits() const override;
    int64_t authorizationStatus(int64_t accessLevel) override;
    std::optional<std::string> unavailable() override;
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

    using Node = CollectionNode;

private:
    using Stored = ResourceTable::Entry;

    // Takes over the model read from the file.
    void adopt(LibraryModel&& model);
    const Stored* find(const Resource& resource) const;
    // Fills placed_ from `nodes` and what they hold.
    void place(const std::vector<Node>& nodes);
    void deliver(const Stored& stored, const DataRequestOptions& options, const std::function<void(Bytes)>& data,
                 const std::function<void(std::optional<Error>)>& completion, const std::atomic<bool>& cancelled);

    // Read from the file once; not changed after.
    std::filesystem::path folder_;
    FolderFile::Descriptor folderFd_;  // every file is opened below it
    std::shared_ptr<const std::vector<Asset>> assets_;  // shared with the fetches over all of them
    AssetIndex assetIndex_;   // of *assets_
    ResourceTable resources_;  // of each asset of *assets_, by its position
    std::vector<Node> collections_;
    // Every collection of the tree by identifier (the first in tree order of a repeated
    // one), and an album's members as positions in *assets_: an album fetch neither
    // searches the tree nor looks its members up again.
    struct Placed {
        const Node* node = nullptr;
        std::vector<size_t> members;
    };
    std::unordered_map<std::string_view, Placed> placed_;
    int64_t pieceBytes_ = 65536;

    std::atomic<int64_t> status_{3};
    std::atomic<bool> networkUp_{true};

    // Last, so that it is destroyed first: it cancels the requests still running and waits
    // for them while the rest is still there.
    RequestWorkers workers_;
};

}  // namespace platform::photos
