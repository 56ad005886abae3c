#include "platform/photos/LibraryModel.h"

#include "LarkspurKit/FastJson.h"
#include "LarkspurKit/JsonRules.h"
#include "LarkspurKit/SplitWork.h"
#include "LarkspurKit/Unicode.h"
#include "platform/photos/LibraryJson.h"

#include <algorithm>
#include <array>
#include <exception>
#include <span>

namespace platform::photos {

namespace dom = simdjson::dom;
using larkspur::DecodingError;
using LibraryJson::parseWhole;
using LibraryJson::SyntaxError;

namespace {

constexpr std::array<std::string_view, 5> statusNames = {"notDetermined", "restricted", "denied", "authorized",
                                                         "limited"};
constexpr std::array<std::string_view, 4> mediaTypeNames = {"unknown", "image", "video", "audio"};

template <size_t N>
int64_t named(const std::array<std::string_view, N>& names, const std::string& name, std::string_view what) {
    auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) throw DecodingError(std::string(what) + ": unknown value \"" + name + "\"");
    return it - names.begin();
}

using larkspur::FastJson::decodeBool;
using larkspur::FastJson::decodeDouble;
using larkspur::FastJson::decodeInt;
using larkspur::FastJson::decodeMember;
using larkspur::FastJson::decodeUInt;
using larkspur::FastJson::Member;
using larkspur::FastJson::membersOf;
using larkspur::FastJson::missingOrNull;
using larkspur::FastJson::optional;
using larkspur::FastJson::rawText;
using larkspur::FastJson::required;
using larkspur::FastJson::requireArray;
using larkspur::FastJson::requireObject;
constexpr auto decodeText = larkspur::FastJson::decodeString;
constexpr auto decodeTexts = larkspur::FastJson::decodeStrings;

bool flag(const Member& member, std::string_view key) { return optional(member, key, decodeBool).value_or(false); }

// The elements of an array member; none when the member is missing or null.
std::optional<dom::array> arrayMember(const Member& member, std::string_view key, bool isRequired) {
    if (missingOrNull(member)) {
        if (isRequired) larkspur::JsonRules::keyNotFound(key);
        return std::nullopt;
    }
    return decodeMember(*member, key, requireArray);
}

Error readError(dom::object object) {
    enum { domain, code, underlying };
    const auto m = membersOf(object, std::array<std::string_view, 3>{"domain", "code", "underlying"});
    Error error{.domain = required(m[domain], "domain", decodeText), .code = required(m[code], "code", decodeInt)};
    if (!missingOrNull(m[underlying]))
        error.underlying = std::make_shared<const Error>(readError(requireObject(*m[underlying])));
    return error;
}

// A resource file's place: relative, inside the folder, without "." or ".." steps.
std::string_view checkedFile(std::string_view relative) {
    if (relative.empty() || relative.front() == '/' || relative.find('\0') != std::string_view::npos)
        throw DecodingError("file: not a relative path: \"" + std::string(relative) + "\"");
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string_view::npos) end = relative.size();
        const std::string_view part = relative.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            throw DecodingError("file: not a path inside the library: \"" + std::string(relative) + "\"");
        start = end + 1;
    }
    // Every step is a plain name: appended to the folder at once, the path is the one
    // appended step by step.
    return relative;
}

// Builds the library's model from the parsed file, straight from the parser's document.
// Assets are read into places given to them, their resources into a table of the reader's
// own: several readers may read parts of one asset list at the same time.
class ModelReader {
public:
    explicit ModelReader(ResourceTable& resources) : resources_(resources) {}

    static std::vector<CollectionNode> readCollections(const std::optional<dom::array>& list,
                                                            const std::vector<Asset>& assets, const AssetIndex& index) {
        std::vector<CollectionNode> out;
        if (list)
            for (const dom::element item : *list) out.push_back(readNode(item, assets, index));
        return out;
    }

