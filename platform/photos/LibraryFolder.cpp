#include "platform/photos/LibraryFolder.h"

#include "LarkspurKit/Json.h"
#include "platform/photos/AssetList.h"

#include <algorithm>
#include <array>
#include <exception>
#include <fstream>
#include <functional>
#include <optional>
#include <set>

namespace platform::photos {

namespace json = larkspur::json;
// The file is only read: members are found by name in O(log k).
using Json = larkspur::ReadJson;

namespace {

constexpr std::array<std::string_view, 5> statusNames = {"notDetermined", "restricted", "denied", "authorized",
                                                         "limited"};
constexpr std::array<std::string_view, 4> mediaTypeNames = {"unknown", "image", "video", "audio"};

template <size_t N>
int64_t named(const std::array<std::string_view, N>& names, const std::string& name, std::string_view what) {
    auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) throw larkspur::DecodingError(std::string(what) + ": unknown value \"" + name + "\"");
    return it - names.begin();
}

// The elements of an array member; none when the member is missing or null.
const Json& arrayMember(const Json& object, std::string_view key, bool required) {
    static const Json empty = Json::array();
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        if (required) throw larkspur::DecodingError("keyNotFound: \"" + std::string(key) + "\"");
        return empty;
    }
    try {
        return json::requireArray(*it);
    } catch (const larkspur::DecodingError& e) {
        throw larkspur::DecodingError(std::string(key) + ": " + e.what());
    }
}

bool flag(const Json& object, std::string_view key) { return json::optional<bool>(object, key).value_or(false); }

Error readError(const Json& object) {
    Error error{.domain = json::required<std::string>(object, "domain"), .code = json::required<int64_t>(object, "code")};
    if (auto inner = object.find("underlying"); inner != object.end() && !inner->is_null())
        error.underlying = std::make_shared<const Error>(readError(json::requireObject(*inner)));
    return error;
}

// A resource file's place: relative, inside the folder, without "." or ".." steps.
std::string checkedFile(std::string relative) {
    if (relative.empty() || relative.front() == '/' || relative.find('\0') != std::string::npos)
        throw larkspur::DecodingError("file: not a relative path: \"" + relative + "\"");
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        const std::string_view part = std::string_view(relative).substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            throw larkspur::DecodingError("file: not a path inside the library: \"" + relative + "\"");
        start = end + 1;
    }
    // Every step is a plain name: appended to the folder at once, the path is the one
    // appended step by step.
    return relative;
}

// Reads one element of the library's asset list into `assets`, `resources` and `cloudIds`;
// `ids` holds the identifiers read so far, each with its asset's place in `assets`.
using AssetIds = AssetIndex;
using StoredResources = std::unordered_map<std::string, std::vector<LibraryFolder::Stored>>;

