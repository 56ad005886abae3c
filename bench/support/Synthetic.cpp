/*
 * Builds a made-up photo library from a seed and turns it into counts, JSON, files on disk and
 * catalog records. makeLibrary draws the assets first, in order of time, and then the album tree,
 * whose members are ids of those assets. Its choices come from one Random passed by reference
 * through the helpers, so adding, dropping or moving a draw changes what is drawn after it. The
 * finished library is then only read: census, libraryJson, writeLibrary, catalogEntries and
 * catalogAlbums each walk it on their own, in any order. File contents are not kept in it;
 * resourceBytes makes them on demand from a generator of their own for each resource.
 */
#include "bench/support/Synthetic.h"

#include "LarkspurKit/Sha256.h"
#include "OrreryCore/plan/PlannerNames.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <set>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace orrery::bench {

namespace {

using OrderedJson = nlohmann::ordered_json;

// Steps `x` in place and returns a scrambled copy, so repeated calls on one variable give a
// sequence. Different values of `x` give different results, which the constructor of Random relies
// on.
uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// `k` must lie between 1 and 63: at 0 the right shift would be by 64 bits, which is undefined. The
// callers here use 7 and 45.
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

constexpr int64_t kB = 1000, MB = 1000 * 1000;

// 2010-01-01 00:00:00 UTC in seconds since 2001.
constexpr double firstDate = 283996800.0;
// 473,364,000 seconds; counted from firstDate they end on the last day of 2024.
constexpr double fifteenYears = 15 * 365.25 * 86400;

// Picks from these lists scale a draw by the list's length, so adding or removing an entry changes
// what a given seed picks from it, not only the new entry's share.
constexpr std::array places{"Rome", "Paris", "Lisbon", "Kyoto", "Zürich", "Île de Ré", "São Paulo", "Reykjavík",
                            "Kraków", "New York", "Cape Town", "Oslo", "Seville", "Hanoi", "Porto", "Edinburgh"};
constexpr std::array events{"Birthday", "Wedding", "Holiday", "Hike", "Concert", "Christmas", "Garden",
                            "School play", "Road trip", "Weekend", "Beach", "Ski trip", "Graduation", "Picnic"};
constexpr std::array people{"Anna", "Léa", "Tom", "Grandma", "Noah", "Chloé", "Sam", "Mia"};
// Titles people give that a drive cannot take as they stand.
constexpr std::array awkward{"Best / Worst", "Q&A: notes", "🎉 Party", "Summer…", "  Spaces  ", "CON", "a.b.",
                             "Ünïcödé ﬁles", "Tabs\tand\nlines", "*starred*"};
constexpr std::array folderTitles{"Trips", "Family", "Work", "Projects", "Friends", "Sport", "Archive",
                                  "Kids", "Events", "Misc", "Old phone", "Scans"};
constexpr std::array keywordList{"sunset", "beach", "family", "snow", "city", "food", "dog", "mountain"};

// Spreads two draws over the 8-4-4-4-12 pattern: the first fills the first three groups, the
// second the last two. The bits are all random, with no version or variant marked. The 36
// characters and the terminator fit the buffer.
std::string uuid(Random& random) {
    const uint64_t a = random.next(), b = random.next();
    char text[40];
    std::snprintf(text, sizeof text, "%08llX-%04llX-%04llX-%04llX-%012llX", static_cast<unsigned long long>(a >> 32),
                  static_cast<unsigned long long>((a >> 16) & 0xFFFF), static_cast<unsigned long long>(a & 0xFFFF),
                  static_cast<unsigned long long>(b >> 48), static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
    return text;
}

// Both ends are included: between(random, 1, 3) adds one of 0, 1, 2 to 1. `low` must not exceed
// `high`, or the width turns into a huge unsigned number.
int64_t between(Random& random, int64_t low, int64_t high) {
    return low + static_cast<int64_t>(random.below(static_cast<uint64_t>(high - low + 1)));
}

// The size of a resource: a few hundred bytes to a few kB, or in the large-file variant
// about what a phone makes (4 MB photos, short videos of some MB).
int64_t resourceSize(Random& random, int64_t type, bool large) {
    // The adjustments file stays small in the large-file variant too.
    if (type == 7) return between(random, 200, 2 * kB);
    const bool video = type == 2 || type == 6 || type == 9 || type == 10;
    if (!large) return video ? between(random, 1 * kB, 4 * kB) : between(random, 300, 3 * kB);
    // Types 9 and 10 count as video as well, so they must be caught before the next test, which
    // would make the clip of a live photo 10 to 40 MB.
    if (type == 9 || type == 10) return between(random, 1500 * kB, 3 * MB);
    if (video) return between(random, 10 * MB, 40 * MB);
    return between(random, 3500 * kB, 4500 * kB);
}

// One instance serves the whole library, so after 9999 camera names they repeat, and filenames are
// not unique across assets. The path that addResource builds is what tells the files apart.
struct Namer {
    int64_t camera = 0;  // the phone's counter: IMG_0001 ... IMG_9999, then round again

    std::string next(std::string_view ext) {
        // Runs 0 to 1, 9998 to 9999 and 9999 back to 1, so the number 0 is not given out.
        camera = camera % 9999 + 1;
        char name[32];
        // The extension is printed by length because a string_view need not end in a null
        // character.
        std::snprintf(name, sizeof name, "IMG_%04lld.%.*s", static_cast<long long>(camera), static_cast<int>(ext.size()),
                      ext.data());
        return name;
    }
};

// Cuts at the last dot, so "IMG_0042.JPG" gives "IMG_0042"; a name without a dot comes back whole.
// makeAsset uses it to give the RAW or the live clip the same stem as its picture.
std::string stemOf(const std::string& filename) {
    const auto dot = filename.rfind('.');
    return dot == std::string::npos ? filename : filename.substr(0, dot);
}

// Appends one resource with a path made unique by the asset's index and the resource's place in
// the asset: the third resource of asset 12345 with a HEIC name goes to "files/012/012345-2.HEIC".
// The place is the list's size before the append. A size is drawn only when none is given.
void addResource(SyntheticAsset& asset, Random& random, int64_t index, int64_t type, std::string filename,
                 bool large, std::optional<int64_t> size = std::nullopt) {
    char file[64];
    std::snprintf(file, sizeof file, "files/%03lld/%06lld-%zu", static_cast<long long>(index / 1000),
                  static_cast<long long>(index), asset.resources.size());
    // The extension is copied here, before the filename is moved into the resource below.
    const auto dot = filename.rfind('.');
    std::string path = file;
    if (dot != std::string::npos) path += filename.substr(dot);
    asset.resources.push_back({.type = type, .filename = std::move(filename), .file = std::move(path),
                               .size = size ? *size : resourceSize(random, type, large)});
}

// Draws one asset with at least one resource, the original at the front, which catalogEntries
// relies on. `created` is in seconds since 2001. A `bigSize` forces a video and sets the size of
// its original alone; an edited render beside it gets an ordinary drawn size.
SyntheticAsset makeAsset(Random& random, Namer& namer, int64_t index, double created, bool large,
                         std::optional<int64_t> bigSize) {
    SyntheticAsset asset{.id = uuid(random) + "/L0/001", .cloudId = uuid(random) + ":001:" + uuid(random)};
    asset.created = created;
    asset.modified = created + static_cast<double>(random.below(86400));
    asset.hidden = random.chance(0.01);
    asset.favorite = random.chance(0.05);
    // 0 stands for no rating, and both the JSON and the catalog leave it out.
    asset.rating = random.chance(0.03) ? between(random, 1, 5) : 0;
    if (random.chance(0.6))
        asset.location = std::pair{-60 + random.unit() * 130, -180 + random.unit() * 360};
    if (random.chance(0.05)) asset.caption = std::string(events[random.below(events.size())]) + " with friends";
    if (random.chance(0.08)) asset.keywords = {keywordList[random.below(keywordList.size())]};
    const bool heic = created > 536457600;  // phones wrote HEIC from 2018 on
    // Settled before the resources are made, since it decides which renders and whether an
    // adjustments file follow.
    asset.edited = random.chance(0.15);

    // With a `bigSize` the chance is not drawn at all, so such an asset takes one draw fewer here.
    if (bigSize || random.chance(0.08)) {
        asset.video = true;
        addResource(asset, random, index, 2, namer.next("MOV"), large, bigSize);
        if (asset.edited) addResource(asset, random, index, 6, "FullSizeRender.mov", large);
    } else {
        // A single draw is cut into bands: 5% screenshots, 2% saved pictures, 3% RAW pairs and 90%
        // plain camera shots. Only the last band can become live photos, so about 10% of the
        // stills do (0.90 × 0.11).
        const double kind = random.unit();
        const bool camera = kind >= 0.10;
        if (kind < 0.05) {
            addResource(asset, random, index, 1, namer.next("PNG"), large);  // a screenshot
        } else if (kind < 0.07) {
            addResource(asset, random, index, 1, "image.jpg", large);  // saved from an app
        } else if (kind < 0.10) {
            const std::string jpeg = namer.next("JPG");  // a RAW and JPEG pair
            addResource(asset, random, index, 1, jpeg, large);
            addResource(asset, random, index, 4, stemOf(jpeg) + ".DNG", large);
        } else {
            addResource(asset, random, index, 1, namer.next(heic ? "HEIC" : "JPG"), large);
        }
        const bool live = camera && random.chance(0.11);
        if (live) {
            // Bit 8 is what census counts as live. The still is the only resource so far, so
            // front() gives its name, and IMG_0042.HEIC gets the clip IMG_0042.MOV.
            asset.subtypes |= 8;
            addResource(asset, random, index, 9, stemOf(asset.resources.front().filename) + ".MOV", large);
        }
        if (asset.edited) {
            addResource(asset, random, index, 5, heic ? "FullSizeRender.heic" : "FullSizeRender.jpg", large);
            if (live) addResource(asset, random, index, 10, "FullSizeRender.mov", large);
        }
    }
    // Applies to photos and videos alike. `adjusted` is set only here, so an asset that is not
    // edited has none.
    if (asset.edited) {
        addResource(asset, random, index, 7, "Adjustments.plist", large);
        asset.adjusted = asset.modified + static_cast<double>(random.below(30 * 86400));
    }
    return asset;
}

// One draw picks the kind of title by bands: 3% awkward, 1% empty, 31% place and year, 25% event
// and year, 20% a person's event, and the remaining 20% a bare event. The year is drawn even when
// the title doesn't use it. Titles can repeat, so albums are told apart by id.
std::string albumTitle(Random& random) {
    const int64_t year = 2010 + static_cast<int64_t>(random.below(15));
    const double kind = random.unit();
    if (kind < 0.03) return awkward[random.below(awkward.size())];
    if (kind < 0.04) return "";  // untitled
    if (kind < 0.35) return std::string(places[random.below(places.size())]) + " " + std::to_string(year);
    if (kind < 0.60) return std::string(events[random.below(events.size())]) + " " + std::to_string(year);
    if (kind < 0.80)
        return std::string(people[random.below(people.size())]) + "’s " + events[random.below(events.size())];
    return events[random.below(events.size())];
}

// The album tree: about one folder for every dozen albums, nested up to three deep; a
// fifth of the albums at the top level.
std::vector<SyntheticCollection> makeCollections(Random& random, const std::vector<SyntheticAsset>& assets,
                                                 int64_t albumCount) {
    // The tree is first built flat, with links as indexes into `nodes`, because pointers would
    // break when the vector grows.
    struct Node {
        bool folder;
        std::string id, title;
        int64_t depth = 0;
        std::vector<size_t> children;
        std::vector<std::string> members;
    };
    std::vector<Node> nodes;
    std::vector<size_t> top, albums;
    // 100 albums give 8 folders, 5 albums still give one, and no albums give none.
    const int64_t folderCount = albumCount > 0 ? std::max<int64_t>(1, albumCount / 12) : 0;
    for (int64_t f = 0; f < folderCount; ++f) {
        Node node{.folder = true, .id = uuid(random) + "/L0/020"};
        node.title = random.chance(0.3) ? std::to_string(2010 + random.below(15))
                                        : std::string(folderTitles[random.below(folderTitles.size())]);
        const size_t at = nodes.size();
        size_t parent = SIZE_MAX;
        if (f > 0 && !random.chance(0.35)) {
            // Only folders made earlier can be chosen, so the links cannot form a cycle. A parent
            // already at depth 2 is refused and the folder goes to the top level, which keeps
            // depths to 0, 1 and 2.
            parent = static_cast<size_t>(random.below(static_cast<uint64_t>(f)));
            if (nodes[parent].depth >= 2) parent = SIZE_MAX;
        }
        node.depth = parent == SIZE_MAX ? 0 : nodes[parent].depth + 1;
        // The push may move the whole vector, so the parent's list of children is looked up only
        // afterwards.
        nodes.push_back(std::move(node));
        (parent == SIZE_MAX ? top : nodes[parent].children).push_back(at);
    }
    // The folders must all be in `nodes` before this loop: they fill the first `folderCount`
    // places, so a number below that count picks a folder and not an album.
    for (int64_t a = 0; a < albumCount; ++a) {
        const size_t at = nodes.size();
        nodes.push_back(Node{.folder = false, .id = uuid(random) + "/L0/040", .title = albumTitle(random)});
        if (folderCount == 0 || random.chance(0.2))
            top.push_back(at);
        else
            nodes[static_cast<size_t>(random.below(static_cast<uint64_t>(folderCount)))].children.push_back(at);
        albums.push_back(at);
    }
    // About 30% of the assets in one to three albums; some albums much larger than others.
    if (!albums.empty()) {
        for (const SyntheticAsset& asset : assets) {
            if (!random.chance(0.30)) continue;
            // Capped by the number of albums, since the loop below collects distinct ones and
            // would not end if it wanted three out of two.
            const int64_t want = std::min<int64_t>(between(random, 1, 3), static_cast<int64_t>(albums.size()));
            std::set<size_t> chosen;
            while (static_cast<int64_t>(chosen.size()) < want) {
                const double u = random.unit();
                // The power pulls picks towards the front of the list: with 100 albums a draw of
                // 0.25 gives 0.125 and so album 12, and half of the draws land in the first 36
                // albums.
                chosen.insert(albums[static_cast<size_t>(std::pow(u, 1.5) * static_cast<double>(albums.size()))]);
            }
            // Assets are visited in library order, so an album's members run from oldest to newest
            // and albumRecords can take the first for the year.
            for (size_t album : chosen) nodes[album].members.push_back(asset.id);
        }
    }
    // Turns the node at an index and all below it into a nested collection. It moves the members
    // out of the node, so each node may be built only once; that holds because each one was linked
    // in a single place.
    std::function<SyntheticCollection(size_t)> build = [&](size_t at) {
        Node& node = nodes[at];
        SyntheticCollection collection{.folder = node.folder, .id = node.id, .title = node.title,
                                       .members = std::move(node.members)};
        for (size_t child : node.children) collection.children.push_back(build(child));
        return collection;
    };
    std::vector<SyntheticCollection> collections;
    for (size_t at : top) collections.push_back(build(at));
    return collections;
}

void countCollections(const std::vector<SyntheticCollection>& collections, LibraryCensus& census) {
    for (const SyntheticCollection& collection : collections) {
        ++(collection.folder ? census.folders : census.albums);
        countCollections(collection.children, census);
    }
}

// Optional fields are left out when unset instead of written as null or false. The ordered JSON
// type keeps the keys in the order they are assigned here. Dates stay plain seconds since 2001.
OrderedJson assetJson(const SyntheticAsset& asset) {
    OrderedJson json;
    json["id"] = asset.id;
    json["cloudId"] = asset.cloudId;
    json["created"] = asset.created;
    json["modified"] = asset.modified;
    if (asset.adjusted) json["adjusted"] = *asset.adjusted;
    if (asset.edited) json["edited"] = true;
    if (asset.hidden) json["hidden"] = true;
    if (asset.favorite) json["favorite"] = true;
    if (asset.rating != 0) json["rating"] = asset.rating;
    // nlohmann's JSON reads a braced list of pairs that each start with a string as an object, so
    // this becomes {"latitude": ..., "longitude": ...} and not an array. The resources below rely
    // on the same rule.
    if (asset.location) json["location"] = {{"latitude", asset.location->first}, {"longitude", asset.location->second}};
    if (asset.caption || !asset.keywords.empty()) {
        OrderedJson metadata = OrderedJson::object();
        if (asset.caption) metadata["caption"] = *asset.caption;
        if (!asset.keywords.empty()) metadata["keywords"] = asset.keywords;
        json["metadata"] = metadata;
    }
    json["mediaType"] = asset.video ? "video" : "image";
    if (asset.subtypes != 0) json["subtypes"] = asset.subtypes;
    OrderedJson resources = OrderedJson::array();
    for (const SyntheticResource& resource : asset.resources)
        resources.push_back({{"type", resource.type}, {"filename", resource.filename}, {"size", resource.size},
                             {"file", resource.file}});
    json["resources"] = std::move(resources);
    return json;
}

// An untitled album has no "title" key at all. Folders carry nested children and albums a list of
// asset ids, never both.
OrderedJson collectionJson(const SyntheticCollection& collection) {
    OrderedJson json;
    json["kind"] = collection.folder ? "folder" : "album";
    json["id"] = collection.id;
    if (!collection.title.empty()) json["title"] = collection.title;
    if (collection.folder) {
        OrderedJson children = OrderedJson::array();
        for (const SyntheticCollection& child : collection.children) children.push_back(collectionJson(child));
        json["children"] = std::move(children);
    } else {
        json["members"] = collection.members;
    }
    return json;
}

// Takes the reason from errno, so it has to be called right after the call that failed, before
// another one can overwrite it.
[[noreturn]] void failWith(const std::string& what, const std::filesystem::path& path) {
    throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

// write() may take only part of the data, so this goes on from where it stopped until nothing is
// left. A call interrupted by a signal is tried again; other errors throw.
void writeAll(int fd, const std::byte* data, size_t size, const std::filesystem::path& path) {
    while (size > 0) {
        const ssize_t wrote = ::write(fd, data, size);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            failWith("can't write", path);
        }
        data += wrote;
        size -= static_cast<size_t>(wrote);
    }
}

// Takes seconds since 2001 and works in UTC, so the result doesn't depend on the machine's time
// zone: firstDate gives "2010/01 January". albumRecords reads the year from the first four
// characters, so they must stay the year.
std::string monthFolder(double created) {
    static constexpr std::array months{"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
    const time_t unix = static_cast<time_t>(created + larkspur::Date::unixOffset);
    std::tm parts{};
    gmtime_r(&unix, &parts);
    char folder[48];
    std::snprintf(folder, sizeof folder, "%04d/%02d %s", parts.tm_year + 1900, parts.tm_mon + 1, months[parts.tm_mon]);
    return folder;
}

// Walks the tree with `parents` as a stack: a folder's title is pushed before its children and
// popped after them, so each album copies exactly the titles above it, outermost first, and the
// caller gets the stack back as it was.
void albumRecords(const std::vector<SyntheticCollection>& collections, std::vector<std::string>& parents,
                  const std::map<std::string, const SyntheticAsset*>& byId,
                  std::map<std::string, CatalogAlbum>& albums) {
    for (const SyntheticCollection& collection : collections) {
        if (collection.folder) {
            parents.push_back(collection.title);
            albumRecords(collection.children, parents, byId, albums);
            parents.pop_back();
            continue;
        }
        // The year is that of the first member, not the one in the title: "Rome 2014" whose first
        // photo is from 2012 lands in "2012/Rome 2014". An empty album has no year and goes under
        // "Undated". A member id that isn't in `byId` throws.
        std::optional<int64_t> year;
        if (!collection.members.empty())
            year = std::stoll(monthFolder(byId.at(collection.members.front())->created).substr(0, 4));
        const std::string title = collection.title.empty() ? "Untitled" : collection.title;
        albums[collection.id] = {.title = collection.title, .parents = parents, .year = year,
                                 .folder = (year ? std::to_string(*year) : std::string("Undated")) + "/" + title};
    }
}

// Turns the tree round into a list of album titles for each asset id. Two albums of the same title
// both count, and the order is that of the walk, so catalogEntries sorts it.
void albumTitles(const std::vector<SyntheticCollection>& collections,
                 std::map<std::string, std::vector<std::string>>& titles) {
    for (const SyntheticCollection& collection : collections) {
        albumTitles(collection.children, titles);
        for (const std::string& member : collection.members) titles[member].push_back(collection.title);
    }
}

}  // namespace

// The four state words come from successive steps of splitmix and therefore differ, so they can't
// all be zero, even for seed 0. From an all-zero state next() would return nothing but zeros.
Random::Random(uint64_t seed) {
    for (uint64_t& s : s_) s = splitmix(seed);
}

// The xoshiro256** generator. The result and `t` are taken from the state before it changes, and
// each line of the update uses words the lines above have already altered, so their order is part
// of the sequence.
uint64_t Random::next() {
    const uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

// Takes the upper half of the 128-bit product, which scales one draw to 0 up to n - 1: a draw of
// 2^63 with n = 10 gives 5. For n = 0 it gives 0, though a draw is still used.
uint64_t Random::below(uint64_t n) {
    __extension__ using Wide = unsigned __int128;
    return static_cast<uint64_t>((static_cast<Wide>(next()) * n) >> 64);
}

// Uses the top 53 bits, as many as a double holds exactly, so the result runs from 0 to just under
// 1. Code that scales it to an index needs it to stay below 1.
double Random::unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

// Uses one draw for every 8 bytes and one more for a remainder, so 13 bytes take two draws.
// Filling in pieces gives the same bytes as filling at once only when all pieces but the last are
// multiples of 8.
void Random::fill(std::span<std::byte> bytes) {
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        const uint64_t word = next();
        std::memcpy(bytes.data() + i, &word, 8);
    }
    if (i < bytes.size()) {
        const uint64_t word = next();
        std::memcpy(bytes.data() + i, &word, bytes.size() - i);
    }
}

LibraryCensus SyntheticLibrary::census() const {
    LibraryCensus census{.assets = static_cast<int64_t>(assets.size())};
    // A set, so an asset that is in three albums counts once in `inAlbums`.
    std::set<std::string> members;
    std::function<void(const std::vector<SyntheticCollection>&)> collect = [&](const auto& collections) {
        for (const SyntheticCollection& collection : collections) {
            members.insert(collection.members.begin(), collection.members.end());
            collect(collection.children);
        }
    };
    collect(collections);
    for (const SyntheticAsset& asset : assets) {
        census.resources += static_cast<int64_t>(asset.resources.size());
        for (const SyntheticResource& resource : asset.resources) {
            census.bytes += resource.size;
            if (resource.type == 4) ++census.rawPairs;
        }
        census.edited += asset.edited;
        census.live += (asset.subtypes & 8) != 0;
        census.videos += asset.video;
        census.hidden += asset.hidden;
    }
    census.inAlbums = static_cast<int64_t>(members.size());
    countCollections(collections, census);
    return census;
}

SyntheticLibrary makeLibrary(const LibraryShape& shape) {
    if (shape.assets < 0 || shape.albums < 0 || shape.bigFiles < 0) throw std::invalid_argument("negative count");
    SyntheticLibrary library{.shape = shape};
    Random random(shape.seed);
    Namer namer;
    double created = firstDate;
    if (!shape.largeBytes) {
        library.assets.reserve(static_cast<size_t>(shape.assets));
        // The gaps below are drawn between 0 and twice this step, so on average the assets span
        // the fifteen years: 1000 of them lie about five and a half days apart. The lower bound of
        // 1 avoids dividing by zero.
        const double step = fifteenYears / static_cast<double>(std::max<int64_t>(shape.assets, 1));
        for (int64_t i = 0; i < shape.assets; ++i) {
            // The running date keeps its fraction and only the value handed on is rounded down, so
            // rounding doesn't add up over many assets.
            created += random.unit() * 2 * step;
            library.assets.push_back(makeAsset(random, namer, i, std::floor(created), false, std::nullopt));
        }
    } else {
        // Photos until the budget is spent, with the big videos spread evenly through it.
        const int64_t total = *shape.largeBytes;
        int64_t bytes = 0, bigsLeft = shape.bigFiles;
        // Holds the big videos together to 60% of the budget: with 1 GB and two of them, each gets
        // at most 300 MB, even where the draw below gives more.
        const int64_t bigCap = shape.bigFiles > 0 ? total * 6 / 10 / shape.bigFiles : 0;
        // Runs until the budget is spent and the big videos are all placed, so the total can end
        // above the budget.
        for (int64_t i = 0; bytes < total || bigsLeft > 0; ++i) {
            created += random.unit() * 2 * 6 * 3600;
            std::optional<int64_t> big;
            const int64_t placed = shape.bigFiles - bigsLeft;
            // Puts each big video at the middle of its equal share of the budget: of two, the
            // first comes once a quarter of the bytes is made and the second at three quarters.
            // Once the budget is spent, those left follow one after another.
            if (bigsLeft > 0 && (bytes >= total || bytes * 2 * shape.bigFiles >= total * (2 * placed + 1)))
                big = std::min<int64_t>(between(random, 200 * MB, 700 * MB), bigCap);
            if (big) --bigsLeft;
            library.assets.push_back(makeAsset(random, namer, i, std::floor(created), true, big));
            for (const SyntheticResource& resource : library.assets.back().resources) bytes += resource.size;
        }
    }
    // With a byte budget the number of assets is known only now, so the albums are capped here at
    // one for every ten assets.
    const int64_t albums = shape.largeBytes ? std::min<int64_t>(shape.albums, static_cast<int64_t>(library.assets.size()) / 10)
                                            : shape.albums;
    library.collections = makeCollections(random, library.assets, albums);
    return library;
}

// A line naming the file, then bytes from a generator seeded by the library's seed and
// the file's place, so the same library has the same bytes.
void resourceBytes(const SyntheticLibrary& library, size_t assetIndex, size_t resource, size_t piece,
                   const std::function<void(std::span<const std::byte>)>& take) {
    const SyntheticAsset& asset = library.assets.at(assetIndex);
    // The shift leaves the low 8 bits to the resource's number, so the resources of one library
    // get different seeds as long as an asset has no more than 256 of them.
    Random random(library.shape.seed * 0x100000001B3ull ^ (static_cast<uint64_t>(assetIndex) << 8) ^ resource);
    const std::string header =
        "orrery synthetic " + asset.id + " type " + std::to_string(asset.resources.at(resource).type) + "\n";
    // `piece` must be above zero or the loop would not advance. For the same bytes whatever the
    // piece size, it should be a multiple of 8 and long enough for the header line.
    std::vector<std::byte> buffer(piece);
    int64_t left = asset.resources[resource].size;
    bool first = true;
    while (left > 0) {
        const size_t now = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(buffer.size())));
        random.fill(std::span(buffer.data(), now));
        // Written over the random bytes after they are drawn, so the header doesn't shift the
        // sequence. It is cut when the first piece is shorter than the line.
        if (first) std::memcpy(buffer.data(), header.data(), std::min(header.size(), now));
        first = false;
        // The receiver sees a view of a buffer that the next round overwrites, so it has to use or
        // copy the bytes before it returns.
        take(std::span<const std::byte>(buffer.data(), now));
        left -= static_cast<int64_t>(now);
    }
}

