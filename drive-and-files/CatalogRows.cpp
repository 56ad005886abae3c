/*
 * Turns the JSON text of one entry row into a CatalogEntry. CatalogRowReader parses the text, then
 * entryOf walks the tree downwards through assetOf, detailsOf, filesOf, fileOf and roleOf, each
 * building its value from one JSON node. A DecodingError at any depth abandons the whole entry,
 * and quickEntry turns it into an empty result. entry then hands the same text to the general
 * decoder, whose value or exception is the final answer.
 */
#include "drive-and-files/CatalogRows.h"

#include "LarkspurKit/FastJson.h"
#include "LarkspurKit/Json.h"
#include "LarkspurKit/Sha256.h"
#include "LarkspurKit/Unicode.h"

#include <simdjson.h>

#include <array>

namespace orrery {

namespace {

using namespace larkspur::FastJson;

std::string hashOf(Element value) {
    std::string text = decodeString(value);
    // Whatever is not a hash the general decoder refuses, with its own words.
    if (!larkspur::Sha256::isHex(text)) throw larkspur::DecodingError("not a hash");
    return text;
}

Date dateOf(Element value) { return Date{decodeDouble(value)}; }

// A role is an object whose single member names the case: {"paired":{}} sets only m[2], so found
// becomes 2 and the switch gives Role::paired().
Role roleOf(Element value) {
    static constexpr std::array<std::string_view, 7> cases = {"original",     "alternate",   "paired", "edited",
                                                               "editedPaired", "adjustments", "other"};
    const auto m = membersOf(requireObject(value), cases);
    // One past the last index, 7, means no case found yet. A second case finds it already changed
    // and throws; an object with no case leaves it at 7 and throws after the loop.
    size_t found = cases.size();
    for (size_t i = 0; i < cases.size(); ++i) {
        if (!m[i]) continue;
        if (found != cases.size()) throw larkspur::DecodingError(std::string(larkspur::json::wrongCaseCount));
        found = i;
    }
    if (found == cases.size()) throw larkspur::DecodingError(std::string(larkspur::json::wrongCaseCount));
    // The payload has to be an object even for the cases that carry no value.
    const simdjson::dom::object payload = requireObject(*m[found]);
    switch (found) {
        case 0: return Role::original();
        case 1: return Role::alternate();
        case 2: return Role::paired();
        case 3: return Role::edited();
        case 4: return Role::editedPaired();
        case 5: return Role::adjustments();
        // Only index 6 gets here, since 7 was refused above: {"other":{"_0":5}} gives
        // Role::other(5).
        default: {
            const auto n = membersOf(payload, std::array<std::string_view, 1>{"_0"});
            return Role::other(required(n[0], "_0", decodeInt));
        }
    }
}

CatalogFile fileOf(Element value) {
    static constexpr std::array<std::string_view, 8> names = {"path", "role",     "size",        "sha256",
                                                               "gone", "departed", "removedFrom", "alteredTo"};
    // The results stand in the order of the names, so m[3] is "sha256". A name added or moved in
    // the list shifts the indexes below it.
    const auto m = membersOf(requireObject(value), names);
    CatalogFile f;
    f.path = required(m[0], "path", decodeString);
    f.role = required(m[1], "role", roleOf);
    f.size = required(m[2], "size", decodeInt);
    f.sha256 = required(m[3], "sha256", hashOf);
    f.gone = required(m[4], "gone", decodeBool);
    f.departed = required(m[5], "departed", decodeBool);
    f.removedFrom = optional(m[6], "removedFrom", decodeString);
    f.alteredTo = optional(m[7], "alteredTo", hashOf);
    return f;
}

std::vector<CatalogFile> filesOf(Element value) {
    const simdjson::dom::array array = requireArray(value);
    std::vector<CatalogFile> out;
    // Only a reservation: simdjson's array size saturates at 0xFFFFFF, and push_back grows the
    // vector beyond that.
    out.reserve(array.size());
    for (const Element item : array) out.push_back(fileOf(item));
    return out;
}

AssetDetails detailsOf(Element value) {
    static constexpr std::array<std::string_view, 8> names = {"favorite", "latitude", "longitude", "caption",
                                                               "keywords", "rating",   "subtypes",  "video"};
    const auto m = membersOf(requireObject(value), names);
    AssetDetails d;
    d.favorite = required(m[0], "favorite", decodeBool);
    d.latitude = optional(m[1], "latitude", decodeDouble);
    d.longitude = optional(m[2], "longitude", decodeDouble);
    d.caption = optional(m[3], "caption", decodeString);
    d.keywords = required(m[4], "keywords", decodeStrings);
    d.rating = optional(m[5], "rating", decodeInt);
    d.subtypes = required(m[6], "subtypes", decodeUInt);
    d.video = required(m[7], "video", decodeBool);
    return d;
}

AssetRow assetOf(Element value) {
    static constexpr std::array<std::string_view, 8> names = {"id",       "cloudId", "created", "modified",
                                                               "adjusted", "edited",  "hidden",  "details"};
    const auto m = membersOf(requireObject(value), names);
    AssetRow a;
    a.id = required(m[0], "id", decodeString);
    a.cloudId = optional(m[1], "cloudId", decodeString);
    a.created = optional(m[2], "created", dateOf);
    a.modified = optional(m[3], "modified", dateOf);
    a.adjusted = optional(m[4], "adjusted", dateOf);
    a.edited = required(m[5], "edited", decodeBool);
    a.hidden = required(m[6], "hidden", decodeBool);
    a.details = required(m[7], "details", detailsOf);
    return a;
}

CatalogEntry entryOf(Element value) {
    static constexpr std::array<std::string_view, 7> names = {"asset", "base",     "files", "complete",
                                                               "gone",  "original", "albums"};
    const auto m = membersOf(requireObject(value), names);
    CatalogEntry e;
    e.asset = required(m[0], "asset", assetOf);
    e.base = required(m[1], "base", decodeString);
    e.files = required(m[2], "files", filesOf);
    e.complete = required(m[3], "complete", decodeBool);
    e.gone = required(m[4], "gone", decodeBool);
    e.original = required(m[5], "original", decodeString);
    e.albums = optional(m[6], "albums", decodeStrings);
    return e;
}

}  // namespace

// Built here, where simdjson.h is included: the header only declares the parser type.
CatalogRowReader::CatalogRowReader()
    : parser_(std::make_unique<simdjson::dom::parser>(larkspur::FastJson::makeParser())) {}

// Defaulted here rather than in the header because unique_ptr needs the complete parser type to
// delete it.
CatalogRowReader::~CatalogRowReader() = default;

std::optional<CatalogEntry> CatalogRowReader::quickEntry(std::string_view text) {
    Element root;
    // The text needs no padding after its end, since simdjson by default copies it into a padded
    // buffer when needed. The tree lives in the parser and is valid only until its next parse, so
    // the entry must own its strings.
    if (parser_->parse(text.data(), text.size()).get(root)) return std::nullopt;
    try {
        return entryOf(root);
    } catch (const larkspur::DecodingError&) {
        return std::nullopt;  // the general decoder says why, in its words
    }
}

CatalogEntry CatalogRowReader::entry(std::string_view text) {
    // Moved out, so that the entry's strings and file list are not copied for each row.
    if (auto quick = quickEntry(text)) return std::move(*quick);
    return larkspur::json::decodeTextForReading<CatalogEntry>(text);
}

}  // namespace orrery
