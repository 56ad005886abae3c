#include "OrreryCore/model/Layout.h"

#include "LarkspurKit/Json.h"
#include "LarkspurKit/Language.h"
#include "LarkspurKit/Unicode.h"
#include "OrreryCore/model/PathRules.h"

#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <unordered_map>
#include <utility>

namespace orrery {

namespace json = larkspur::json;
namespace Unicode = larkspur::Unicode;

namespace {

constexpr std::array<std::string_view, 2> kindNames = {"yearThenAlbum", "byDate"};

// The number in decimal, zero-padded to `width` characters, sign included ("%0*lld").
// Made for every asset of every plan, so without the cost of a formatted print.
std::string zeroPadded(int64_t n, size_t width) {
    char digits[24];
    const uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    const size_t count = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
    std::string out;
    if (n < 0) out.push_back('-');
    if (out.size() + count < width) out.append(width - out.size() - count, '0');
    out.append(digits, count);
    return out;
}

std::string twoDigits(int64_t n) { return zeroPadded(n, 2); }

std::string yearText(std::optional<int64_t> year) {
    if (!year) return std::string(Layout::undated);
    return zeroPadded(*year, 4);
}

const std::string& extrasKey() {
    static const std::string key = foldedName(Layout::extras);
    return key;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += '/';
        out += parts[i];
    }
    return out;
}

// The text without whole characters from its end until it has at most `limit` code units.
std::string cutTo(std::string_view text, int64_t limit) {
    std::string out(text);
    if (Unicode::utf16Length(out) <= limit) return out;
    auto bounds = Unicode::graphemeBounds(out);
    size_t count = bounds.size() - 1;
    while (count > 0 && Unicode::utf16Length(std::string_view(out).substr(0, bounds[count])) > limit) --count;
    return out.substr(0, bounds[count]);
}

// Whether any component (split at "/", empty ones skipped) passes the test.
template <class Test>
bool anyComponent(std::string_view folder, Test test) {
    size_t start = 0;
    while (start <= folder.size()) {
        size_t end = folder.find('/', start);
        if (end == std::string_view::npos) end = folder.size();
        std::string_view part = folder.substr(start, end - start);
        if (!part.empty() && test(part)) return true;
        start = end + 1;
    }
    return false;
}

bool hasExtrasComponent(std::string_view folder) {
    return anyComponent(folder, [](std::string_view part) { return foldedName(part) == extrasKey(); });
}

// Whether every component is a name the drive takes.
bool fitsDrive(std::string_view folder, int64_t nameLimit) {
    return !anyComponent(folder, [&](std::string_view part) { return std::cmp_greater(part.size(), nameLimit); });
}

// The album folders given so far, by name key, and the folders that hold them. On a drive
// that compares names without case or composition, "2024/trip" and "2024/Trip/inside" are
// one folder: a folder of albums must never be an album's folder too, either way round.
class TakenFolders {
public:
    void take(const std::string& folder) {
        const std::string key = foldedName(folder);
        for (size_t slash = key.find('/'); slash != std::string::npos; slash = key.find('/', slash + 1))
            holding_.insert(key.substr(0, slash));
        albums_.insert(key);
    }
    // Whether a new album folder may have this key.
    bool isFree(const std::string& key) const { return !albums_.contains(key) && !holding_.contains(key); }
    // Whether an album has the folder of this key.
    bool isAlbum(const std::string& key) const { return albums_.contains(key); }

private:
    std::set<std::string> albums_;
    std::set<std::string> holding_;
};

// The parent components after the year, each numbered where the folder it makes is
// already an album's folder, so that the album goes beside that folder rather than into it.
void keepApartFromAlbums(std::vector<std::string>& parts, const TakenFolders& taken, int64_t nameLimit) {
    std::string path = parts.empty() ? std::string() : parts.front();
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::string plain = parts[i];
        for (int64_t n = 2; taken.isAlbum(foldedName(path + "/" + parts[i])); ++n)
            parts[i] = PathRules::numbered(plain, n, nameLimit);
        path += "/" + parts[i];
    }
}

