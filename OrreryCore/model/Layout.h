#pragma once
// Folder layout: which folders on the drive the photos of a backup go to.
//
// By date every photo sits in its month folder ("2024/06 June"); year then album puts a
// photo that belongs to albums in one folder per album inside the year of the album's
// first photo ("2024/Paris trip"), and the rest in month folders. Every name is made
// drive-safe (PathRules) and names are compared by their name key (foldedName).
// Lengths count UTF-16 code units; every name also fits the drive's limit in bytes.
// Nothing here fails.
#include "LarkspurKit/Date.h"
#include "LarkspurKit/JsonFwd.h"
#include "OrreryCore/model/Calendar.h"
#include "OrreryCore/model/Library.h"
#include "OrreryCore/model/PathRules.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orrery {

using larkspur::Date;
using larkspur::Json;

enum class LayoutKind {
    yearThenAlbum,  // album members go to album folders, the rest to month folders
    byDate,         // every asset goes to its month folder
};

// "yearThenAlbum" or "byDate".
std::string_view rawValue(LayoutKind kind);
// The kind of a raw text; none for any other text.
std::optional<LayoutKind> layoutKind(std::string_view raw);

// The raw text as a JSON string; any other text fails to decode.
void to_json(Json& json, const LayoutKind& kind);
void from_json(const Json& json, LayoutKind& kind);

// The folder given to one album, kept in the catalog between runs.
struct CatalogAlbum {
    std::string title;                 // the album's title when the folder was given
    std::vector<std::string> parents;  // titles of the folders holding it, outermost first
    std::optional<int64_t> year;       // the folder's year part; none without a dated member
    std::string folder;                // relative to the backup folder, joined by "/"

    friend bool operator==(const CatalogAlbum&, const CatalogAlbum&) = default;
};

void to_json(Json& json, const CatalogAlbum& album);
void from_json(const Json& json, CatalogAlbum& album);
void from_json(const larkspur::ReadJson& json, CatalogAlbum& album);

struct Layout {
    LayoutKind kind = LayoutKind::yearThenAlbum;
    Calendar calendar;
    // The language whose month names month folders carry; none: two digits only.
    std::optional<std::string> monthLanguage;
    // The month names of monthLanguage, folder-safe, index 0 = month 1; present exactly
    // when monthLanguage is.
    std::optional<std::vector<std::string>> monthNames;

    // The folder of assets without a date, and the year part of an undated album.
    static constexpr std::string_view undated = "Undated";
    // The folder inside every main folder for the files that are not the main file.
    static constexpr std::string_view extras = "Originals and extras";
    // The longest album folder path; five units are kept for a " (n)" suffix.
    static constexpr int64_t albumPathLimit = 120;

    // A layout with the month names of `monthLanguage` when one is given.
    static Layout make(LayoutKind kind, Calendar calendar, std::optional<std::string> monthLanguage);

    // The standalone month names of a language, folder-safe. (Named apart from the field.)
    static std::vector<std::string> monthNamesOf(std::string_view language, const Calendar& calendar);

    // The user's preferred language, from LANGUAGE, LC_ALL, LC_MESSAGES and LANG in that
    // order ("de_DE.UTF-8" gives "de-DE"); "en" when none names one.
    static std::string defaultMonthLanguage();
    // The same rule over any source of environment values (absent when unset).
    static std::string preferredLanguage(const std::function<std::optional<std::string>(std::string_view)>& env);

    // "06", or "06 June" with month names.
    std::string monthFolder(int64_t month) const;
    // "<year>/<month folder>" of the date in the layout's calendar, or "Undated".
    std::string monthPath(std::optional<Date> date) const;

    // The folder record of every album with members, keeping known folders that still fit.
    // Every name fits a drive that takes names of up to `nameLimit` bytes, and no new folder
    // is, under the name key, an album's folder and a folder holding albums at once.
    std::map<std::string, CatalogAlbum> albumFolders(const std::vector<AssetRow>& assets,
                                                     const std::vector<AlbumRow>& albums,
                                                     const std::map<std::string, CatalogAlbum>& known,
                                                     int64_t nameLimit = PathRules::nameBytes) const;
    // The same, with the creation date of an asset (that of its last row) told by
    // `createdOf`, none for an asset not among them: the rows need not be gathered in a list.
    using CreatedOf = std::function<std::optional<Date>(const std::string& id)>;
    std::map<std::string, CatalogAlbum> albumFolders(const CreatedOf& createdOf, const std::vector<AlbumRow>& albums,
                                                     const std::map<std::string, CatalogAlbum>& known,
                                                     int64_t nameLimit = PathRules::nameBytes) const;

    // The album folders of every member of an album that has a folder record, keyed by
    // views of the albums' member identifiers, each folder once in album order; empty by
    // date. An asset without an entry here goes to its month path.
    std::unordered_map<std::string_view, std::vector<std::string>> albumFoldersByMember(
        const std::vector<AlbumRow>& albums, const std::map<std::string, CatalogAlbum>& albumFolders) const;

    // The folders each asset is written to: its album folders, else its month path.
    std::map<std::string, std::vector<std::string>> assetFolders(
        const std::vector<AssetRow>& assets, const std::vector<AlbumRow>& albums,
        const std::map<std::string, CatalogAlbum>& albumFolders) const;

    // Whether the folder is one of the month folders of the year; never without a year, as
    // "Undated" holds no month folders.
    bool isMonthFolder(std::string_view folder, std::optional<int64_t> year) const;

    // The main folder a folder belongs to: without its last component when that is an
    // extras folder.
    static std::string mainFolder(std::string_view folder);
    // Whether the last component has the name key of "Originals and extras".
    static bool isExtrasFolder(std::string_view path);
    // "<folder>/Originals and extras".
    static std::string extrasFolder(std::string_view folder);

    // The parent titles made folder-safe and fitted into `limit`, each within `bytes` bytes.
    static std::vector<std::string> fitAlbumPath(const std::vector<std::string>& parents, int64_t limit,
                                                 int64_t bytes = PathRules::nameBytes);
    // One component shortened to `length` units and `bytes` bytes, never empty, never an
    // extras folder's name.
    static std::string trimName(std::string_view name, int64_t length, int64_t bytes = PathRules::nameBytes);
    // The earliest date (the first of equal ones); none for an empty list.
    static std::optional<Date> earliest(const std::vector<Date>& dates);

    friend bool operator==(const Layout&, const Layout&) = default;
};

// The month folder of a date, made once for each month rather than once for each asset:
// the path depends on the year and the month alone.
class MonthFolders {
public:
    explicit MonthFolders(const Layout& layout) : layout_(layout) {}

    const std::string& of(std::optional<Date> date);

private:
    const Layout& layout_;
    std::optional<std::string> undated_;
    std::map<std::pair<int64_t, int64_t>, std::string> paths_;
};

}  // namespace orrery
