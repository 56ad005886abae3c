/*
 * Turns the backup catalog into two CSV texts, a manifest and a photo details table, and
 * recognises details files and dot names by name alone. Both texts take their order from fileRows,
 * which flattens the catalog to one row per file, sorted by normalised path. The manifest is then
 * appended cell by cell to a single string, while the details table is built as rows first and
 * handed to the Csv helpers. Nothing here touches the disk or keeps state between calls.
 */
#include "OrreryCore/BackupFiles.h"

#include "LarkspurKit/Unicode.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <deque>
#include <memory>
#include <span>
#include <tuple>
#include <utility>

namespace orrery::BackupFiles {

namespace Csv = larkspur::Csv;

// Accepts the plain name or a numbered one such as "Photo details (2).csv", where the text between
// head and tail is "2". The match is exact, so a different case or an extra space fails.
bool isDetailsFile(std::string_view name) {
    constexpr std::string_view plain = "Photo details.csv";
    constexpr std::string_view head = "Photo details (";
    constexpr std::string_view tail = ").csv";
    if (name == plain) return true;
    // Head and tail take 15 and 5 characters, so a name must be longer than 20: "Photo details
    // ().csv" has no number and is refused.
    if (!name.starts_with(head) || !name.ends_with(tail) || name.size() <= head.size() + tail.size()) return false;
    std::string_view number = name.substr(head.size(), name.size() - head.size() - tail.size());
    // Decimal digits of any script count, and those outside ASCII take several UTF-8 bytes, hence
    // the walk by scalar rather than by byte.
    for (char32_t c : larkspur::Unicode::scalars(number))
        if (u_charType(static_cast<UChar32>(c)) != U_DECIMAL_DIGIT_NUMBER) return false;
    return true;
}

bool isDotName(std::string_view name) { return name.starts_with('.'); }

namespace {

std::string_view kindWord(const AssetDetails& details) {
    // The first bit the asset has wins.
    static constexpr std::pair<uint64_t, std::string_view> videoKinds[] = {
        {0x20000, "Slo-mo"}, {0x40000, "Time-lapse"}, {0x80000, "Screen recording"}, {0x200000, "Cinematic"}};
    // The order is the priority, not the numeric value: subtypes 0x18 has both 0x10 and 0x8 and
    // gives "Portrait", not "Live Photo".
    static constexpr std::pair<uint64_t, std::string_view> photoKinds[] = {
        {0x4, "Screenshot"}, {0x1, "Panorama"}, {0x10, "Portrait"}, {0x8, "Live Photo"}, {0x40, "Animated"}};
    using Kinds = std::span<const std::pair<uint64_t, std::string_view>>;
    for (const auto& [bit, word] : details.video ? Kinds(videoKinds) : Kinds(photoKinds))
        if (details.subtypes & bit) return word;
    return details.video ? "Video" : "Photo";
}

}  // namespace

std::string kind(const AssetDetails& details) { return std::string(kindWord(details)); }

DateFormatter dateFormatter(const Calendar& calendar) {
    auto cells = std::make_shared<Csv::DateCells>(calendar.timeZone);
    // The lambda holds the cells by shared pointer, so they live as long as the formatter and its
    // copies use the same ones.
    return [cells](std::optional<Date> date) { return (*cells)(date); };
}

std::string csvData(const std::vector<Csv::Row>& rows) { return Csv::data(rows); }

namespace {

std::string_view inPhotosWord(const CatalogEntry& entry, const CatalogFile& file) {
    // A gone asset outranks a gone file: with both flags set the answer is "No", not "Set aside".
    if (entry.gone) return "No";
    if (file.gone) return "Set aside";
    return "Yes";
}

std::string inPhotos(const CatalogEntry& entry, const CatalogFile& file) {
    return std::string(inPhotosWord(entry, file));
}

std::string yesNo(bool value) { return value ? "Yes" : "No"; }

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) out += (i ? " | " : "") + items[i];
    return out;
}

