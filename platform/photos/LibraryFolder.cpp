#include "platform/photos/LibraryFolder.h"

#include "LarkspurKit/FastJson.h"
#include "LarkspurKit/Json.h"
#include "LarkspurKit/SplitWork.h"
#include "LarkspurKit/Unicode.h"
#include "platform/photos/AssetList.h"
#include "platform/photos/FileDelivery.h"
#include "platform/photos/FolderFile.h"

#include <fcntl.h>
#include <simdjson.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>
#include <thread>

namespace platform::photos {

namespace dom = simdjson::dom;
using larkspur::DecodingError;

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

    static std::vector<LibraryFolder::Node> readCollections(const std::optional<dom::array>& list,
                                                            const std::vector<Asset>& assets, const AssetIndex& index) {
        std::vector<LibraryFolder::Node> out;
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

    static LibraryFolder::Node readNode(dom::element item, const std::vector<Asset>& assets, const AssetIndex& index) {
        enum { id, title, kind, members, children };
        static constexpr std::array<std::string_view, 5> names = {"id", "title", "kind", "members", "children"};
        const auto m = membersOf(requireObject(item), names);
        LibraryFolder::Node node{.collection = {.localIdentifier = required(m[id], "id", decodeText),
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

// Walks a text without keeping anything, to tell what is wrong with it in the words the
// system's other JSON readers use.
struct SyntaxCheck {
    using Json = larkspur::ReadJson;
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(Json::number_integer_t) { return true; }
    bool number_unsigned(Json::number_unsigned_t) { return true; }
    bool number_float(Json::number_float_t, const Json::string_t&) { return true; }
    bool string(Json::string_t&) { return true; }
    bool binary(Json::binary_t&) { return true; }
    bool start_object(std::size_t) { return true; }
    bool key(Json::string_t&) { return true; }
    bool end_object() { return true; }
    bool start_array(std::size_t) { return true; }
    bool end_array() { return true; }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error) {
        throw error;
    }
};

// Why the parser refused the text.
std::string syntaxFailure(std::string_view text, simdjson::error_code error) {
    try {
        SyntaxCheck check;
        larkspur::ReadJson::sax_parse(text.begin(), text.end(), &check);
    } catch (const larkspur::ReadJson::exception& e) {
        return std::string("dataCorrupted: ") + e.what();
    }
    // Text that is JSON but beyond what the parser takes (nesting or a number too large).
    return std::string("dataCorrupted: ") + simdjson::error_message(error);
}

// library.json's bytes, followed by zero bytes the parser may read past their end. The file
// is mapped where it lies in the page cache rather than copied: a large library then opens
// without first filling as much fresh memory as the file is long.
class LibraryText {
public:
    LibraryText(const FolderFile& file, const std::filesystem::path& path) {
        size_ = static_cast<size_t>(file.size());
        const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
        capacity_ = (size_ + simdjson::SIMDJSON_PADDING + page - 1) / page * page;
        // Zero pages to read past the end, with the file laid over their start.
        void* region = ::mmap(nullptr, capacity_, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        bool mapped = region != MAP_FAILED;
        if (mapped && size_ > 0)
            mapped =
                ::mmap(region, size_, PROT_READ, MAP_PRIVATE | MAP_FIXED | MAP_POPULATE, file.fd(), 0) != MAP_FAILED;
        if (mapped) {
            data_ = static_cast<const char*>(region);
            return;
        }
        if (region != MAP_FAILED) ::munmap(region, capacity_);
        // Where the file cannot be mapped, it is read.
        copy_ = simdjson::padded_string(size_);
        size_t done = 0;
        while (done < size_) {
            const ssize_t got = ::pread(file.fd(), copy_.data() + done, size_ - done, static_cast<off_t>(done));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) throw LibraryFolderError("cannot read " + path.string() + ": it changed while read");
            done += static_cast<size_t>(got);
        }
        data_ = copy_.data();
        capacity_ = size_ + simdjson::SIMDJSON_PADDING;
    }
    ~LibraryText() {
        if (data_ && data_ != copy_.data()) ::munmap(const_cast<char*>(data_), capacity_);
    }
    LibraryText(const LibraryText&) = delete;
    LibraryText& operator=(const LibraryText&) = delete;

    std::string_view view() const { return {data_, size_}; }
    size_t capacity() const { return capacity_; }

private:
    const char* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
    simdjson::padded_string copy_;
};

// A syntax error the parser found; what it says is made by syntaxFailure.
struct SyntaxError {
    simdjson::error_code error;
};

template <class T>
T need(simdjson::simdjson_result<T>&& result) {
    T value;
    if (const auto error = std::move(result).get(value)) throw SyntaxError{error};
    return value;
}

// The document's structure around its values, walked by hand, so that the large asset
// list goes by one element at a time without a structure of the whole file being built.
// Each value found is handed to the parser whole, which checks it; anything else out of
// place is a syntax error.
class Structure {
public:
    explicit Structure(std::string_view text, size_t at = 0) : text_(text), at_(at) {}

    size_t at() const { return at_; }
    std::string_view text() const { return text_; }

    // The next character that is not white space; none (-1) at the end.
    int peek() {
        while (at_ < text_.size() && isSpace(text_[at_])) ++at_;
        return at_ < text_.size() ? static_cast<unsigned char>(text_[at_]) : -1;
    }
    bool take(char c) {
        if (peek() != static_cast<unsigned char>(c)) return false;
        ++at_;
        return true;
    }
    void expect(char c) {
        if (!take(c)) throw SyntaxError{simdjson::TAPE_ERROR};
    }
    // The text of the value that starts here (empty where none does).
    std::string_view value() {
        const int first = peek();
        const size_t start = at_;
        if (first == '{' || first == '[') {
            size_t depth = 0;
            while ((at_ = nextBracketOrQuote(at_)) < text_.size()) {
                const char c = text_[at_];
                if (c == '"') {
                    skipString();
                    continue;
                }
                ++at_;
                if (c == '{' || c == '[') {
                    ++depth;
                } else if ((c == '}' || c == ']') && --depth == 0) {
                    return text_.substr(start, at_ - start);
                }
            }
            throw SyntaxError{simdjson::INCOMPLETE_ARRAY_OR_OBJECT};
        }
        if (first == '"') {
            skipString();
        } else {
            while (at_ < text_.size() && !isSpace(text_[at_]) && text_[at_] != ',' && text_[at_] != '}' &&
                   text_[at_] != ']')
                ++at_;
        }
        return text_.substr(start, at_ - start);
    }

    static bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

private:
    // Past the closing quote of the string that starts here: the first quote not escaped,
    // that is not after an odd number of backslashes.
    void skipString() {
        const size_t content = at_ + 1;
        for (size_t from = content;;) {
            const size_t end = nextQuote(from);
            if (end == text_.size()) throw SyntaxError{simdjson::UNCLOSED_STRING};
            size_t backslashes = 0;
            while (end - backslashes > content && text_[end - backslashes - 1] == '\\') ++backslashes;
            if (backslashes % 2 == 0) {
                at_ = end + 1;
                return;
            }
            from = end + 1;
        }
    }

#ifdef __SSE2__
    // The first block of sixteen bytes from `from` on in which `wanted` finds a byte, or the
    // text's end where fewer than sixteen are left: there the bytes are looked at one by one.
    template <class Wanted>
    size_t skipBlocks(size_t from, const Wanted& wanted) const {
        for (; from + 16 <= text_.size(); from += 16)
            if (const int mask = wanted(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text_.data() + from))))
                return from + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        return from;
    }
#endif

    // The first '"' at or after `from`, or the text's end.
    size_t nextQuote(size_t from) const {
#ifdef __SSE2__
        from = skipBlocks(from, [](__m128i bytes) {
            return _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')));
        });
#endif
        while (from < text_.size() && text_[from] != '"') ++from;
        return from;
    }

    // The first '"', '{', '}', '[' or ']' at or after `from`, or the text's end. The
    // brackets differ from the braces only in the bit 0x20, which maps nothing else onto them.
    size_t nextBracketOrQuote(size_t from) const {
#ifdef __SSE2__
        from = skipBlocks(from, [](__m128i bytes) {
            const __m128i folded = _mm_or_si128(bytes, _mm_set1_epi8(0x20));
            return _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')),
                                                  _mm_or_si128(_mm_cmpeq_epi8(folded, _mm_set1_epi8('{')),
                                                               _mm_cmpeq_epi8(folded, _mm_set1_epi8('}')))));
        });
#endif
        while (from < text_.size()) {
            const char c = text_[from];
            if (c == '"' || c == '{' || c == '}' || c == '[' || c == ']') break;
            ++from;
        }
        return from;
    }

