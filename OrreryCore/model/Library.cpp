/*
 * Converts the rows of a library snapshot to and from JSON, gives each resource a role and a file
 * name, and indexes assets by identifier. A resource's type number becomes a role, and the role
 * then decides how the file name is built from a stem and an extension. Readers that accept two
 * JSON sources share one template, so both apply the same rules. A role's position in its variant
 * ties together its JSON name, its decoding and its hash.
 */
#include "OrreryCore/model/Library.h"

#include "LarkspurKit/Json.h"
#include "LarkspurKit/Unicode.h"
#include "OrreryCore/model/PathRules.h"

#include <array>

namespace orrery {

namespace json = larkspur::json;

namespace {

// Indexed by the variant index of a role, and matched by position in readRole's switch. A change
// to the order here, in the variant or in that switch must be made in all three, or roles are
// written under one name and read back as another.
constexpr std::array<std::string_view, 7> roleCases = {"original", "alternate",  "paired", "edited",
                                                        "editedPaired", "adjustments", "other"};

}  // namespace

// Several numbers fold into one role, so the number can't be recovered from it except for other,
// which keeps it: 2 gives original, 16 gives other(16). None marks the four listed numbers that
// get no role, while an unlisted number still gets one.
std::optional<Role> Role::fromResourceType(int64_t type) {
    switch (type) {
        case 1: case 2: case 3: return original();
        case 4: return alternate();
        case 5: case 6: return edited();
        case 7: return adjustments();
        case 8: case 11: case 12: case 19: return std::nullopt;
        case 9: return paired();
        case 10: return editedPaired();
        default: return other(type);
    }
}

std::optional<int64_t> Role::otherNumber() const {
    if (const auto* o = std::get_if<Other>(&value)) return o->n;
    return std::nullopt;
}

// Defined by exclusion, so adjustments and every other(n) count as derived too.
bool Role::isDerived() const { return !(is<Original>() || is<Alternate>() || is<Paired>()); }

std::string_view Role::caseName() const { return roleCases[value.index()]; }

void to_json(Json& out, const Role& role) {
    Json payload = Json::object();
    // Only other has a number; the remaining roles carry an empty object as payload.
    if (auto n = role.otherNumber()) payload["_0"] = *n;
    out = json::tagged(role.caseName(), std::move(payload));
}

namespace {

template <larkspur::ReadableJson J>
void readRole(const J& in, Role& role) {
    auto [index, payload] = json::singleCase(in, roleCases);
    switch (index) {
        case 0: role = Role::original(); break;
        case 1: role = Role::alternate(); break;
        case 2: role = Role::paired(); break;
        case 3: role = Role::edited(); break;
        case 4: role = Role::editedPaired(); break;
        case 5: role = Role::adjustments(); break;
        // Reached for index 6, "other", the one case whose payload is read; it must hold "_0".
        default: role = Role::other(json::required<int64_t>(*payload, "_0")); break;
    }
}

}  // namespace

void from_json(const Json& in, Role& role) { readRole(in, role); }
void from_json(const larkspur::ReadJson& in, Role& role) { readRole(in, role); }

std::string ResourceRow::fileExtension() const {
    const std::string_view name = PathRules::lastComponent(filename);
    // Searching the last component alone keeps a dot in a folder name from counting. The result
    // has no dot: "a.tar.gz" gives "gz", and a name ending in a dot gives an empty text.
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    return std::string(name.substr(dot + 1));
}

// The stem goes in unchanged, so it must already be fit for a path. Original, alternate and paired
// files of one stem differ by extension alone; edited ones gain "_edited", the suffix uneditedStem
// takes off again.
std::string ResourceRow::fileName(std::string_view stem, std::string_view ext, const Role& role) {
    // The extension comes from the library as it is: give it the same replacement of
    // forbidden and control characters as every other name, so none reaches a path.
    const std::string safeExt = PathRules::replacingUnsafe(ext);
    auto withExt = [&](std::string name) {
        if (!safeExt.empty()) name += "." + safeExt;
        return name;
    };
    if (role.is<Role::Original>() || role.is<Role::Alternate>() || role.is<Role::Paired>())
        return withExt(std::string(stem));
    if (role.is<Role::Edited>() || role.is<Role::EditedPaired>()) return withExt(std::string(stem) + "_edited");
    // The given extension is ignored here, and other(16) shares its name with adjustments.
    if (role.is<Role::Adjustments>() || role.otherNumber() == 16) return std::string(stem) + ".AAE";
    // Every other role has returned by now, so the number is present: stem "IMG_1" with other(20)
    // gives "IMG_1.20.bin".
    return std::string(stem) + "." + std::to_string(*role.otherNumber()) + ".bin";
}

void to_json(Json& out, const ResourceRow& row) {
    json::put(out, "type", row.type);
    json::put(out, "filename", row.filename);
    json::put(out, "size", row.size);
}

void from_json(const Json& in, ResourceRow& row) {
    // The whole row is replaced, so nothing of its earlier content survives; only the size may be
    // absent.
    row = ResourceRow{
        .type = json::required<int64_t>(in, "type"),
        .filename = json::required<std::string>(in, "filename"),
        .size = json::optional<int64_t>(in, "size"),
    };
}

void to_json(Json& out, const AssetDetails& d) {
    json::put(out, "favorite", d.favorite);
    json::put(out, "latitude", d.latitude);
    json::put(out, "longitude", d.longitude);
    json::put(out, "caption", d.caption);
    json::put(out, "keywords", d.keywords);
    json::put(out, "rating", d.rating);
    json::put(out, "subtypes", d.subtypes);
    json::put(out, "video", d.video);
}

namespace {

template <larkspur::ReadableJson J>
void readAssetDetails(const J& in, AssetDetails& d) {
    d = AssetDetails{
        .favorite = json::required<bool>(in, "favorite"),
        .latitude = json::optional<double>(in, "latitude"),
        .longitude = json::optional<double>(in, "longitude"),
        .caption = json::optional<std::string>(in, "caption"),
        .keywords = json::required<std::vector<std::string>>(in, "keywords"),
        .rating = json::optional<int64_t>(in, "rating"),
        .subtypes = json::required<uint64_t>(in, "subtypes"),
        .video = json::required<bool>(in, "video"),
    };
}

}  // namespace

void from_json(const Json& in, AssetDetails& d) { readAssetDetails(in, d); }
void from_json(const larkspur::ReadJson& in, AssetDetails& d) { readAssetDetails(in, d); }

// The keys must stay the same as those in readAssetRow, which demands id, edited, hidden and
// details.
void to_json(Json& out, const AssetRow& a) {
    json::put(out, "id", a.id);
    json::put(out, "cloudId", a.cloudId);
    json::put(out, "created", a.created);
    json::put(out, "modified", a.modified);
    json::put(out, "adjusted", a.adjusted);
    json::put(out, "edited", a.edited);
    json::put(out, "hidden", a.hidden);
    json::put(out, "details", a.details);
}

namespace {

template <larkspur::ReadableJson J>
void readAssetRow(const J& in, AssetRow& a) {
    a = AssetRow{
        .id = json::required<std::string>(in, "id"),
        .cloudId = json::optional<std::string>(in, "cloudId"),
        .created = json::optional<Date>(in, "created"),
        .modified = json::optional<Date>(in, "modified"),
        .adjusted = json::optional<Date>(in, "adjusted"),
        .edited = json::required<bool>(in, "edited"),
        .hidden = json::required<bool>(in, "hidden"),
        .details = json::required<AssetDetails>(in, "details"),
    };
}

}  // namespace

void from_json(const Json& in, AssetRow& a) { readAssetRow(in, a); }
void from_json(const larkspur::ReadJson& in, AssetRow& a) { readAssetRow(in, a); }

void to_json(Json& out, const AlbumRow& a) {
    json::put(out, "id", a.id);
    json::put(out, "title", a.title);
    json::put(out, "parents", a.parents);
    json::put(out, "members", a.members);
}

void from_json(const Json& in, AlbumRow& a) {
    a = AlbumRow{
        .id = json::required<std::string>(in, "id"),
        .title = json::required<std::string>(in, "title"),
        .parents = json::required<std::vector<std::string>>(in, "parents"),
        .members = json::required<std::vector<std::string>>(in, "members"),
    };
}

LibraryCounts LibrarySnapshot::counts(bool includeHidden) const {
    // Albums are all counted, whatever includeHidden says; the flag affects photos and videos
    // only.
    LibraryCounts out{.albums = static_cast<int64_t>(albums.size())};
    for (const auto& asset : assets) {
        if (asset.hidden && !includeHidden) continue;
        ++(asset.details.video ? out.videos : out.photos);
    }
    return out;
}

// The suffix is looked for in the name key but cut from the stem itself, so the kept part retains
// its original spelling. None means no suffix, while an empty text means nothing precedes it.
std::optional<std::string> uneditedStem(std::string_view stem) {
    std::string key = foldedName(stem);
    constexpr std::string_view suffix = "_edited";
    if (!key.ends_with(suffix)) return std::nullopt;
    auto bounds = larkspur::Unicode::graphemeBounds(stem);
    // Folding can change lengths, so the key may end in the suffix although the stem has fewer
    // than seven graphemes; this check keeps the index below from wrapping around.
    if (bounds.size() < suffix.size() + 1) return std::string();
    // Bounds number one more than graphemes. "IMG_1_edited" has 12 graphemes and 13 bounds, so
    // index 13 - 1 - 7 = 5 leaves "IMG_1".
    return std::string(stem.substr(0, bounds[bounds.size() - 1 - suffix.size()]));
}

// Holds addresses of the caller's rows, not copies: the vector must outlive the index and must not
// reallocate meanwhile.
AssetsById::AssetsById(const std::vector<AssetRow>& rows) : rows_(rows.size()) {
    for (const AssetRow& row : rows) rows_.insert(row.id, &row);
}

// Indexes by the map's key rather than the row's own id; the map's rows must outlive the index.
AssetsById::AssetsById(const std::map<std::string, AssetRow>& rows) : rows_(rows.size()) {
    for (const auto& [id, row] : rows) rows_.insert(id, &row);
}

const AssetRow* AssetsById::find(std::string_view id) const {
    // The table holds pointers, so a hit is a pointer to a pointer, and an unknown id gives null.
    const AssetRow* const* row = rows_.find(id);
    return row ? *row : nullptr;
}

}  // namespace orrery

size_t std::hash<orrery::Role>::operator()(const orrery::Role& role) const noexcept {
    size_t h = role.value.index();
    // Mixing in the number keeps other(16) and other(20) from sharing a hash merely because their
    // index is equal.
    if (auto n = role.otherNumber()) h = h * 1000003u ^ std::hash<int64_t>{}(*n);
    return h;
}

size_t std::hash<orrery::ResourceRow>::operator()(const orrery::ResourceRow& row) const noexcept {
    size_t h = std::hash<int64_t>{}(row.type);
    h = h * 1000003u ^ std::hash<std::string>{}(row.filename);
    // A missing size mixes in a fixed constant instead of the hash of 0, as no size and size 0 are
    // different values.
    h = h * 1000003u ^ (row.size ? std::hash<int64_t>{}(*row.size) : 0x9e3779b9u);
    return h;
}
