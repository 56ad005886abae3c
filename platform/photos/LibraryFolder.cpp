/*
 * Answers the photo library's calls from a model read once out of library.json, and from resource
 * files opened below one folder descriptor. The constructor reads and decodes the model, adopt
 * moves it into the members and place indexes the collection tree; the fetches after that are
 * lookups by identifier or position in the asset list. Data and image requests pick their stored
 * resource on the calling thread and read its bytes on a worker. Of the library's state just the
 * authorization status and the network flag change later, and both are atomic because callers and
 * workers may touch them at once.
 */
#include "platform/photos/LibraryFolder.h"

#include "LarkspurKit/JsonRules.h"
#include "platform/photos/AssetList.h"
#include "platform/photos/FileDelivery.h"
#include "platform/photos/LibraryJson.h"
#include "platform/photos/LibraryModel.h"

#include <algorithm>
#include <iterator>

namespace platform::photos {

namespace {

// Shared by the check before a delivery and the watch during one, so that being offline at the
// start and going offline midway end in the same error.
Error offlineError() {
    return Error::make(photosErrorDomain, networkErrorCode, Error::make(urlErrorDomain, notConnectedToInternetCode));
}

}  // namespace

LibraryFolder::LibraryFolder(const std::filesystem::path& folder) : folder_(folder) {
    const std::filesystem::path file = folder / "library.json";
    const auto cannotRead = [&](const std::string& why) {
        return LibraryFolderError("cannot read " + file.string() + ": " + why);
    };
    // Resources are opened below this descriptor later, wherever the folder's path then leads.
    auto root = FolderFile::openFolder(folder.string());
    if (!root) throw cannotRead(root.error().text());
    // Opened below the descriptor just taken, not by path again, so that the description and the
    // resources come from one folder even when the path is redirected in between.
    auto json = FolderFile::open(root->get(), "library.json");
    if (!json) throw cannotRead(json.error().text());
    folderFd_ = std::move(*root);
    // Optional so that it can be built inside the try block, outlive it for the decoding and be
    // freed early.
    std::optional<LibraryJson::Text> text;
    try {
        text.emplace(*json);
    } catch (const std::runtime_error& e) {
        throw cannotRead(e.what());
    }
    LibraryModel model;
    try {
        model = readLibraryModel(text->view(), text->capacity());
    } catch (const larkspur::DecodingError& e) {
        throw LibraryFolderError(file.string() + ": " + e.what());
    }
    // Frees the file's text before the tree is indexed; the model must therefore hold nothing that
    // points into it.
    text.reset();
    adopt(std::move(model));
}

// The order matters: place looks members up through assets_ and assetIndex_, and keeps pointers
// into collections_, so all three must be in their final place before it runs.
void LibraryFolder::adopt(LibraryModel&& model) {
    // A file that states no authorization leaves the member's initial 3.
    if (model.authorization) status_ = *model.authorization;
    networkUp_ = model.networkUp;
    pieceBytes_ = model.pieceBytes;
    assets_ = std::make_shared<const std::vector<Asset>>(std::move(model.assets));
    assetIndex_ = std::move(model.assetIndex);
    resources_ = std::move(model.resources);
    collections_ = std::move(model.collections);
    place(collections_);
}

// Goes depth first, a node before its children. The map's keys are views of the nodes' own
// identifiers and its entries point at the nodes, so the tree must not be changed afterwards.
void LibraryFolder::place(const std::vector<Node>& nodes) {
    for (const Node& node : nodes) {
        // A repeated identifier leaves the first entry untouched, but the later node's children
        // are still placed by the recursive call.
        auto [at, added] = placed_.try_emplace(node.collection.localIdentifier);
        if (added) {
            at->second.node = &node;
            at->second.members.reserve(node.members.size());
            // Every member was found when the file was read.
            for (const std::string& member : node.members)
                at->second.members.push_back(*assetIndex_.find(*assets_, member));
        }
        place(node.children);
    }
}

LibraryFolder::~LibraryFolder() = default;

// Reaches downloads already under way too: their interruption watch reads this flag. Resources
// that are not in the cloud go on regardless.
void LibraryFolder::setNetwork(bool up) { networkUp_ = up; }

Traits LibraryFolder::traits() const { return Traits{.cloud = resources_.anyCloud(), .hidden = true}; }

// The access level is ignored; one status answers for every level.
int64_t LibraryFolder::authorizationStatus(int64_t) { return status_; }

// Tries the path afresh instead of asking folderFd_, which would stay open after the folder was
// moved or removed. The path is returned as the name of what is missing.
std::optional<std::string> LibraryFolder::unavailable() {
    if (FolderFile::openFolder(folder_.string())) return std::nullopt;
    return folder_.string();
}

// The handler is called before this returns, on the caller's thread.
void LibraryFolder::requestAuthorization(int64_t, std::function<void(int64_t)> handler) {
    // The user, asked for the first time, allows.
    int64_t notDetermined = static_cast<int64_t>(AuthorizationStatus::notDetermined);
    // Changes the status only from notDetermined, so a decision already made stays; the handler is
    // then given whatever the status is now.
    status_.compare_exchange_strong(notDetermined, static_cast<int64_t>(AuthorizationStatus::authorized));
    handler(status_);
}

std::shared_ptr<const FetchResult> LibraryFolder::fetchAssets(const FetchOptions& options) {
    return AssetList::filtered(assets_, options);
}

// Copies the assets of the wanted type, in the library's order, and applies the options to that
// copy, where the other fetches start from the shared list.
std::shared_ptr<const FetchResult> LibraryFolder::fetchAssets(MediaType mediaType, const FetchOptions& options) {
    std::vector<Asset> found;
    std::copy_if(assets_->begin(), assets_->end(), std::back_inserter(found),
                 [&](const Asset& asset) { return asset.mediaType == mediaType; });
    return std::make_shared<AssetList>(AssetList::filtered(found, options));
}

std::shared_ptr<const FetchResult> LibraryFolder::fetchAssets(const std::vector<std::string>& localIdentifiers,
                                                              const FetchOptions& options) {
    // In the library's order, each asset once, however often it is named.
    std::vector<size_t> positions;
    positions.reserve(localIdentifiers.size());
    // An identifier that is unknown, or whose asset the options exclude, is left out without an
    // error.
    for (const std::string& id : localIdentifiers)
        if (auto position = assetIndex_.find(*assets_, id); position && fetchIncludes(options, (*assets_)[*position]))
            positions.push_back(*position);
    // Sorting must come first, since unique drops only equal neighbours: positions 7, 2, 7 become
    // 2, 7, 7 and then 2, 7.
    std::ranges::sort(positions);
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return std::make_shared<AssetList>(assets_, std::move(positions));
}

// Keeps the order of the album's member list, unsorted. An album that is not in the tree gives an
// empty result.
std::shared_ptr<const FetchResult> LibraryFolder::fetchAssets(const Collection& album, const FetchOptions& options) {
    std::vector<size_t> positions;
    if (auto at = placed_.find(album.localIdentifier); at != placed_.end()) {
        positions.reserve(at->second.members.size());
        for (const size_t position : at->second.members)
            if (fetchIncludes(options, (*assets_)[position])) positions.push_back(position);
    }
    return std::make_shared<AssetList>(assets_, std::move(positions));
}

// An identifier that is no asset of the library is absent from the map, while an asset without a
// cloud identifier is present with an error.
std::map<std::string, CloudMapping> LibraryFolder::cloudIdentifierMappings(
    const std::vector<std::string>& localIdentifiers) {
    struct Found {
        // A view of the caller's string, which outlives this call; it is copied only when it
        // becomes a key of the map.
        std::string_view id;
        size_t position = 0;
    };
    std::vector<Found> found;
    found.reserve(localIdentifiers.size());
    // Callers mostly ask in the library's order: the asset after the one found last is
    // tried before the index (identifiers are unique, so an equal one is the asset).
    size_t next = 0;
    // Asked for the assets at positions 4, 5 and 6, the first goes through the index and sets
    // `next` to 5; the other two are then matched by one comparison each.
    for (const std::string& id : localIdentifiers) {
        std::optional<size_t> position;
        if (next < assets_->size() && (*assets_)[next].localIdentifier == id)
            position = next;
        else
            position = assetIndex_.find(*assets_, id);
        if (!position) continue;  // not an asset of this library
        next = *position + 1;
        found.push_back({id, *position});
    }
    // Sorted first, the answers join the map at its end without searching it.
    std::ranges::sort(found, {}, &Found::id);
    std::map<std::string, CloudMapping> out;
    for (const Found& one : found) {
        // After the sort equal identifiers are neighbours, so comparing with the map's last key
        // finds every repeat.
        if (!out.empty() && out.rbegin()->first == one.id) continue;  // asked for twice
        CloudMapping& mapping = out.emplace_hint(out.end(), std::string(one.id), CloudMapping{})->second;
        if (auto cloudIdentifier = resources_.cloudIdentifier(one.position))
            mapping.cloudIdentifier = std::string(*cloudIdentifier);
        else
            mapping.error = Error::make(photosErrorDomain, 3201);
    }
    return out;
}

std::vector<Collection> LibraryFolder::fetchTopLevelUserCollections() {
    return collectionsOf(collections_);
}

std::vector<Collection> LibraryFolder::fetchCollections(const Collection& folder) {
    auto at = placed_.find(folder.localIdentifier);
    return at == placed_.end() ? std::vector<Collection>{} : collectionsOf(at->second.node->children);
}

std::vector<Resource> LibraryFolder::assetResources(const Asset& asset) {
    std::vector<Resource> out;
    if (auto position = assetIndex_.find(*assets_, asset.localIdentifier)) {
        const std::string& id = (*assets_)[*position].localIdentifier;
        for (const Stored& stored : resources_.of(*position)) out.push_back(resources_.resource(stored, id));
    }
    return out;
}

// Recognizes a resource by its asset, type and filename; of several that agree in all three the
// first is taken. The pointer leads into resources_ and stays good for a worker, as the table is
// not changed after construction.
const LibraryFolder::Stored* LibraryFolder::find(const Resource& resource) const {
    const auto position = assetIndex_.find(*assets_, resource.assetLocalIdentifier);
    if (!position) return nullptr;
    for (const Stored& stored : resources_.of(*position))
        if (stored.type == resource.type && resources_.filename(stored) == resource.filename) return &stored;
    return nullptr;
}

void LibraryFolder::cancelDataRequest(RequestId id) { workers_.cancel(id); }

void LibraryFolder::deliver(const Stored& stored, const DataRequestOptions& options,
                            const std::function<void(Bytes)>& data,
                            const std::function<void(std::optional<Error>)>& completion,
                            const std::atomic<bool>& cancelled) {
    // The checks run from permission to network to the resource's own failure, and the first that
    // applies is reported: a cloud resource with a failure of its own still reports the missing
    // network access when that was not allowed.
    if (stored.cloud && !options.networkAccessAllowed)
        return completion(Error::make(photosErrorDomain, networkAccessRequiredCode));
    if (stored.cloud && !networkUp_) return completion(offlineError());
    if (const Error* failure = resources_.failure(stored)) return completion(*failure);

    const bool download = stored.cloud && options.progressHandler;
    // Reported before any byte is read, so a download's progress starts at zero.
    if (download) options.progressHandler(0.0);
    FileDelivery::Watch watch;
    // Without this condition a local file's delivery would be broken off when the network goes
    // down.
    if (stored.cloud)
        watch.interruption = [this]() -> std::optional<Error> {
            if (!networkUp_) return offlineError();
            return std::nullopt;
        };
    if (download)
        watch.progress = [&options](int64_t done, int64_t total) {
            // An empty file counts as complete, which avoids dividing by zero; 65536 of 262144
            // bytes gives 0.25.
            options.progressHandler(total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0);
        };
    completion(FileDelivery::deliver(folderFd_.get(), resources_.text(stored.file), pieceBytes_, data, cancelled,
                                     watch));
}

RequestId LibraryFolder::requestData(const Resource& resource, const DataRequestOptions& options,
                                     std::function<void(Bytes)> dataReceived,
                                     std::function<void(std::optional<Error>)> completion) {
    // Looked up before the worker starts; a resource not found is still reported from the worker,
    // so completion arrives the same way in both cases. The options are copied into the task
    // because the caller's may be gone by then.
    const Stored* stored = find(resource);
    return workers_.start([this, stored, options, data = std::move(dataReceived),
                  completion = std::move(completion)](const std::atomic<bool>& cancelled) {
        if (!stored) return completion(Error::make(photosErrorDomain, 3303));
        deliver(*stored, options, data, completion, cancelled);
    });
}

// The picture is handed over still encoded, with the target size passed along and not applied; the
// content mode is ignored. Without a usable picture the handler gets none.
RequestId LibraryFolder::requestImage(const Asset& asset, double targetWidth, double targetHeight, int64_t,
                                      const ImageRequestOptions& options,
                                      std::function<void(std::optional<Image>)> resultHandler) {
    // The photo the library shows: the edited one when there is one, else the original;
    // a picture that would need a download is not fetched without network access.
    const Stored* chosen = nullptr;
    const auto position = assetIndex_.find(*assets_, asset.localIdentifier);
    if (position && asset.mediaType == MediaType::image) {
        // An edited asset tries type 5 and then 1; an unedited one tries 1 twice, the second pass
        // finding nothing new.
        for (int64_t type : {asset.hasAdjustments ? int64_t{5} : int64_t{1}, int64_t{1}}) {
            for (const Stored& stored : resources_.of(*position))
                if (stored.type == type && !resources_.failure(stored) && (!stored.cloud || options.networkAccessAllowed)) {
                    chosen = &stored;
                    break;
                }
            // The break above leaves just the inner loop; without this one the original would
            // replace an edited picture already chosen.
            if (chosen) break;
        }
    }
    return workers_.start([this, chosen, targetWidth, targetHeight,
                           handler = std::move(resultHandler)](const std::atomic<bool>& cancelled) {
        if (!chosen) return handler(std::nullopt);
        auto bytes = FileDelivery::readUpTo(folderFd_.get(), resources_.text(chosen->file), largestImageBytes, cancelled);
        if (!bytes) return handler(std::nullopt);
        handler(Image{.encoded = std::move(*bytes), .targetWidth = targetWidth, .targetHeight = targetHeight});
    });
}

void LibraryFolder::cancelImageRequest(RequestId id) { workers_.cancel(id); }

}  // namespace platform::photos
