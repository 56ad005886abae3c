#pragma once
// The photo library as a platform service: the small set of operations the photo source
// needs, shaped like a desktop photo-library framework (authorization, fetches with
// options, fetch results read by index range, cloud-identifier mappings, the tree of
// folders and albums, an asset's resources, data and image requests with handlers and
// cancellation, errors with a domain, a code and an underlying error).
//
// Linux has no such framework. Three backends implement this interface: ScriptedLibrary
// for unit tests (in testing/), LibraryFolder, a library described by a library.json file, and
// PicturesFolder, a folder of the user's photos and videos read as the library.
//
// Handlers of data and image requests may be called on any thread, also before the
// request call has returned its identifier.
#include "LarkspurKit/Date.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::photos {

using larkspur::Date;

// Error domains and codes the photo source tells apart.
inline constexpr const char* photosErrorDomain = "PHPhotosErrorDomain";
inline constexpr const char* urlErrorDomain = "NSURLErrorDomain";
inline constexpr const char* cocoaErrorDomain = "NSCocoaErrorDomain";
inline constexpr int64_t userCancelledCode = 3072;         // either domain
inline constexpr int64_t networkAccessRequiredCode = 3164;  // photos domain
inline constexpr int64_t networkErrorCode = 3169;           // photos domain
inline constexpr int64_t notConnectedToInternetCode = -1009;  // URL domain
inline constexpr int64_t fileReadNoSuchFileCode = 260;      // cocoa domain
inline constexpr int64_t fileReadUnknownCode = 256;         // cocoa domain

// An error as the library reports it: a domain, a code, possibly the error it wraps, and
// what went wrong in words when the library knows more than its code says (empty when not).
struct Error {
    std::string domain;
    int64_t code = 0;
    std::shared_ptr<const Error> underlying;
    std::string description;

    static Error make(std::string domain, int64_t code, std::optional<Error> underlying = std::nullopt) {
        Error e{.domain = std::move(domain), .code = code};
        if (underlying) e.underlying = std::make_shared<const Error>(std::move(*underlying));
        return e;
    }
};

// The authorization status numbers at an access level.
enum class AuthorizationStatus : int64_t { notDetermined = 0, restricted = 1, denied = 2, authorized = 3, limited = 4 };
inline constexpr int64_t readWriteAccessLevel = 2;

enum class MediaType : int64_t { unknown = 0, image = 1, video = 2, audio = 3 };

struct Coordinate {
    double latitude = 0;
    double longitude = 0;
};

struct ExtendedMetadata {
    std::optional<std::string> caption;
    std::vector<std::string> keywords;
};

// One asset, as the library describes it.
struct Asset {
    std::string localIdentifier;
    std::optional<Date> creationDate;
    std::optional<Date> modificationDate;
    std::optional<Date> adjustmentTimestamp;
    bool hasAdjustments = false;
    bool isHidden = false;
    bool isFavorite = false;
    std::optional<Coordinate> location;
    std::optional<ExtendedMetadata> extendedMetadata;  // none when the asset has none
    int64_t rating = 0;
    MediaType mediaType = MediaType::image;
    uint64_t mediaSubtypes = 0;
    // Burst membership: the burst's identifier, and whether this photo represents it.
    std::optional<std::string> burstIdentifier;
    bool representsBurst = false;
};

struct FetchOptions {
    bool includeHiddenAssets = false;
    // Every photo of a burst, not only the one that represents it.
    bool includeAllBurstAssets = false;
    bool prefetchExtendedMetadata = false;
};

// The assets a fetch found, read by index.
class FetchResult {
public:
    virtual ~FetchResult() = default;
    virtual int64_t count() const = 0;
    // The assets at positions [begin, end), in the fetch's order.
    virtual std::vector<Asset> objects(int64_t begin, int64_t end) const = 0;
    std::optional<Asset> firstObject() const {
        if (count() == 0) return std::nullopt;
        auto first = objects(0, 1);
        return first.empty() ? std::nullopt : std::optional<Asset>(std::move(first.front()));
    }
};

// The answer for one local identifier: a cloud identifier or an error.
struct CloudMapping {
    std::optional<std::string> cloudIdentifier;
    std::optional<Error> error;
};

// A node of the user's collections tree: an album, a folder, or something else.
struct Collection {
    enum class Kind { album, folder, other };
    Kind kind = Kind::album;
    std::string localIdentifier;
    std::optional<std::string> localizedTitle;
};

// One file of an asset.
struct Resource {
    std::string assetLocalIdentifier;
    int64_t type = 0;
    std::optional<std::string> filename;
    std::optional<int64_t> dataSize;
};

using RequestId = int32_t;
using Bytes = std::span<const std::byte>;

struct DataRequestOptions {
    bool networkAccessAllowed = false;
    // Called with the download's progress (0 to 1) while bytes come over the network.
    std::function<void(double)> progressHandler;
};

