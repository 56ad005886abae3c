#pragma once
// The photo library of a Linux user: a folder of photos and videos (the XDG Pictures
// folder by default) read as the library. Each photo or video file the walk takes
// (PicturesWalk) is one asset, identified by its path relative to the folder as stored,
// its size and its modification time (PicturesWalk::fileId); its creation
// date is what its metadata says it was taken (EXIF for images, the movie header for
// QuickTime and MP4 movies), else its modification time. Every folder that directly holds
// photos or videos is an album of the folder's name, and the folders above it are folders
// of the tree, so that the user's own folders are the library's albums.
//
// A photo's XMP sidecar ("IMG_1.JPG.xmp", else "IMG_1.xmp", beside it: the tags and edits
// digiKam, darktable and others keep there) is the photo's adjustment data, a resource of
// its own (type 7), and its modification time the photo's adjustment time: a sidecar
// written again is an edit, which the backup copies again; its earlier version, which
// nothing here keeps, stays on the drive (editsWrittenOver). A sidecar whose photo is
// absent belongs to no asset.
//
// Every full fetch reads the folder again; what was read from each file's metadata is kept
// in an index (PicturesIndex) so that only new and changed files are read, on several
// threads. When the folder gives the last walk's answers again (PicturesRecheck), what the
// last full fetch made of it stands; when only files it took were rewritten, the last
// fetch's findings are taken with those files read again, as a walk would find them. A count asks less of the folder: while every folder
// lists the same names, the same files are taken, whatever became of their bytes, so the
// last walk's number stands without a status of each file. The other calls answer from
// what the last full fetch found.
//
// Bytes are delivered in pieces on a worker thread per request, with the library folder's
// errors; nothing lies in the cloud.
#include "platform/photos/CollectionTree.h"
#include "platform/photos/FileMetadata.h"
#include "platform/photos/FolderFile.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/photos/PicturesRecheck.h"
#include "platform/photos/PicturesWalk.h"
#include "platform/photos/RequestWorkers.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <unordered_map>

namespace platform::photos {

class PicturesIndex;

class PicturesFolder : public PhotoLibrary {
public:
    struct Options {
        // Where the index is kept; none keeps no index.
        std::optional<std::filesystem::path> indexFile;
        // Opens the folder for listing, as open(2) does (a descriptor, or -1 with errno set);
        // tests stand in for a folder the user may not list.
        std::function<int(const char* path)> openFolder;
        int64_t pieceBytes = 65536;
    };

    PicturesFolder(std::filesystem::path folder, Options options);
    ~PicturesFolder() override;
    PicturesFolder(const PicturesFolder&) = delete;
    PicturesFolder& operator=(const PicturesFolder&) = delete;

    // An album's and a folder's identifier: the kind, then the folder's relative path.
    static std::string albumId(std::string_view path) { return "album:" + std::string(path); }
    static std::string folderId(std::string_view path) { return "folder:" + std::string(path); }