void readAsset(const Json& item, AssetIds& ids, std::vector<Asset>& assets, StoredResources& resources,
               std::unordered_map<std::string, std::string>& cloudIds) {
    using Stored = LibraryFolder::Stored;
    const Json& a = json::requireObject(item);
    Asset asset{.localIdentifier = json::required<std::string>(a, "id")};
    if (!ids.try_emplace(asset.localIdentifier, assets.size()).second)
        throw larkspur::DecodingError("assets: identifier used twice: \"" + asset.localIdentifier + "\"");
    try {
        asset.creationDate = json::optional<larkspur::Date>(a, "created");
        asset.modificationDate = json::optional<larkspur::Date>(a, "modified");
        asset.adjustmentTimestamp = json::optional<larkspur::Date>(a, "adjusted");
        asset.hasAdjustments = flag(a, "edited");
        asset.isHidden = flag(a, "hidden");
        asset.isFavorite = flag(a, "favorite");
        if (auto location = a.find("location"); location != a.end() && !location->is_null())
            asset.location = Coordinate{json::required<double>(json::requireObject(*location), "latitude"),
                                        json::required<double>(*location, "longitude")};
        if (auto metadata = a.find("metadata"); metadata != a.end() && !metadata->is_null()) {
            json::requireObject(*metadata);
            asset.extendedMetadata = ExtendedMetadata{
                .caption = json::optional<std::string>(*metadata, "caption"),
                .keywords = json::optional<std::vector<std::string>>(*metadata, "keywords").value_or(
                    std::vector<std::string>{})};
        }
        asset.rating = json::optional<int64_t>(a, "rating").value_or(0);
        if (auto type = json::optional<std::string>(a, "mediaType"))
            asset.mediaType = static_cast<MediaType>(named(mediaTypeNames, *type, "mediaType"));
        asset.mediaSubtypes = json::optional<uint64_t>(a, "subtypes").value_or(0);
        if (auto burst = a.find("burst"); burst != a.end() && !burst->is_null()) {
            asset.burstIdentifier = json::required<std::string>(json::requireObject(*burst), "id");
            asset.representsBurst = flag(*burst, "representative");
        }
        if (auto cloudId = json::optional<std::string>(a, "cloudId"))
            cloudIds[asset.localIdentifier] = std::move(*cloudId);

        std::vector<Stored>& stored = resources[asset.localIdentifier];
        const Json& list = arrayMember(a, "resources", true);
        stored.reserve(list.size());
        for (const Json& r : list) {
            json::requireObject(r);
            Stored s{.resource = {.assetLocalIdentifier = asset.localIdentifier,
                                  .type = json::required<int64_t>(r, "type"),
                                  .filename = json::optional<std::string>(r, "filename"),
                                  .dataSize = json::optional<int64_t>(r, "size")},
                     .file = checkedFile(json::required<std::string>(r, "file")),
                     .cloud = flag(r, "cloud")};
            if (auto failure = r.find("failure"); failure != r.end() && !failure->is_null())
                s.failure = readError(json::requireObject(*failure));
            stored.push_back(std::move(s));
        }
    } catch (const larkspur::DecodingError& e) {
        throw larkspur::DecodingError("asset \"" + asset.localIdentifier + "\": " + e.what());
    }
    assets.push_back(std::move(asset));
}

// The parser's events, building the document as parsing it whole would, except for the
// elements of the top-level "assets" array: each is built on its own, handed to `take` and
// dropped, so that a large library is never held whole as a document (the array is left
// empty). `restart` is called as such an array starts: of a member named twice, the last
// one counts, as in the document.
class AssetStream {
public:
    using Dom = nlohmann::detail::json_sax_dom_parser<Json>;
    using Take = std::function<void(const Json&)>;

    AssetStream(Json& root, const Take& take, const std::function<void()>& restart)
        : root_(root), take_(take), restart_(restart) {}

    bool null() {
        return scalar([](Dom& dom) { return dom.null(); });
    }
    bool boolean(bool value) {
        return scalar([&](Dom& dom) { return dom.boolean(value); });
    }
    bool number_integer(Json::number_integer_t value) {
        return scalar([&](Dom& dom) { return dom.number_integer(value); });
    }
    bool number_unsigned(Json::number_unsigned_t value) {
        return scalar([&](Dom& dom) { return dom.number_unsigned(value); });
    }
    bool number_float(Json::number_float_t value, const Json::string_t& text) {
        return scalar([&](Dom& dom) { return dom.number_float(value, text); });
    }
    bool string(Json::string_t& value) {
        return scalar([&](Dom& dom) { return dom.string(value); });
    }
    bool binary(Json::binary_t& value) {
        return scalar([&](Dom& dom) { return dom.binary(value); });
    }
    bool start_object(std::size_t size) {
        return open([&](Dom& dom) { return dom.start_object(size); }, false);
    }
    bool start_array(std::size_t size) {
        return open([&](Dom& dom) { return dom.start_array(size); }, true);
    }
    bool key(Json::string_t& name) {
        if (elementDepth_ > 0) return element_->key(name);
        if (depth_ == 1) key_ = name;
        return root_.key(name);
    }
    bool end_object() {
        return close([](Dom& dom) { return dom.end_object(); });
    }
    bool end_array() {
        return close([](Dom& dom) { return dom.end_array(); });
    }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& error) {
        return root_.parse_error(position, token, error);
    }