    std::string_view text_;
    size_t at_ = 0;
};

// The elements of the array whose '[' `structure` has just taken, and past its ']'.
std::vector<std::string_view> elementsOne(Structure& structure) {
    std::vector<std::string_view> elements;
    if (!structure.take(']')) {
        do elements.push_back(structure.value());
        while (structure.take(','));
        structure.expect(']');
    }
    return elements;
}

// How a walk over a stretch of an array ended.
enum class Walked { atStop, atEnd, lost };

// The elements of one stretch of an array, walked as elementsOne walks them from `begin`,
// an element's start, up to the element that starts at `stop` or the array's end (`end`
// is then past its ']'). Lost when the walk passes `stop` or meets anything out of place.
Walked elementsBetween(std::string_view text, size_t begin, size_t stop, std::vector<std::string_view>& elements,
                       size_t& end) {
    Structure walk(text, begin);
    try {
        while (true) {
            walk.peek();
            if (walk.at() >= stop) return walk.at() == stop ? Walked::atStop : Walked::lost;
            elements.push_back(walk.value());
            if (walk.take(',')) continue;
            if (!walk.take(']')) return Walked::lost;
            end = walk.at();
            return Walked::atEnd;
        }
    } catch (const SyntaxError&) {
        return Walked::lost;
    }
}