// The folder of an album that gets a new one: the first of "<year>/<parents>/<title>",
// then with " (2)", " (3)", ... that is free and no month folder.
//
// Month folders lie right inside a dated year and nowhere else, so only an album that sits
// there beside them keeps clear of their names, in this layout's naming and in the two digits
// of the older one. Inside its parents' folders or under "Undated" a title such as "01"
// (a Pictures folder sorted by year and month) has no twin and keeps its plain name.
std::string newAlbumFolder(const Layout& layout, const AlbumRow& album, std::optional<int64_t> year,
                           const TakenFolders& taken, int64_t nameLimit) {
    const std::string yearPart = yearText(year);
    const std::string safeTitle = PathRules::folderName(album.title);
    const std::string titlePart = PathRules::fit(safeTitle, PathRules::titleLimit, album.id, nameLimit);
    const int64_t parentsLimit =
        Layout::albumPathLimit - Unicode::utf16Length(yearPart) - Unicode::utf16Length(titlePart) - 2 - 5;
    std::vector<std::string> prefixParts{yearPart};
    for (auto& parent : Layout::fitAlbumPath(album.parents, parentsLimit, nameLimit)) prefixParts.push_back(std::move(parent));
    keepApartFromAlbums(prefixParts, taken, nameLimit);
    const std::string prefix = joined(prefixParts);

    std::set<std::string> months;
    if (year && prefixParts.size() == 1)
        for (int64_t m = 1; m <= 12; ++m) {
            months.insert(foldedName(prefix + "/" + twoDigits(m)));
            months.insert(foldedName(prefix + "/" + layout.monthFolder(m)));
        }
    for (int64_t n = 1;; ++n) {
        const std::string suffix = PathRules::counter(n);
        const int64_t size = static_cast<int64_t>(suffix.size());  // a suffix is ASCII: as many units as bytes
        std::string folder =
            prefix + "/" + PathRules::fit(safeTitle, PathRules::titleLimit - size, album.id, nameLimit - size) + suffix;
        const std::string key = foldedName(folder);
        if (taken.isFree(key) && !months.contains(key)) return folder;
    }
}

}  // namespace

std::string_view rawValue(LayoutKind kind) { return kindNames[static_cast<size_t>(kind)]; }

std::optional<LayoutKind> layoutKind(std::string_view raw) {
    for (size_t i = 0; i < kindNames.size(); ++i)
        if (kindNames[i] == raw) return static_cast<LayoutKind>(i);
    return std::nullopt;
}

void to_json(Json& out, const LayoutKind& kind) { out = std::string(rawValue(kind)); }

void from_json(const Json& in, LayoutKind& kind) {
    std::string raw = json::decodeString(in);
    auto parsed = layoutKind(raw);
    if (!parsed)
        throw larkspur::DecodingError("dataCorrupted: Cannot initialize LayoutKind from invalid String value " +
                                      raw);
    kind = *parsed;
}

void to_json(Json& out, const CatalogAlbum& album) {
    json::put(out, "title", album.title);
    json::put(out, "parents", album.parents);
    json::put(out, "year", album.year);
    json::put(out, "folder", album.folder);
}

namespace {
template <larkspur::ReadableJson J>
void readCatalogAlbum(const J& in, CatalogAlbum& album) {
    album = CatalogAlbum{
        .title = json::required<std::string>(in, "title"),
        .parents = json::required<std::vector<std::string>>(in, "parents"),
        .year = json::optional<int64_t>(in, "year"),
        .folder = json::required<std::string>(in, "folder"),
    };
}
}  // namespace

void from_json(const Json& in, CatalogAlbum& album) { readCatalogAlbum(in, album); }
void from_json(const larkspur::ReadJson& in, CatalogAlbum& album) { readCatalogAlbum(in, album); }

Layout Layout::make(LayoutKind kind, Calendar calendar, std::optional<std::string> monthLanguage) {
    Layout layout{.kind = kind, .calendar = std::move(calendar), .monthLanguage = std::move(monthLanguage)};
    if (layout.monthLanguage) layout.monthNames = monthNamesOf(*layout.monthLanguage, layout.calendar);
    return layout;
}

std::vector<std::string> Layout::monthNamesOf(std::string_view language, const Calendar&) {
    // The calendar is always Gregorian; its time zone has no bearing on month names.
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(std::string(language), status);
    if (U_FAILURE(status) || locale.isBogus()) locale = icu::Locale(std::string(language).c_str());
    status = U_ZERO_ERROR;
    locale.setKeywordValue("calendar", "gregorian", status);
    status = U_ZERO_ERROR;
    icu::DateFormatSymbols symbols(locale, status);
    std::vector<std::string> names;
    if (U_FAILURE(status)) return names;
    int32_t count = 0;
    const icu::UnicodeString* months =
        symbols.getMonths(count, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::WIDE);
    for (int32_t i = 0; i < count; ++i) {
        std::string name;
        months[i].toUTF8String(name);
        names.push_back(PathRules::folderName(name));
    }
    return names;
}