    Traits traits() const override { return Traits{.plainFolder = true}; }
    int64_t authorizationStatus(int64_t accessLevel) override;
    std::optional<std::string> unavailable() override;
    // A sidecar is rewritten in place by whatever edits the photo.
    bool editsWrittenOver() const override { return true; }
    void requestAuthorization(int64_t accessLevel, std::function<void(int64_t)> handler) override;
    // Throws std::runtime_error while the folder is unavailable: a folder that is not there
    // is no library, never an empty one, lest a run take every photo for deleted.
    std::shared_ptr<const FetchResult> fetchAssets(const FetchOptions& options) override;
    std::shared_ptr<const FetchResult> fetchAssets(MediaType mediaType, const FetchOptions& options) override;
    std::shared_ptr<const FetchResult> fetchAssets(const std::vector<std::string>& localIdentifiers,
                                                   const FetchOptions& options) override;
    std::shared_ptr<const FetchResult> fetchAssets(const Collection& album, const FetchOptions& options) override;
    int64_t countAssets(const FetchOptions& options) override;
    std::map<std::string, CloudMapping> cloudIdentifierMappings(const std::vector<std::string>& localIdentifiers) override;
    std::vector<Collection> fetchTopLevelUserCollections() override;
    std::vector<Collection> fetchCollections(const Collection& folder) override;
    std::vector<Resource> assetResources(const Asset& asset) override;
    RequestId requestData(const Resource& resource, const DataRequestOptions& options,
                          std::function<void(Bytes)> dataReceived,
                          std::function<void(std::optional<Error>)> completion) override;
    void cancelDataRequest(RequestId id) override;
    bool readsHere() const override { return true; }
    std::optional<Error> readHere(const Resource& resource, const std::function<void(Bytes)>& dataReceived,
                                  const std::atomic<bool>& cancelled) override;
    RequestId requestImage(const Asset& asset, double targetWidth, double targetHeight, int64_t contentMode,
                           const ImageRequestOptions& options,
                           std::function<void(std::optional<Image>)> resultHandler) override;
    void cancelImageRequest(RequestId id) override;

private:
    // Throws std::runtime_error with the system's text while unavailable().
    void throwIfUnavailable();
    // What one reading of the folder found; never changed after, shared by what uses it.
    struct Model {
        FolderFile::Descriptor folder;  // files are opened below it
        std::shared_ptr<const std::vector<Asset>> assets;
        std::vector<PicturesWalk::File> files;  // of each asset, by its position
        std::vector<FileMetadata> metadata;     // of each file, by its position
        std::vector<PicturesWalk::Folder> folders;
        std::vector<PicturesWalk::Sidecar> sidecars;
        std::vector<int32_t> sidecarOf;  // of each file, where its sidecar lies in `sidecars`; -1 for none
        AssetIndex index;
        std::vector<CollectionNode> tree;
        struct Placed {
            const CollectionNode* node = nullptr;
            std::vector<size_t> members;
        };
        std::unordered_map<std::string, Placed> placed;  // every collection by identifier
    };

    // Opens the folder; -1 with errno set when it cannot.
    int openFolder() const;
    // Reads the folder again and makes what it found the current model, unless the folder
    // gives the last walk's answers again as far as `look` asks.
    std::shared_ptr<const Model> refresh(PicturesRecheck::Look look);
    // The current model when `folder` is the folder it was read from and its walk was
    // witnessed; none otherwise. Called with refreshMutex_ held.
    std::shared_ptr<const Model> readFrom(const FolderFile::Descriptor& folder);
    // The model of `last` with the files of `changed` as they are now, read from `folder`
    // (taken when it goes through); none when a change is not of a file the walk took
    // rewritten in place (a walk follows it). Called with refreshMutex_ held.
    std::shared_ptr<Model> rewritten(const Model& last, const std::vector<PicturesRecheck::Changed>& changed,
                                     FolderFile::Descriptor& folder);
    // Every file's metadata, from the index where it still matches, else read.
    std::vector<FileMetadata> metadataOf(const Model& model);
    // The metadata of the files at `positions` of the model, from the index where it still
    // matches, else read; the index forgets `gone` (the files' identifiers before).
    void readAgain(Model& model, const std::vector<size_t>& positions, std::vector<std::string> gone);
    // The assets, their index and the collections, made from the files and their metadata.
    static void makeAssets(Model& model);
    // Makes `model` the current one.
    std::shared_ptr<const Model> publish(std::shared_ptr<const Model> model);
    std::shared_ptr<const Model> current();
    // The path of the file of the resource: the asset's own or its sidecar; none when the
    // model has no such resource.
    static const std::string* pathOf(const Model& model, const Resource& resource);
    // The bytes of the file at `path` (none: the resource is unknown) in pieces to `data`.
    static std::optional<Error> deliver(const Model& model, const std::string* path, int64_t pieceBytes,
                                        const std::function<void(Bytes)>& data, const std::atomic<bool>& cancelled);

    std::filesystem::path folder_;
    Options options_;

    std::mutex refreshMutex_;                // held while the folder is read
    std::unique_ptr<PicturesIndex> index_;   // guarded by refreshMutex_
    std::unique_ptr<PicturesRecheck> seen_;  // the current model's walk; guarded by refreshMutex_

    std::mutex mutex_;
    std::shared_ptr<const Model> model_;  // guarded by mutex_

    // Last, so that it is destroyed first: requests still running are cancelled and waited for.
    RequestWorkers workers_;
};

}  // namespace platform::photos