struct ImageRequestOptions {
    int64_t deliveryMode = 0;  // 1: high quality
    int64_t resizeMode = 0;    // 1: fast
    bool networkAccessAllowed = false;
};

// An image the library delivers: encoded bytes (as stored, for instance JPEG), with the
// size the caller asked for; whoever shows it decodes and scales it.
//
// Never more than `largestImageBytes` of them: a picture stored larger (a panorama, a
// TIFF of gigabytes) is not read for showing, and its request answers no image, so that
// a thumbnail cannot take the memory of the application showing it.
inline constexpr int64_t largestImageBytes = int64_t{32} << 20;

struct Image {
    std::vector<std::byte> encoded;
    double targetWidth = 0;
    double targetHeight = 0;
};

// What a library can hold, so that an application offers only the options that apply.
struct Traits {
    bool plainFolder = false;  // plain files in folders: no edits, no Live Photos, nothing hidden
    // Photos kept in a cloud. A library without one has no cloud identifier for any asset:
    // its cloudIdentifierMappings answers only errors, and a reader may leave it unasked.
    bool cloud = false;
    bool hidden = false;       // photos the library hides
};

class PhotoLibrary {
public:
    virtual ~PhotoLibrary() = default;

    // A desktop photo library keeps photos in a cloud and hides some.
    virtual Traits traits() const { return Traits{.cloud = true, .hidden = true}; }

    virtual int64_t authorizationStatus(int64_t accessLevel) = 0;
    // The library's folder, when the library cannot be read now because that folder is not
    // there or cannot be listed (a disk not mounted, a folder moved away); none when it can,
    // and for a library without a folder. A folder the user may not read is a matter of
    // authorization instead.
    virtual std::optional<std::string> unavailable() { return std::nullopt; }
    // Whether the library writes an asset's adjustment data over in place and keeps no
    // earlier version of it (a folder whose XMP sidecars the programs that edit the photos
    // rewrite); false for a library that keeps the history of its edits itself.
    virtual bool editsWrittenOver() const { return false; }
    // Asks the user; `handler` receives the resulting status number, on any thread.
    virtual void requestAuthorization(int64_t accessLevel, std::function<void(int64_t)> handler) = 0;

    virtual std::shared_ptr<const FetchResult> fetchAssets(const FetchOptions& options) = 0;
    virtual std::shared_ptr<const FetchResult> fetchAssets(MediaType mediaType, const FetchOptions& options) = 0;
    virtual std::shared_ptr<const FetchResult> fetchAssets(const std::vector<std::string>& localIdentifiers,
                                                           const FetchOptions& options) = 0;
    virtual std::shared_ptr<const FetchResult> fetchAssets(const Collection& album, const FetchOptions& options) = 0;
    // How many assets fetchAssets(options) would find now. A library that can tell the
    // number without reading each asset again answers faster than a fetch.
    virtual int64_t countAssets(const FetchOptions& options) { return fetchAssets(options)->count(); }

    virtual std::map<std::string, CloudMapping> cloudIdentifierMappings(
        const std::vector<std::string>& localIdentifiers) = 0;

    virtual std::vector<Collection> fetchTopLevelUserCollections() = 0;
    virtual std::vector<Collection> fetchCollections(const Collection& folder) = 0;

    virtual std::vector<Resource> assetResources(const Asset& asset) = 0;

    // Starts delivering the resource's bytes: `dataReceived` with each piece in order,
    // then `completion` once, with an error or none.
    virtual RequestId requestData(const Resource& resource, const DataRequestOptions& options,
                                  std::function<void(Bytes)> dataReceived,
                                  std::function<void(std::optional<Error>)> completion) = 0;
    virtual void cancelDataRequest(RequestId id) = 0;
    // Whether the library can also deliver a resource's bytes on the caller's own thread
    // (`readHere`): one whose resources are plain local files, with no download and no
    // progress to report. A reader that waits for each delivery anyway then spares the
    // hand-over of every read to a worker and back.
    virtual bool readsHere() const { return false; }
    // Delivers the resource's bytes to `dataReceived` in order on the calling thread, as
    // requestData does, and returns what its completion would get; stops with the cancelled
    // error once `cancelled` is set. Only where readsHere(): throws std::logic_error otherwise.
    virtual std::optional<Error> readHere(const Resource& resource, const std::function<void(Bytes)>& dataReceived,
                                          const std::atomic<bool>& cancelled) {
        (void)resource, (void)dataReceived, (void)cancelled;
        throw std::logic_error("this library delivers bytes only through requests");
    }

    // Content mode 1: aspect fill.
    virtual RequestId requestImage(const Asset& asset, double targetWidth, double targetHeight,
                                   int64_t contentMode, const ImageRequestOptions& options,
                                   std::function<void(std::optional<Image>)> resultHandler) = 0;
    // Stops an image request that is still reading; its handler may still be called, with
    // no image. Nothing for a request that has ended or is unknown.
    virtual void cancelImageRequest(RequestId id) = 0;
};

}  // namespace platform::photos