private:
    template <class Event>
    bool scalar(const Event& event) {
        if (!streaming_) return event(root_);
        if (elementDepth_ > 0) return event(*element_);
        Json item;
        Dom dom(item);
        const bool went = event(dom);
        take_(item);
        return went;
    }
    template <class Event>
    bool open(const Event& event, bool array) {
        if (streaming_) {
            if (elementDepth_++ == 0) {
                item_ = Json();
                element_.emplace(item_);
            }
            return event(*element_);
        }
        const bool went = event(root_);
        if (++depth_ == 1) topObject_ = !array;
        if (depth_ == 2 && array && topObject_ && key_ == "assets") {
            streaming_ = true;
            restart_();
        }
        return went;
    }
    template <class Event>
    bool close(const Event& event) {
        if (elementDepth_ > 0) {
            const bool went = event(*element_);
            if (--elementDepth_ == 0) {
                element_.reset();
                take_(item_);
                item_ = Json();
            }
            return went;
        }
        if (streaming_ && depth_ == 2) streaming_ = false;
        --depth_;
        return event(root_);
    }

    Dom root_;
    const Take& take_;
    const std::function<void()>& restart_;
    int depth_ = 0;  // the containers open in the document itself
    bool topObject_ = false;
    std::string key_;  // the last member name of the top-level object
    bool streaming_ = false;
    int elementDepth_ = 0;  // the containers open in the element being read
    Json item_;
    std::optional<Dom> element_;
};

// Parses the library text as json::parse does (the same failures), handing the elements
// of its asset list to `take` one by one instead of keeping them.
Json parseStreamingAssets(std::string_view text, const AssetStream::Take& take, const std::function<void()>& restart) {
    Json root;
    try {
        AssetStream events(root, take, restart);
        Json::sax_parse(text.begin(), text.end(), &events);
    } catch (const Json::exception& e) {
        throw larkspur::DecodingError(std::string("dataCorrupted: ") + e.what());
    }
    return root;
}

Error offlineError() {
    return Error::make(photosErrorDomain, networkErrorCode, Error::make(urlErrorDomain, notConnectedToInternetCode));
}

}  // namespace

LibraryFolder::LibraryFolder(const std::filesystem::path& folder) : folder_(folder) {
    const std::filesystem::path file = folder / "library.json";
    std::ifstream in(file, std::ios::binary);
    if (!in) throw LibraryFolderError("cannot read " + file.string());
    std::string text;
    {
        std::error_code ec;
        const auto size = std::filesystem::file_size(file, ec);
        if (!ec) text.reserve(static_cast<size_t>(size));
        std::vector<char> buffer(1 << 20);
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
            text.append(buffer.data(), static_cast<size_t>(in.gcount()));
    }
    try {
        // The assets are read one by one as the text is parsed; what they say is checked
        // once the whole text parsed and after the members read before them, so that the
        // first failure is the one reading the whole document first would meet.
        AssetIds ids;
        std::vector<Asset> assets;
        StoredResources resources;
        std::unordered_map<std::string, std::string> cloudIds;
        std::exception_ptr assetFailure;
        const auto restart = [&] {
            ids.clear();
            assets.clear();
            resources.clear();
            cloudIds.clear();
            assetFailure = nullptr;
        };
        const auto take = [&](const Json& item) {
            if (assetFailure) return;
            try {
                readAsset(item, ids, assets, resources, cloudIds);
            } catch (...) {
                assetFailure = std::current_exception();
            }
        };
        const Json root = json::requireObject(parseStreamingAssets(text, take, restart));
        if (auto status = json::optional<std::string>(root, "authorization"))
            status_ = named(statusNames, *status, "authorization");
        networkUp_ = json::optional<bool>(root, "network").value_or(true);
        pieceBytes_ = json::optional<int64_t>(root, "pieceBytes").value_or(65536);
        if (pieceBytes_ < 1) throw larkspur::DecodingError("pieceBytes: must be at least 1");

        // Missing, null or not an array: the array read above, if any, was replaced.
        arrayMember(root, "assets", true);
        if (assetFailure) std::rethrow_exception(assetFailure);
        assets_ = std::make_shared<const std::vector<Asset>>(std::move(assets));
        resources_ = std::move(resources);
        cloudIds_ = std::move(cloudIds);
        assetIndex_ = std::move(ids);

        std::function<Node(const Json&)> readNode = [&](const Json& item) {
            const Json& c = json::requireObject(item);
            Node node{.collection = {.localIdentifier = json::required<std::string>(c, "id"),
                                     .localizedTitle = json::optional<std::string>(c, "title")}};
            const std::string kind = json::required<std::string>(c, "kind");
            if (kind == "album") {
                node.collection.kind = Collection::Kind::album;
                node.members = json::optional<std::vector<std::string>>(c, "members").value_or(std::vector<std::string>{});
                for (const std::string& member : node.members)
                    if (!assetIndex_.contains(member))
                        throw larkspur::DecodingError("album \"" + node.collection.localIdentifier +
                                                      "\": no asset \"" + member + "\"");
            } else if (kind == "folder") {
                node.collection.kind = Collection::Kind::folder;
                for (const Json& child : arrayMember(c, "children", false))
                    node.children.push_back(readNode(child));
            } else {
                throw larkspur::DecodingError("kind: unknown value \"" + kind + "\"");
            }
            return node;
        };
        for (const Json& item : arrayMember(root, "collections", false))
            collections_.push_back(readNode(item));
    } catch (const larkspur::DecodingError& e) {
        throw LibraryFolderError(file.string() + ": " + e.what());
    }
}