std::string libraryJson(const SyntheticLibrary& library) {
    // One asset at a time, so a library of 100,000 assets never stands as one JSON tree.
    std::string text = "{\n\"assets\": [\n";
    for (size_t i = 0; i < library.assets.size(); ++i) {
        text += assetJson(library.assets[i]).dump();
        text += i + 1 < library.assets.size() ? ",\n" : "\n";
    }
    text += "],\n\"collections\": [\n";
    for (size_t i = 0; i < library.collections.size(); ++i) {
        text += collectionJson(library.collections[i]).dump();
        text += i + 1 < library.collections.size() ? ",\n" : "\n";
    }
    text += "]\n}\n";
    return text;
}

// Refuses a folder that already holds something. library.json comes last, so a run that fails
// among the resource files leaves none behind. With `files` false only the JSON is written.
void writeLibrary(const SyntheticLibrary& library, const std::filesystem::path& folder, bool files) {
    namespace fs = std::filesystem;
    if (fs::exists(folder) && !fs::is_empty(folder))
        throw std::runtime_error(folder.string() + " is not empty; give a new or empty folder");
    fs::create_directories(folder);
    std::set<std::string> made;
    for (size_t i = 0; files && i < library.assets.size(); ++i) {
        const SyntheticAsset& asset = library.assets[i];
        for (size_t r = 0; r < asset.resources.size(); ++r) {
            const fs::path path = folder / asset.resources[r].file;
            const std::string parent = path.parent_path().string();
            if (made.insert(parent).second) fs::create_directories(parent);
            // O_EXCL makes the open fail if the file is already there, so two resources with the
            // same path would stop the run instead of overwriting each other.
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0) failWith("can't create", path);
            resourceBytes(library, i, r, 1 << 20, [&](std::span<const std::byte> bytes) {
                writeAll(fd, bytes.data(), bytes.size(), path);
            });
            // Some file systems report a failed write only on close, so its result counts too.
            if (::close(fd) != 0) failWith("can't write", path);
        }
    }
    std::ofstream out(folder / "library.json", std::ios::binary);
    out << libraryJson(library);
    // Closing flushes what is still buffered, so the check below also sees a failure of the last
    // write.
    out.close();
    if (!out) failWith("can't write", folder / "library.json");
}

