#pragma once
// The library as the engine sees it: assets, their resources and roles, albums, and
// one reading of the whole library.
#include "LarkspurKit/Date.h"
#include "LarkspurKit/JsonFwd.h"
#include "LarkspurKit/IdTable.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace orrery {

using larkspur::Date;
using larkspur::Json;

// The part a resource plays for its asset.
struct Role {
    struct Original { friend auto operator<=>(const Original&, const Original&) = default; };
    struct Alternate { friend auto operator<=>(const Alternate&, const Alternate&) = default; };
    struct Paired { friend auto operator<=>(const Paired&, const Paired&) = default; };
    struct Edited { friend auto operator<=>(const Edited&, const Edited&) = default; };
    struct EditedPaired { friend auto operator<=>(const EditedPaired&, const EditedPaired&) = default; };
    struct Adjustments { friend auto operator<=>(const Adjustments&, const Adjustments&) = default; };
    // Any resource type not listed above, by the library's resource type number.
    struct Other {
        int64_t n = 0;
        friend auto operator<=>(const Other&, const Other&) = default;
    };
    using Case = std::variant<Original, Alternate, Paired, Edited, EditedPaired, Adjustments, Other>;

    Case value;

    static Role original() { return {Original{}}; }
    static Role alternate() { return {Alternate{}}; }
    static Role paired() { return {Paired{}}; }
    static Role edited() { return {Edited{}}; }
    static Role editedPaired() { return {EditedPaired{}}; }
    static Role adjustments() { return {Adjustments{}}; }
    static Role other(int64_t n) { return {Other{n}}; }

    // The role of a library resource type, or none for types that are never copied.
    static std::optional<Role> fromResourceType(int64_t type);

    template <class C> bool is() const { return std::holds_alternative<C>(value); }
    // The resource type number of an `other` role.
    std::optional<int64_t> otherNumber() const;
    // False for original, alternate and paired; true for every other role.
    bool isDerived() const;
    std::string_view caseName() const;

    friend auto operator<=>(const Role&, const Role&) = default;
};

void to_json(Json& json, const Role& role);
void from_json(const Json& json, Role& role);
void from_json(const larkspur::ReadJson& json, Role& role);

// One resource (file) of an asset.
struct ResourceRow {
    int64_t type = 0;           // the library's numeric resource type
    std::string filename;       // as the library gives it, extension included
    std::optional<int64_t> size;

    std::optional<Role> role() const { return Role::fromResourceType(type); }
    // The text after the last full stop of the last path component; empty when none.
    std::string fileExtension() const;
    // The file name under which a resource of `role` is stored.
    static std::string fileName(std::string_view stem, std::string_view ext, const Role& role);

    friend auto operator<=>(const ResourceRow&, const ResourceRow&) = default;
};

void to_json(Json& json, const ResourceRow& row);
void from_json(const Json& json, ResourceRow& row);

// Descriptive details of an asset.
struct AssetDetails {
    bool favorite = false;
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<std::string> caption;
    std::vector<std::string> keywords;
    std::optional<int64_t> rating;
    uint64_t subtypes = 0;  // the library's media-subtype bit set, raw
    bool video = false;

    friend bool operator==(const AssetDetails&, const AssetDetails&) = default;
};

void to_json(Json& json, const AssetDetails& details);
void from_json(const Json& json, AssetDetails& details);
void from_json(const larkspur::ReadJson& json, AssetDetails& details);

// One asset of the library.
struct AssetRow {
    std::string id;  // the library's local identifier: the asset's key everywhere
    std::optional<std::string> cloudId;
    std::optional<Date> created;
    std::optional<Date> modified;
    std::optional<Date> adjusted;
    bool edited = false;
    bool hidden = false;
    AssetDetails details;

    friend bool operator==(const AssetRow&, const AssetRow&) = default;
};

void to_json(Json& json, const AssetRow& row);
void from_json(const Json& json, AssetRow& row);
void from_json(const larkspur::ReadJson& json, AssetRow& row);

// One album; folders are not rows of their own.
struct AlbumRow {
    std::string id;
    std::string title;                 // empty when the library has none
    std::vector<std::string> parents;  // folder titles, outermost first
    std::vector<std::string> members;  // asset identifiers, in the library's order

    friend bool operator==(const AlbumRow&, const AlbumRow&) = default;
};

void to_json(Json& json, const AlbumRow& row);
void from_json(const Json& json, AlbumRow& row);

struct LibraryCounts {
    int64_t photos = 0;
    int64_t videos = 0;
    int64_t albums = 0;

    friend bool operator==(const LibraryCounts&, const LibraryCounts&) = default;
};

// One reading of the library. Never encoded.
struct LibrarySnapshot {
    std::vector<AssetRow> assets;  // in the source's order
    std::vector<AlbumRow> albums;  // every album, those inside folders included
    // The library writes an edit over in place and keeps no earlier version of it (a
    // Pictures folder's XMP sidecars): the drive then keeps a changed edit's earlier files,
    // set aside, and copies its new ones beside them under names of their own, where the
    // edits of a library that keeps them itself are replaced.
    bool editsWrittenOver = false;

    LibraryCounts counts(bool includeHidden) const;

    friend bool operator==(const LibrarySnapshot&, const LibrarySnapshot&) = default;
};

// Rows by identifier, the first row of each. It points into the rows it was made from,
// which must outlive it and stay where they are (a moved vector keeps its elements in
// place); a whole library's rows are thus looked up without being copied.
class AssetsById {
public:
    AssetsById() = default;
    explicit AssetsById(const std::vector<AssetRow>& rows);
    explicit AssetsById(const std::map<std::string, AssetRow>& rows);
    // Moved with the rows, never copied apart from them.
    AssetsById(AssetsById&&) = default;
    AssetsById& operator=(AssetsById&&) = default;
    AssetsById(const AssetsById&) = delete;
    AssetsById& operator=(const AssetsById&) = delete;

    // The row of `id`; none when there is none.
    const AssetRow* find(std::string_view id) const;

private:
    larkspur::IdTable<const AssetRow*> rows_;
};

// For a stem whose name key ends in "_edited", the stem without its last 7 characters.
std::optional<std::string> uneditedStem(std::string_view stem);

}  // namespace orrery

template <>
struct std::hash<orrery::Role> {
    size_t operator()(const orrery::Role& role) const noexcept;
};

template <>
struct std::hash<orrery::ResourceRow> {
    size_t operator()(const orrery::ResourceRow& row) const noexcept;
};