// Where an element seems to start after `from`: an object after "}," (white space
// between). Only a guess: the text may be inside a string.
std::optional<size_t> likelyElementStart(std::string_view text, size_t from) {
    for (size_t at = from; at < text.size();) {
        const void* comma = std::memchr(text.data() + at, ',', text.size() - at);
        if (!comma) return std::nullopt;
        const size_t c = static_cast<size_t>(static_cast<const char*>(comma) - text.data());
        at = c + 1;
        size_t before = c;
        while (before > from && Structure::isSpace(text[before - 1])) --before;
        if (before == from || text[before - 1] != '}') continue;
        size_t after = c + 1;
        while (after < text.size() && Structure::isSpace(text[after])) ++after;
        if (after < text.size() && text[after] == '{') return after;
    }
    return std::nullopt;
}

// Long arrays are walked in stretches on several threads, each from a guessed element
// start; the guesses hold when each stretch's walk ends exactly where the next begins,
// and the elements are then those of one walk. Otherwise, or when anything is out of
// place, the array is walked again from its start on one thread.
constexpr size_t bytesPerStretch = size_t{1} << 20;

std::vector<std::string_view> arrayElements(Structure& structure, size_t threads) {
    const std::string_view text = structure.text();
    if (structure.peek() == ']' || threads < 2) return elementsOne(structure);
    const size_t begin = structure.at();
    const size_t stretches = std::min(threads, (text.size() - begin) / bytesPerStretch);
    std::vector<size_t> starts{begin};
    for (size_t i = 1; i < stretches; ++i) {
        const size_t guess = begin + (text.size() - begin) * i / stretches;
        if (guess <= starts.back()) continue;
        const auto start = likelyElementStart(text, guess);
        if (!start) break;
        if (*start > starts.back()) starts.push_back(*start);
    }
    if (starts.size() < 2) return elementsOne(structure);

    std::vector<std::vector<std::string_view>> parts(starts.size());
    std::vector<Walked> walked(starts.size(), Walked::lost);
    std::vector<size_t> ends(starts.size(), 0);
    larkspur::runEach(starts.size(), [&](size_t i) {
        const size_t stop = i + 1 < starts.size() ? starts[i + 1] : text.size() + 1;
        walked[i] = elementsBetween(text, starts[i], stop, parts[i], ends[i]);
    });
    // The stretches up to the one that met the array's end, each ending where the next begins.
    size_t used = 0;
    while (used < starts.size() && walked[used] == Walked::atStop) ++used;
    if (used == starts.size() || walked[used] != Walked::atEnd) return elementsOne(structure);
    const size_t end = ends[used];
    std::vector<std::string_view> elements;
    size_t count = 0;
    for (size_t i = 0; i <= used; ++i) count += parts[i].size();
    elements.reserve(count);
    for (size_t i = 0; i <= used; ++i) elements.insert(elements.end(), parts[i].begin(), parts[i].end());
    structure = Structure(text, end);
    return elements;
}