std::string Layout::preferredLanguage(const std::function<std::optional<std::string>(std::string_view)>& env) {
    return larkspur::Language::preferred(env);
}

std::string Layout::defaultMonthLanguage() { return larkspur::Language::current(); }

std::string Layout::monthFolder(int64_t month) const {
    std::string out = twoDigits(month);
    if (monthNames && month >= 1 && month <= static_cast<int64_t>(monthNames->size()))
        out += " " + (*monthNames)[static_cast<size_t>(month - 1)];
    return out;
}

std::string Layout::monthPath(std::optional<Date> date) const {
    if (!date) return std::string(undated);
    auto parts = calendar.components(*date);
    return yearText(parts.year) + "/" + monthFolder(parts.month);
}

std::map<std::string, CatalogAlbum> Layout::albumFolders(const std::vector<AssetRow>& assets,
                                                         const std::vector<AlbumRow>& albums,
                                                         const std::map<std::string, CatalogAlbum>& known,
                                                         int64_t nameLimit) const {
    // Creation dates by asset, the last row of an identifier winning; needed only for an
    // album that gets a new folder, so made on first use.
    std::unordered_map<std::string_view, std::optional<Date>> created;
    const CreatedOf createdOf = [&](const std::string& id) -> std::optional<Date> {
        if (created.empty())
            for (const auto& asset : assets) created.insert_or_assign(asset.id, asset.created);
        auto it = created.find(id);
        return it == created.end() ? std::nullopt : it->second;
    };
    return albumFolders(createdOf, albums, known, nameLimit);
}

std::map<std::string, CatalogAlbum> Layout::albumFolders(const CreatedOf& createdOf, const std::vector<AlbumRow>& albums,
                                                         const std::map<std::string, CatalogAlbum>& known,
                                                         int64_t nameLimit) const {
    std::map<std::string, CatalogAlbum> result;
    if (kind == LayoutKind::byDate) return result;

    std::vector<const AlbumRow*> withMembers;
    for (const auto& album : albums)
        if (!album.members.empty()) withMembers.push_back(&album);

    // Known folders that still fit their album, and the drive, stay.
    for (const AlbumRow* album : withMembers) {
        auto it = known.find(album->id);
        if (it == known.end()) continue;
        const CatalogAlbum& record = it->second;
        if (record.title == album->title && record.parents == album->parents &&
            !isMonthFolder(record.folder, record.year) && !hasExtrasComponent(record.folder) &&
            fitsDrive(record.folder, nameLimit))
            result.emplace(album->id, record);
    }

    // Every known folder stays taken, but those of albums that lose theirs now; records
    // of albums that are gone or empty hold on to their folders.
    std::set<std::string> losing;
    for (const AlbumRow* album : withMembers)
        if (!result.contains(album->id)) losing.insert(album->id);
    TakenFolders taken;
    for (const auto& [id, record] : known)
        if (!losing.contains(id)) taken.take(record.folder);

    for (const AlbumRow* album : withMembers) {
        if (result.contains(album->id)) continue;
        std::optional<int64_t> year;
        if (auto it = known.find(album->id); it != known.end() && it->second.year) {
            year = it->second.year;
        } else {
            std::vector<Date> dates;
            for (const auto& member : album->members)
                if (auto c = createdOf(member)) dates.push_back(*c);
            if (auto first = earliest(dates)) year = calendar.components(*first).year;
        }
        std::string folder = newAlbumFolder(*this, *album, year, taken, nameLimit);
        taken.take(folder);
        result.emplace(album->id, CatalogAlbum{
                                      .title = album->title,
                                      .parents = album->parents,
                                      .year = year,
                                      .folder = std::move(folder),
                                  });
    }
    return result;
}