    // Reads `item` into `asset`. Whether an asset before it has the same identifier is for
    // the caller to check, in between reading the identifier (`idRead` is then set) and
    // the rest: a failure of the rest names the asset.
    void readAsset(dom::element item, Asset& asset, bool& idRead) {
        enum {
            id, created, modified, adjusted, edited, hidden, favorite, location, metadata, rating, mediaType,
            subtypes, burst, cloudId, resources
        };
        static constexpr std::array<std::string_view, 15> names = {
            "id",     "created",   "modified", "adjusted", "edited", "hidden",  "favorite",  "location",
            "metadata", "rating", "mediaType", "subtypes", "burst",  "cloudId", "resources"};
        const auto m = membersOf(requireObject(item), names);
        asset.localIdentifier = required(m[id], "id", decodeText);
        idRead = true;
        try {
            const auto date = [](dom::element value) { return larkspur::Date{decodeDouble(value)}; };
            asset.creationDate = optional(m[created], "created", date);
            asset.modificationDate = optional(m[modified], "modified", date);
            asset.adjustmentTimestamp = optional(m[adjusted], "adjusted", date);
            asset.hasAdjustments = flag(m[edited], "edited");
            asset.isHidden = flag(m[hidden], "hidden");
            asset.isFavorite = flag(m[favorite], "favorite");
            if (!missingOrNull(m[location])) {
                const auto place = membersOf(requireObject(*m[location]),
                                             std::array<std::string_view, 2>{"latitude", "longitude"});
                asset.location = Coordinate{required(place[0], "latitude", decodeDouble),
                                            required(place[1], "longitude", decodeDouble)};
            }
            if (!missingOrNull(m[metadata])) {
                const auto extended = membersOf(requireObject(*m[metadata]),
                                                std::array<std::string_view, 2>{"caption", "keywords"});
                asset.extendedMetadata = ExtendedMetadata{
                    .caption = optional(extended[0], "caption", decodeText),
                    .keywords = optional(extended[1], "keywords", decodeTexts).value_or(std::vector<std::string>{})};
            }
            asset.rating = optional(m[rating], "rating", decodeInt).value_or(0);
            if (auto type = optional(m[mediaType], "mediaType", decodeText))
                asset.mediaType = static_cast<MediaType>(named(mediaTypeNames, *type, "mediaType"));
            asset.mediaSubtypes = optional(m[subtypes], "subtypes", decodeUInt).value_or(0);
            if (!missingOrNull(m[burst])) {
                const auto b = membersOf(requireObject(*m[burst]),
                                         std::array<std::string_view, 2>{"id", "representative"});
                asset.burstIdentifier = required(b[0], "id", decodeText);
                asset.representsBurst = flag(b[1], "representative");
            }
            resources_.startAsset(
                optional(m[cloudId], "cloudId", [this](dom::element value) { return keepText(value); }));
            const dom::array list = *arrayMember(m[resources], "resources", true);
            for (const dom::element r : list) readResource(r);
        } catch (const DecodingError& e) {
            throw DecodingError("asset \"" + asset.localIdentifier + "\": " + e.what());
        }
    }

private:
    // The text kept in the resource table, normalised as decodeText does; a resource file's
    // place is checked first.
    ResourceTable::Text keepText(dom::element value, bool isFile = false) {
        const std::string_view raw = rawText(value);
        const bool ascii = larkspur::Unicode::isAscii(raw);
        const std::string normalised = ascii ? std::string() : larkspur::Unicode::nfc(raw);
        const std::string_view text = ascii ? raw : std::string_view(normalised);
        return resources_.keep(isFile ? checkedFile(text) : text);
    }

    void readResource(dom::element item) {
        enum { type, filename, size, file, cloud, failure };
        static constexpr std::array<std::string_view, 6> names = {"type", "filename", "size",
                                                                  "file", "cloud",    "failure"};
        const auto m = membersOf(requireObject(item), names);
        ResourceTable::Entry entry{.type = required(m[type], "type", decodeInt)};
        if (auto name = optional(m[filename], "filename", [this](dom::element value) { return keepText(value); })) {
            entry.filename = *name;
            entry.hasFilename = true;
        }
        if (auto bytes = optional(m[size], "size", decodeInt)) {
            if (*bytes < 0) throw DecodingError("size: must be at least 0");
            entry.dataSize = *bytes;
            entry.hasDataSize = true;
        }
        entry.file = required(m[file], "file", [this](dom::element value) { return keepText(value, true); });
        entry.cloud = flag(m[cloud], "cloud");
        if (!missingOrNull(m[failure])) entry.failure = resources_.keepFailure(readError(requireObject(*m[failure])));
        resources_.add(entry);
    }