// Appends one cell as Csv::field writes it, the guard's apostrophe first when asked.
void appendCell(std::string& out, std::string_view cell, bool guard = false) {
    // The guard looks at the first character alone, since a spreadsheet may take a cell starting
    // with one of these as a formula. The empty check must come before front().
    const bool marked =
        guard && !cell.empty() && std::string_view("=+-@\t\r").find(cell.front()) != std::string_view::npos;
    // One pass over the cell: find_first_of would scan it once for each of the four.
    const bool plain =
        std::ranges::none_of(cell, [](char c) { return c == ',' || c == '"' || c == '\n' || c == '\r'; });
    if (plain) {
        if (marked) out += '\'';
        out += cell;
        return;
    }
    // The apostrophe goes inside the quotes, so a guarded =a,b becomes "'=a,b" and still reads
    // back as one cell.
    out += '"';
    if (marked) out += '\'';
    for (char c : cell) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

// The rows point into the catalog, so it must outlive them and keep its entries and file lists
// unchanged meanwhile.
std::vector<FileRow> fileRows(const std::map<std::string, CatalogEntry>& catalog) {
    // Plain ASCII is its own canonical form, so only other paths need a normalised copy as
    // their key; a deque keeps those copies where they are while it grows. The position in
    // the catalog breaks ties, so an unstable sort gives the stable order.
    struct Keyed {
        std::string_view key;
        size_t position;
        FileRow row;
    };
    std::deque<std::string> normalised;
    std::vector<Keyed> keyed;
    for (const auto& [id, entry] : catalog)
        for (const CatalogFile& file : entry.files) {
            const bool ascii = larkspur::Unicode::isAscii(file.path);
            const std::string_view key =
                ascii ? std::string_view(file.path) : normalised.emplace_back(larkspur::Unicode::nfc(file.path));
            // The size before the push is the row's index, so files with equal keys stay in order
            // of asset id, then of their place in the entry.
            keyed.push_back({key, keyed.size(), {&entry, &file}});
        }
    // Keys compare byte by byte, with no locale or case folding: "Z" sorts before "a".
    std::ranges::sort(keyed, [](const Keyed& a, const Keyed& b) {
        const int order = a.key.compare(b.key);
        return order != 0 ? order < 0 : a.position < b.position;
    });
    std::vector<FileRow> rows;
    rows.reserve(keyed.size());
    for (const Keyed& item : keyed) rows.push_back(item.row);
    return rows;
}

namespace {

}  // namespace

// Columns and their order must match the header and the cells written in manifestOfRows; change
// them together.
Csv::Row manifestRow(const CatalogEntry& entry, const CatalogFile& file, const DateFormatter& formatter) {
    return {Csv::guarded(file.path),
            Csv::integer(file.size),
            file.sha256,
            formatter(entry.asset.created),
            kind(entry.asset.details),
            inPhotos(entry, file)};
}

std::string manifest(const std::map<std::string, CatalogEntry>& catalog, const Calendar& calendar) {
    return manifestOfRows(fileRows(catalog), calendar);
}

std::string manifestOfRows(const std::vector<FileRow>& files, const Calendar& calendar) {
    const Csv::DateCells dates(calendar.timeZone);
    // Written cell by cell into a text sized beforehand, the same bytes as manifestRow's
    // cells through Csv::appendRow: a large library's manifest runs to tens of megabytes,
    // and a table of every cell first would hold it several times over.
    size_t size = 128;
    // An estimate, not a limit: 128 bytes per row cover the cells beside the path, and a longer
    // row only makes the string grow.
    for (const auto& [entry, file] : files) size += file->path.size() + 128;
    std::string out;
    out.reserve(size);
    out += Csv::byteOrderMark;
    Csv::appendRow(out, {"File", "Size", "SHA-256", "Date taken", "Kind", "In Photos"});
    for (const auto& [entry, file] : files) {
        appendCell(out, file->path, true);
        out += ',';
        char digits[24];
        const auto written = std::to_chars(std::begin(digits), std::end(digits), file->size);
        // to_chars writes no terminating zero, so the end pointer it returns marks the length.
        out.append(digits, written.ptr);
        out += ',';
        appendCell(out, file->sha256);
        out += ',';
        appendCell(out, dates(entry->asset.created));
        out += ',';
        appendCell(out, kindWord(entry->asset.details));
        out += ',';
        appendCell(out, inPhotosWord(*entry, *file));
        out += "\r\n";
    }
    return out;
}

// Writes one row per file, so an asset with two files has its date, place, caption and keywords
// repeated on both.
std::string photoDetails(const std::map<std::string, CatalogEntry>& catalog, const Calendar& calendar) {
    DateFormatter formatter = dateFormatter(calendar);
    std::vector<Csv::Row> rows = {{"Folder", "File", "Date taken", "Latitude", "Longitude", "Favorite", "Albums",
                                   "Kind", "Edited", "In Photos", "Caption", "Keywords", "Rating"}};
    for (const auto& [entry, file] : fileRows(catalog)) {
        const AssetRow& asset = entry->asset;
        const AssetDetails& details = asset.details;
        // A gone asset shows no albums even if its entry still lists some; an entry without an
        // album list gives the same blank cell.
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