std::vector<CatalogEntry> catalogEntries(const SyntheticLibrary& library) {
    std::map<std::string, std::vector<std::string>> titles;
    albumTitles(library.collections, titles);
    std::vector<CatalogEntry> entries;
    entries.reserve(library.assets.size());
    // One registry for the whole library, handed to spots for each asset in turn, so the order of
    // the assets can matter for the names.
    NameRegistry names;
    for (const SyntheticAsset& asset : library.assets) {
        AssetRow row{.id = asset.id, .cloudId = asset.cloudId, .created = larkspur::Date{asset.created},
                     .modified = larkspur::Date{asset.modified}, .edited = asset.edited, .hidden = asset.hidden};
        if (asset.adjusted) row.adjusted = larkspur::Date{*asset.adjusted};
        row.details = {.favorite = asset.favorite, .caption = asset.caption, .keywords = asset.keywords,
                       .subtypes = asset.subtypes, .video = asset.video};
        if (asset.location) {
            row.details.latitude = asset.location->first;
            row.details.longitude = asset.location->second;
        }
        if (asset.rating != 0) row.details.rating = asset.rating;
        const std::string original = asset.resources.front().filename;
        const std::string folder = monthFolder(asset.created);
        // `copied` and `sources` grow together, and resources without a role are left out of both,
        // so one index below fits both lists and the paths.
        std::vector<ResourceRow> copied;
        std::vector<const SyntheticResource*> sources;
        for (const SyntheticResource& resource : asset.resources) {
            ResourceRow resourceRow{.type = resource.type, .filename = resource.filename, .size = resource.size};
            if (!resourceRow.role()) continue;
            copied.push_back(std::move(resourceRow));
            sources.push_back(&resource);
        }
        // Named as a first backup names them: one stem per asset, made unique in its folder.
        const std::string stem = BackupPlanner::newStem(row, copied, {folder});
        // `row` is moved from here, so the stem has to be made before, and the id is read from the
        // entry afterwards.
        CatalogEntry entry{.asset = std::move(row), .base = stem, .complete = true, .original = original};
        const std::vector<std::string> paths = BackupPlanner::spots(stem, copied, folder, names);
        // The hash is taken over the text of the asset's id and the resource's path, not over the
        // file's content, so it differs from the checksum of the bytes that writeLibrary puts on
        // disk.
        for (size_t i = 0; i < copied.size(); ++i)
            entry.files.push_back({.path = paths[i],
                                   .role = *copied[i].role(),
                                   .size = sources[i]->size,
                                   .sha256 = larkspur::Sha256::hexOf(entry.asset.id + "/" + sources[i]->file)});
        // An asset in no album gets an empty list here, because the map's [] adds a missing key.
        std::vector<std::string> in = titles[asset.id];
        std::sort(in.begin(), in.end());
        entry.albums = std::move(in);
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::map<std::string, CatalogAlbum> catalogAlbums(const SyntheticLibrary& library) {
    // Holds pointers into the library's own assets, good only while that vector is unchanged; the
    // albums returned keep none of them.
    std::map<std::string, const SyntheticAsset*> byId;
    for (const SyntheticAsset& asset : library.assets) byId[asset.id] = &asset;
    std::map<std::string, CatalogAlbum> albums;
    std::vector<std::string> parents;
    albumRecords(library.collections, parents, byId, albums);
    return albums;
}

}  // namespace orrery::bench