    static CollectionNode readNode(dom::element item, const std::vector<Asset>& assets, const AssetIndex& index) {
        enum { id, title, kind, members, children };
        static constexpr std::array<std::string_view, 5> names = {"id", "title", "kind", "members", "children"};
        const auto m = membersOf(requireObject(item), names);
        CollectionNode node{.collection = {.localIdentifier = required(m[id], "id", decodeText),
                                                .localizedTitle = optional(m[title], "title", decodeText)}};
        const std::string what = required(m[kind], "kind", decodeText);
        if (what == "album") {
            node.collection.kind = Collection::Kind::album;
            node.members = optional(m[members], "members", decodeTexts).value_or(std::vector<std::string>{});
            for (const std::string& member : node.members)
                if (!index.find(assets, member))
                    throw DecodingError("album \"" + node.collection.localIdentifier + "\": no asset \"" + member +
                                        "\"");
        } else if (what == "folder") {
            node.collection.kind = Collection::Kind::folder;
            if (auto list = arrayMember(m[children], "children", false))
                for (const dom::element child : *list) node.children.push_back(readNode(child, assets, index));
        } else {
            throw DecodingError("kind: unknown value \"" + what + "\"");
        }
        return node;
    }

    ResourceTable& resources_;
};

// The asset list read: the assets, where each stands, their resources, and the failure
// the list fails with, if any (the model is then incomplete).
struct AssetsRead {
    std::vector<Asset> assets;
    AssetIndex index;
    ResourceTable resources;
    std::exception_ptr failure;
};

// One part of the asset list, read on its own; what it met is told by position, so that
// the parts' outcomes join into the one of reading the list from its start.
struct Slice {
    size_t begin = 0;
    size_t end = 0;
    ResourceTable resources;
    size_t read = 0;                 // assets read whole, from begin on
    std::exception_ptr failure;      // of the asset at begin + read, when set
    bool fatal = false;              // the failure is not one of the format's
    bool idRead = false;             // the failing asset's identifier was read
    std::optional<size_t> syntaxAt;  // the first element the parser refused
    simdjson::error_code syntax = simdjson::SUCCESS;
};

// Reads the slice's elements into their places in `assets`. Every element is parsed (a
// syntax error anywhere is the failure); those after a failing asset are not read.
void readSlice(Slice& slice, std::span<const std::string_view> elements, std::vector<Asset>& assets) {
    if (slice.begin == slice.end) return;
    const size_t count = slice.end - slice.begin;
    const size_t textBytes = static_cast<size_t>(elements[slice.end - 1].data() + elements[slice.end - 1].size() -
                                                 elements[slice.begin].data());
    // Room that is not used costs address space only.
    slice.resources.reserve(count, count * 2, textBytes / 2);
    ModelReader reader(slice.resources);
    dom::parser parser = larkspur::FastJson::makeParser();
    bool stopped = false;
    for (size_t i = slice.begin; i < slice.end; ++i) {
        dom::element item;
        if (const auto error = parser.parse(elements[i].data(), elements[i].size(), false).get(item)) {
            slice.syntaxAt = i;
            slice.syntax = error;
            return;
        }
        if (stopped) continue;
        try {
            slice.idRead = false;
            reader.readAsset(item, assets[i], slice.idRead);
            ++slice.read;
        } catch (const DecodingError&) {
            slice.failure = std::current_exception();
            stopped = true;
        } catch (...) {
            slice.failure = std::current_exception();
            slice.fatal = true;
            stopped = true;
        }
    }
}

// Lists at least this long are read in slices on several threads; a small library is
// read on the calling thread alone.
constexpr size_t assetsPerSlice = 4096;

size_t sliceCount(size_t assets) { return std::clamp<size_t>(assets / assetsPerSlice, 1, larkspur::workThreads()); }

