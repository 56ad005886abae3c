#include "OrreryCore/BackupFiles.h"

#include "LarkspurKit/Unicode.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <span>
#include <tuple>
#include <utility>

namespace orrery::BackupFiles {

namespace Csv = larkspur::Csv;

bool isDetailsFile(std::string_view name) {
    constexpr std::string_view plain = "Photo details.csv";
    constexpr std::string_view head = "Photo details (";
    constexpr std::string_view tail = ").csv";
    if (name == plain) return true;
    if (!name.starts_with(head) || !name.ends_with(tail) || name.size() <= head.size() + tail.size()) return false;
    std::string_view number = name.substr(head.size(), name.size() - head.size() - tail.size());
    for (char32_t c : larkspur::Unicode::scalars(number))
        if (u_charType(static_cast<UChar32>(c)) != U_DECIMAL_DIGIT_NUMBER) return false;
    return true;
}

bool isDotName(std::string_view name) { return name.starts_with('.'); }

std::string kind(const AssetDetails& details) {
    // The first bit the asset has wins.
    static constexpr std::pair<uint64_t, std::string_view> videoKinds[] = {
        {0x20000, "Slo-mo"}, {0x40000, "Time-lapse"}, {0x80000, "Screen recording"}, {0x200000, "Cinematic"}};
    static constexpr std::pair<uint64_t, std::string_view> photoKinds[] = {
        {0x4, "Screenshot"}, {0x1, "Panorama"}, {0x10, "Portrait"}, {0x8, "Live Photo"}, {0x40, "Animated"}};
    using Kinds = std::span<const std::pair<uint64_t, std::string_view>>;
    for (const auto& [bit, word] : details.video ? Kinds(videoKinds) : Kinds(photoKinds))
        if (details.subtypes & bit) return std::string(word);
    return details.video ? "Video" : "Photo";
}

DateFormatter dateFormatter(const Calendar& calendar) {
    auto cells = std::make_shared<Csv::DateCells>(calendar.timeZone);
    return [cells](std::optional<Date> date) { return (*cells)(date); };
}

std::string csvData(const std::vector<Csv::Row>& rows) { return Csv::data(rows); }

namespace {

std::string inPhotos(const CatalogEntry& entry, const CatalogFile& file) {
    if (entry.gone) return "No";
    if (file.gone) return "Set aside";
    return "Yes";
}

std::string yesNo(bool value) { return value ? "Yes" : "No"; }

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) out += (i ? " | " : "") + items[i];
    return out;
}

// Every (entry, file) pair, ascending by the file's path in code point order of NFC.
std::vector<std::pair<const CatalogEntry*, const CatalogFile*>> fileRows(
    const std::map<std::string, CatalogEntry>& catalog) {
    // Plain ASCII is its own NFC, so only other paths need a normalised copy as their key;
    // a deque keeps those copies where they are while it grows.
    std::deque<std::string> normalised;
    std::vector<std::tuple<std::string_view, const CatalogEntry*, const CatalogFile*>> keyed;
    for (const auto& [id, entry] : catalog)
        for (const CatalogFile& file : entry.files) {
            const bool ascii =
                std::ranges::all_of(file.path, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
            const std::string_view key =
                ascii ? std::string_view(file.path) : normalised.emplace_back(larkspur::Unicode::nfc(file.path));
            keyed.emplace_back(key, &entry, &file);
        }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
    std::vector<std::pair<const CatalogEntry*, const CatalogFile*>> rows;
    rows.reserve(keyed.size());
    for (const auto& [key, entry, file] : keyed) rows.emplace_back(entry, file);
    return rows;
}

}  // namespace

Csv::Row manifestRow(const CatalogEntry& entry, const CatalogFile& file, const DateFormatter& formatter) {
    return {Csv::guarded(file.path),
            Csv::integer(file.size),
            file.sha256,
            formatter(entry.asset.created),
            kind(entry.asset.details),
            inPhotos(entry, file)};
}

std::string manifest(const std::map<std::string, CatalogEntry>& catalog, const Calendar& calendar) {
    DateFormatter formatter = dateFormatter(calendar);
    const auto files = fileRows(catalog);
    // Written row by row into a text sized beforehand: a large library's manifest runs to
    // tens of megabytes, and a table of every cell first would hold it several times over.
    size_t size = 128;
    for (const auto& [entry, file] : files) size += file->path.size() + 128;
    std::string out;
    out.reserve(size);
    out += Csv::byteOrderMark;
    Csv::appendRow(out, {"File", "Size", "SHA-256", "Date taken", "Kind", "In Photos"});
    for (const auto& [entry, file] : files) Csv::appendRow(out, manifestRow(*entry, *file, formatter));
    return out;
}

std::string photoDetails(const std::map<std::string, CatalogEntry>& catalog, const Calendar& calendar) {
    DateFormatter formatter = dateFormatter(calendar);
    std::vector<Csv::Row> rows = {{"Folder", "File", "Date taken", "Latitude", "Longitude", "Favorite", "Albums",
                                   "Kind", "Edited", "In Photos", "Caption", "Keywords", "Rating"}};
    for (const auto& [entry, file] : fileRows(catalog)) {
        const AssetRow& asset = entry->asset;
        const AssetDetails& details = asset.details;
        std::string albums = entry->gone ? std::string() : joined(entry->albums.value_or(std::vector<std::string>{}));
        rows.push_back({Csv::guarded(file->parent()),
                        Csv::guarded(file->name()),
                        formatter(asset.created),
                        Csv::coordinate(details.latitude),
                        Csv::coordinate(details.longitude),
                        yesNo(details.favorite),
                        Csv::guarded(albums),
                        kind(details),
                        yesNo(asset.edited),
                        inPhotos(*entry, *file),
                        Csv::guarded(details.caption.value_or("")),
                        Csv::guarded(joined(details.keywords)),
                        Csv::integer(details.rating)});
    }
    return csvData(rows);
}

}  // namespace orrery::BackupFiles