LibraryFolder::~LibraryFolder() {
    std::map<RequestId, std::shared_ptr<Work>> left;
    {
        std::scoped_lock lock(mutex_);
        left.swap(work_);
    }
    for (auto& [id, work] : left) work->cancelled = true;
    left.clear();  // joins
}

void LibraryFolder::setNetwork(bool up) { networkUp_ = up; }

int64_t LibraryFolder::authorizationStatus(int64_t) { return status_; }

void LibraryFolder::requestAuthorization(int64_t, std::function<void(int64_t)> handler) {
    // The user, asked for the first time, allows.
    int64_t notDetermined = static_cast<int64_t>(AuthorizationStatus::notDetermined);
    status_.compare_exchange_strong(notDetermined, static_cast<int64_t>(AuthorizationStatus::authorized));
    handler(status_);
}

std::shared_ptr<const FetchResult> LibraryFolder::fetchAssets(const FetchOptions& options) {
    return AssetList::filtered(assets_, options);
}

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
    for (const std::string& id : localIdentifiers)
        if (auto it = assetIndex_.find(id); it != assetIndex_.end() && fetchIncludes(options, (*assets_)[it->second]))
            positions.push_back(it->second);
    std::ranges::sort(positions);
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return std::make_shared<AssetList>(assets_, std::move(positions));
}

std::shared_ptr<const FetchResult> LibraryFolder::fetchAssets(const Collection& album, const FetchOptions& options) {
    return std::make_shared<AssetList>(AssetList::filtered(membersOf(collections_, album.localIdentifier, *assets_, assetIndex_), options));
}

std::map<std::string, CloudMapping> LibraryFolder::cloudIdentifierMappings(
    const std::vector<std::string>& localIdentifiers) {
    std::map<std::string, CloudMapping> out;
    for (const std::string& id : localIdentifiers) {
        if (!resources_.contains(id)) continue;  // not an asset of this library
        if (auto it = cloudIds_.find(id); it != cloudIds_.end())
            out[id] = {.cloudIdentifier = it->second};
        else
            out[id] = {.error = Error::make(photosErrorDomain, 3201)};
    }
    return out;
}

std::vector<Collection> LibraryFolder::fetchTopLevelUserCollections() {
    return collectionsOf(collections_);
}

std::vector<Collection> LibraryFolder::fetchCollections(const Collection& folder) {
    return childrenOf(collections_, folder.localIdentifier);
}

std::vector<Resource> LibraryFolder::assetResources(const Asset& asset) {
    std::vector<Resource> out;
    if (auto it = resources_.find(asset.localIdentifier); it != resources_.end())
        for (const Stored& stored : it->second) out.push_back(stored.resource);
    return out;
}

const LibraryFolder::Stored* LibraryFolder::find(const Resource& resource) const {
    auto it = resources_.find(resource.assetLocalIdentifier);
    if (it == resources_.end()) return nullptr;
    for (const Stored& stored : it->second)
        if (stored.resource.type == resource.type && stored.resource.filename == resource.filename) return &stored;
    return nullptr;
}

RequestId LibraryFolder::start(std::function<void(const std::atomic<bool>&)> job) {
    auto work = std::make_shared<Work>();
    std::vector<std::shared_ptr<Work>> finished;
    RequestId id = 0;
    {
        std::scoped_lock lock(mutex_);
        id = nextId_++;
        // Let go of workers that are done, except one that is this very thread.
        for (auto it = work_.begin(); it != work_.end();) {
            if (it->second->finished && it->second->thread.get_id() != std::this_thread::get_id()) {
                finished.push_back(std::move(it->second));
                it = work_.erase(it);
            } else {
                ++it;
            }
        }
        work_.emplace(id, work);
        Work* raw = work.get();
        work->thread = std::jthread([raw, job = std::move(job)] {
            job(raw->cancelled);
            raw->finished = true;
        });
    }
    finished.clear();  // joins, outside the lock
    return id;
}