// Reads the asset list's elements in `slices` parts at once; the model, its order and
// the failure are those of reading the elements one after the other: a syntax error, or a
// failure other than the format's, is thrown where the first in the list is met; the
// first failure of the format's (an identifier used twice among them) is kept.
AssetsRead readAssets(std::span<const std::string_view> elements, size_t sliceCount) {
    AssetsRead out;
    out.assets.resize(elements.size());
    std::vector<Slice> slices(std::max<size_t>(sliceCount, 1));
    for (size_t i = 0; i < slices.size(); ++i) {
        slices[i].begin = elements.size() * i / slices.size();
        slices[i].end = elements.size() * (i + 1) / slices.size();
    }
    larkspur::runEach(slices.size(), [&](size_t i) { readSlice(slices[i], elements, out.assets); });

    out.index.reserve(elements.size());
    bool failed = false;
    for (Slice& slice : slices) {
        std::optional<size_t> fatalAt;
        if (!failed) {
            // A repeated identifier fails its asset before anything else of it is read.
            const size_t named = slice.read + (slice.failure && slice.idRead ? 1 : 0);
            for (size_t i = slice.begin; i < slice.begin + named && !failed; ++i) {
                if (out.index.add(out.assets, i)) continue;
                out.failure = std::make_exception_ptr(
                    DecodingError("assets: identifier used twice: \"" + out.assets[i].localIdentifier + "\""));
                failed = true;
            }
            if (!failed && slice.failure) {
                if (slice.fatal)
                    fatalAt = slice.begin + slice.read;
                else
                    out.failure = slice.failure;
                failed = true;
            }
        }
        if (slice.syntaxAt && !(fatalAt && *fatalAt < *slice.syntaxAt)) throw SyntaxError{slice.syntax};
        if (fatalAt) std::rethrow_exception(slice.failure);
    }
    if (failed) return out;
    std::vector<ResourceTable> parts;
    parts.reserve(slices.size());
    for (Slice& slice : slices) parts.push_back(std::move(slice.resources));
    out.resources = ResourceTable::joined(std::move(parts));
    return out;
}

// Reads the members in the order they stand, keeping each one's value parsed (of a member
// named twice, the last one counts), the asset list as its elements are read. Every value
// is parsed in full (an ignored member too): a syntax error anywhere is the failure. What
// the values say is checked after, in the order of the members below, so that the failure
// is the one a reader of the whole document would meet first.
LibraryModel readMembers(simdjson::padded_string_view body) {
    enum { assets, collections, authorization, network, pieceBytes };
    static constexpr std::array<std::string_view, 5> names = {"assets", "collections", "authorization", "network",
                                                              "pieceBytes"};
    std::array<dom::parser, names.size()> parsers;
    for (dom::parser& parser : parsers) parser = larkspur::FastJson::makeParser();
    std::array<Member, names.size()> m;
    dom::parser other = larkspur::FastJson::makeParser();
    std::optional<AssetsRead> read;  // the last list, when it was one
    LibraryJson::walkMembers(body, names[assets], larkspur::workThreads(), [&](const LibraryJson::Member& member) {
        const size_t which = static_cast<size_t>(std::find(names.begin(), names.end(), member.key) - names.begin());
        if (member.elements) {
            read.reset();
            read = readAssets(*member.elements, sliceCount(member.elements->size()));
            m[assets].reset();
        } else if (which < names.size()) {
            m[which] = parseWhole(parsers[which], member.value);
            if (which == assets) read.reset();
        } else {
            parseWhole(other, member.value);
        }
    });

    LibraryModel model;
    if (auto status = optional(m[authorization], "authorization", decodeText))
        model.authorization = named(statusNames, *status, "authorization");
    model.networkUp = optional(m[network], "network", decodeBool).value_or(true);
    model.pieceBytes = optional(m[pieceBytes], "pieceBytes", decodeInt).value_or(65536);
    if (model.pieceBytes < 1) throw DecodingError("pieceBytes: must be at least 1");
    if (model.pieceBytes > LibraryModel::maxPieceBytes)
        throw DecodingError("pieceBytes: must be at most " + std::to_string(LibraryModel::maxPieceBytes));
    // Missing, null or not an array: the list read before, if any, was replaced.
    if (!read) arrayMember(m[assets], "assets", true);
    if (read->failure) std::rethrow_exception(read->failure);
    model.assets = std::move(read->assets);
    model.assetIndex = std::move(read->index);
    model.resources = std::move(read->resources);
    read.reset();
    model.collections = ModelReader::readCollections(arrayMember(m[collections], "collections", false), model.assets,
                                                     model.assetIndex);
    return model;
}

}  // namespace

LibraryModel readLibraryModel(std::string_view text, size_t capacity) {
    // A byte order mark is no part of the document.
    const size_t skip = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    const simdjson::padded_string_view body(text.data() + skip, text.size() - skip, capacity - skip);
    try {
        return readMembers(body);
    } catch (const SyntaxError& e) {
        throw DecodingError(LibraryJson::syntaxFailure(text, e.error));
    }
}

}  // namespace platform::photos