std::unordered_map<std::string_view, std::vector<std::string>> Layout::albumFoldersByMember(
    const std::vector<AlbumRow>& albums, const std::map<std::string, CatalogAlbum>& albumFolders) const {
    std::unordered_map<std::string_view, std::vector<std::string>> inAlbums;
    if (kind == LayoutKind::yearThenAlbum) {
        for (const auto& album : albums) {
            auto it = albumFolders.find(album.id);
            if (it == albumFolders.end() || album.members.empty()) continue;
            for (const auto& member : album.members) {
                auto& list = inAlbums[member];
                if (std::find(list.begin(), list.end(), it->second.folder) == list.end())
                    list.push_back(it->second.folder);
            }
        }
    }
    return inAlbums;
}

std::map<std::string, std::vector<std::string>> Layout::assetFolders(
    const std::vector<AssetRow>& assets, const std::vector<AlbumRow>& albums,
    const std::map<std::string, CatalogAlbum>& albumFolders) const {
    const auto inAlbums = albumFoldersByMember(albums, albumFolders);
    std::map<std::string, std::vector<std::string>> result;
    for (const auto& asset : assets) {
        auto it = inAlbums.find(asset.id);
        result[asset.id] = it != inAlbums.end() ? it->second : std::vector<std::string>{monthPath(asset.created)};
    }
    return result;
}

bool Layout::isMonthFolder(std::string_view folder, std::optional<int64_t> year) const {
    // Photos without a date lie in "Undated" itself, with no month folders inside it.
    if (!year) return false;
    const std::string key = foldedName(folder);
    const std::string prefix = yearText(year) + "/";
    for (int64_t m = 1; m <= 12; ++m)
        if (foldedName(prefix + monthFolder(m)) == key) return true;
    return false;
}

std::string Layout::mainFolder(std::string_view folder) {
    if (isExtrasFolder(folder)) return std::string(PathRules::parentFolder(folder));
    return std::string(folder);
}

bool Layout::isExtrasFolder(std::string_view path) {
    const std::string_view last = PathRules::lastComponent(path);
    const std::string& key = extrasKey();
    // Asked for every file the planner looks at: an ASCII name is compared in one pass,
    // folding its capitals on the way.
    bool same = last.size() == key.size();
    for (size_t i = 0; i < last.size(); ++i) {
        const auto c = static_cast<unsigned char>(last[i]);
        if (c >= 0x80) return foldedName(last) == key;
        if (same) same = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) == key[i];
    }
    return same;
}

std::string Layout::extrasFolder(std::string_view folder) {
    // A top-level photo folder would give "/Originals and extras": keep paths relative.
    if (folder.empty()) return std::string(extras);
    return std::string(folder) + "/" + std::string(extras);
}

std::vector<std::string> Layout::fitAlbumPath(const std::vector<std::string>& parents, int64_t limit, int64_t bytes) {
    std::vector<std::string> parts;
    for (const auto& parent : parents) parts.push_back(PathRules::folderName(parent));
    auto share = [&] { return limit / static_cast<int64_t>(parts.size()) - 1; };
    while (!parts.empty() && Unicode::utf16Length(joined(parts)) > limit && share() <= 7)
        parts.erase(parts.begin());
    if (!parts.empty() && Unicode::utf16Length(joined(parts)) > limit) {
        const int64_t each = share();
        for (auto& part : parts) part = trimName(part, each, bytes);
    }
    // Whatever its share, no component may be longer than the drive takes.
    for (auto& part : parts)
        if (std::cmp_greater(part.size(), bytes)) part = trimName(part, Unicode::utf16Length(part), bytes);
    return parts;
}

std::string Layout::trimName(std::string_view name, int64_t length, int64_t bytes) {
    std::string out = PathRules::cutToBytes(cutTo(name, length), bytes);
    while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
    if (out.empty()) return "_";
    if (foldedName(out) == extrasKey()) out += "_";
    return out;
}

std::optional<Date> Layout::earliest(const std::vector<Date>& dates) {
    std::optional<Date> first;
    for (const Date& date : dates)
        if (!first || date < *first) first = date;
    return first;
}

const std::string& MonthFolders::of(std::optional<Date> date) {
    if (!date) {
        if (!undated_) undated_ = layout_.monthPath(std::nullopt);
        return *undated_;
    }
    const Calendar::Components day = layout_.calendar.components(*date);
    auto [it, added] = paths_.try_emplace({day.year, day.month});
    if (added) it->second = layout_.monthPath(date);
    return it->second;
}

}  // namespace orrery