// `raw`, a value inside the file's text, parsed whole; the file's padding lies after it.
dom::element parseWhole(dom::parser& parser, std::string_view raw) {
    return need(parser.parse(raw.data(), raw.size(), false));
}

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
    dom::parser parser;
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

Error offlineError() {
    return Error::make(photosErrorDomain, networkErrorCode, Error::make(urlErrorDomain, notConnectedToInternetCode));
}

}  // namespace

LibraryFolder::LibraryFolder(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / "library.json";
    // Resources are opened below this descriptor later, wherever the folder's path then leads.
    auto root = FolderFile::openFolder(folder.string());
    if (!root) throw LibraryFolderError("cannot read " + file.string() + ": " + root.error().text());
    auto json = FolderFile::open(root->get(), "library.json");
    if (!json) throw LibraryFolderError("cannot read " + file.string() + ": " + json.error().text());
    folderFd_ = std::move(*root);
    const LibraryText text(*json, file);
    try {
        try {
            read(text.view(), text.capacity());
        } catch (const SyntaxError& e) {
            throw DecodingError(syntaxFailure(text.view(), e.error));
        }
    } catch (const DecodingError& e) {
        throw LibraryFolderError(file.string() + ": " + e.what());
    }
}

void LibraryFolder::read(std::string_view text, size_t capacity) {
    // A byte order mark is no part of the document.
    const size_t skip = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    const simdjson::padded_string_view body(text.data() + skip, text.size() - skip, capacity - skip);

    // Each element of the asset list is parsed on its own, so that the file is never held
    // whole as a document. Every value is parsed in full (an ignored member too): a syntax
    // error anywhere is the failure. What the values say is checked after, in the order of
    // the members below, so that the failure is the one a reader of the whole document
    // would meet first.
    Structure structure(body);
    if (structure.peek() != '{') {
        dom::parser whole;
        larkspur::JsonRules::mismatch("an object",
                                      larkspur::FastJson::typeName(parseWhole(whole, std::string_view(body.data(), body.size()))));
    }

    enum { assets, collections, authorization, network, pieceBytes };
    static constexpr std::array<std::string_view, 5> names = {"assets", "collections", "authorization", "network",
                                                              "pieceBytes"};
    std::array<dom::parser, names.size()> parsers;
    std::array<Member, names.size()> m;  // of a member named twice, the last one counts
    dom::parser other;
    std::optional<AssetsRead> read;  // the last list, when it was one
    structure.expect('{');
    if (!structure.take('}')) {
        do {
            if (structure.peek() != '"') throw SyntaxError{simdjson::TAPE_ERROR};
            const std::string_view key = need(parseWhole(other, structure.value()).get_string());
            const size_t which = static_cast<size_t>(std::find(names.begin(), names.end(), key) - names.begin());
            structure.expect(':');
            if (which == assets && structure.peek() == '[') {
                structure.expect('[');
                const std::vector<std::string_view> elements = arrayElements(structure, larkspur::workThreads());
                read.reset();
                read = readAssets(elements, sliceCount(elements.size()));
                m[assets].reset();
            } else if (which < names.size()) {
                m[which] = parseWhole(parsers[which], structure.value());
                if (which == assets) read.reset();
            } else {
                parseWhole(other, structure.value());
            }
        } while (structure.take(','));
        structure.expect('}');
    }
    if (structure.peek() != -1) throw SyntaxError{simdjson::TRAILING_CONTENT};

    if (auto status = optional(m[authorization], "authorization", decodeText))
        status_ = named(statusNames, *status, "authorization");
    networkUp_ = optional(m[network], "network", decodeBool).value_or(true);
    pieceBytes_ = optional(m[pieceBytes], "pieceBytes", decodeInt).value_or(65536);
    if (pieceBytes_ < 1) throw DecodingError("pieceBytes: must be at least 1");
    if (pieceBytes_ > maxPieceBytes)
        throw DecodingError("pieceBytes: must be at most " + std::to_string(maxPieceBytes));
    // Missing, null or not an array: the list read before, if any, was replaced.
    if (!read) arrayMember(m[assets], "assets", true);
    if (read->failure) std::rethrow_exception(read->failure);
    assets_ = std::make_shared<const std::vector<Asset>>(std::move(read->assets));
    assetIndex_ = std::move(read->index);
    resources_ = std::move(read->resources);
    read.reset();
    collections_ = ModelReader::readCollections(arrayMember(m[collections], "collections", false), *assets_,
                                                assetIndex_);
    place(collections_);
}