void LibraryFolder::cancelDataRequest(RequestId id) {
    std::scoped_lock lock(mutex_);
    if (auto it = work_.find(id); it != work_.end()) it->second->cancelled = true;
}

void LibraryFolder::deliver(const Stored& stored, const DataRequestOptions& options,
                            const std::function<void(Bytes)>& data,
                            const std::function<void(std::optional<Error>)>& completion,
                            const std::atomic<bool>& cancelled) {
    if (stored.cloud && !options.networkAccessAllowed)
        return completion(Error::make(photosErrorDomain, networkAccessRequiredCode));
    if (stored.cloud && !networkUp_) return completion(offlineError());
    if (stored.failure) return completion(*stored.failure);

    const std::filesystem::path file = folder_ / stored.file;
    std::ifstream in(file, std::ios::binary);
    std::error_code ec;
    if (!in) {
        const bool missing = !std::filesystem::exists(file, ec);
        return completion(Error::make(cocoaErrorDomain, missing ? fileReadNoSuchFileCode : fileReadUnknownCode));
    }
    const auto total = std::filesystem::file_size(file, ec);
    const bool download = stored.cloud && options.progressHandler;
    if (download) options.progressHandler(0.0);

    std::vector<char> buffer(static_cast<size_t>(pieceBytes_));
    uint64_t done = 0;
    while (true) {
        if (cancelled) return completion(Error::make(photosErrorDomain, userCancelledCode));
        if (stored.cloud && !networkUp_) return completion(offlineError());
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto got = static_cast<size_t>(in.gcount());
        if (got == 0) break;
        data(std::as_bytes(std::span(buffer.data(), got)));
        done += got;
        if (download) options.progressHandler(total && !ec ? static_cast<double>(done) / static_cast<double>(total) : 1.0);
        if (got < buffer.size()) break;
    }
    if (in.bad()) return completion(Error::make(cocoaErrorDomain, fileReadUnknownCode));
    completion(std::nullopt);
}

RequestId LibraryFolder::requestData(const Resource& resource, const DataRequestOptions& options,
                                     std::function<void(Bytes)> dataReceived,
                                     std::function<void(std::optional<Error>)> completion) {
    const Stored* stored = find(resource);
    return start([this, stored, options, data = std::move(dataReceived),
                  completion = std::move(completion)](const std::atomic<bool>& cancelled) {
        if (!stored) return completion(Error::make(photosErrorDomain, 3303));
        deliver(*stored, options, data, completion, cancelled);
    });
}

RequestId LibraryFolder::requestImage(const Asset& asset, double targetWidth, double targetHeight, int64_t,
                                      const ImageRequestOptions& options,
                                      std::function<void(std::optional<Image>)> resultHandler) {
    // The photo the library shows: the edited one when there is one, else the original;
    // a picture that would need a download is not fetched without network access.
    const Stored* chosen = nullptr;
    if (auto it = resources_.find(asset.localIdentifier); it != resources_.end() && asset.mediaType == MediaType::image) {
        for (int64_t type : {asset.hasAdjustments ? int64_t{5} : int64_t{1}, int64_t{1}}) {
            for (const Stored& stored : it->second)
                if (stored.resource.type == type && !stored.failure && (!stored.cloud || options.networkAccessAllowed)) {
                    chosen = &stored;
                    break;
                }
            if (chosen) break;
        }
    }
    return start([this, chosen, targetWidth, targetHeight, handler = std::move(resultHandler)](const std::atomic<bool>&) {
        if (!chosen) return handler(std::nullopt);
        std::ifstream in(folder_ / chosen->file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in && !in.eof()) return handler(std::nullopt);
        Image image{.targetWidth = targetWidth, .targetHeight = targetHeight};
        image.encoded.resize(bytes.size());
        std::transform(bytes.begin(), bytes.end(), image.encoded.begin(), [](char c) { return std::byte(c); });
        handler(std::move(image));
    });
}

}  // namespace platform::photos