void LibraryFolder::place(const std::vector<Node>& nodes) {
    for (const Node& node : nodes) {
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
        if (auto position = assetIndex_.find(*assets_, id); position && fetchIncludes(options, (*assets_)[*position]))
            positions.push_back(*position);
    std::ranges::sort(positions);
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return std::make_shared<AssetList>(assets_, std::move(positions));
}

std::shared_ptr<const FetchResult> LibraryFolder::fetchAssets(const Collection& album, const FetchOptions& options) {
    std::vector<size_t> positions;
    if (auto at = placed_.find(album.localIdentifier); at != placed_.end()) {
        positions.reserve(at->second.members.size());
        for (const size_t position : at->second.members)
            if (fetchIncludes(options, (*assets_)[position])) positions.push_back(position);
    }
    return std::make_shared<AssetList>(assets_, std::move(positions));
}

std::map<std::string, CloudMapping> LibraryFolder::cloudIdentifierMappings(
    const std::vector<std::string>& localIdentifiers) {
    struct Found {
        std::string_view id;
        size_t position = 0;
    };
    std::vector<Found> found;
    found.reserve(localIdentifiers.size());
    // Callers mostly ask in the library's order: the asset after the one found last is
    // tried before the index (identifiers are unique, so an equal one is the asset).
    size_t next = 0;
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
    if (stored.cloud && !options.networkAccessAllowed)
        return completion(Error::make(photosErrorDomain, networkAccessRequiredCode));
    if (stored.cloud && !networkUp_) return completion(offlineError());
    if (const Error* failure = resources_.failure(stored)) return completion(*failure);

    const bool download = stored.cloud && options.progressHandler;
    if (download) options.progressHandler(0.0);
    FileDelivery::Watch watch;
    if (stored.cloud)
        watch.interruption = [this]() -> std::optional<Error> {
            if (!networkUp_) return offlineError();
            return std::nullopt;
        };
    if (download)
        watch.progress = [&options](int64_t done, int64_t total) {
            options.progressHandler(total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0);
        };
    completion(FileDelivery::deliver(folderFd_.get(), resources_.text(stored.file), pieceBytes_, data, cancelled,
                                     watch));
}

RequestId LibraryFolder::requestData(const Resource& resource, const DataRequestOptions& options,
                                     std::function<void(Bytes)> dataReceived,
                                     std::function<void(std::optional<Error>)> completion) {
    const Stored* stored = find(resource);
    return workers_.start([this, stored, options, data = std::move(dataReceived),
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
    const auto position = assetIndex_.find(*assets_, asset.localIdentifier);
    if (position && asset.mediaType == MediaType::image) {
        for (int64_t type : {asset.hasAdjustments ? int64_t{5} : int64_t{1}, int64_t{1}}) {
            for (const Stored& stored : resources_.of(*position))
                if (stored.type == type && !resources_.failure(stored) && (!stored.cloud || options.networkAccessAllowed)) {
                    chosen = &stored;
                    break;
                }
            if (chosen) break;
        }
    }
    return workers_.start([this, chosen, targetWidth, targetHeight, handler = std::move(resultHandler)](const std::atomic<bool>&) {
        if (!chosen) return handler(std::nullopt);
        std::string bytes;
        if (!FileDelivery::readWhole(folderFd_.get(), resources_.text(chosen->file), bytes)) return handler(std::nullopt);
        Image image{.targetWidth = targetWidth, .targetHeight = targetHeight};
        image.encoded.resize(bytes.size());
        std::transform(bytes.begin(), bytes.end(), image.encoded.begin(), [](char c) { return std::byte(c); });
        handler(std::move(image));
    });
}

}  // namespace platform::photos
