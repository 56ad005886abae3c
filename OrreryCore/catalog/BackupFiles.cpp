/*
 * Builds the CSV records of a backup from the in-memory catalog and tells which file names belong
 * to the photo details. fileRows flattens the catalog into one pointer pair per file and sorts the
 * pairs by path; the manifest and the photo details both walk that list, so their rows come in the
 * same order. The manifest is written straight to text in parallel slices, while the photo details
 * go through a table of cells. The row pointers lead into the catalog, which has to stay unchanged
 * until the text is built.
 */
#include "OrreryCore/catalog/BackupFiles.h"

#include "LarkspurKit/SplitWork.h"
#include "LarkspurKit/Unicode.h"
#include "LarkspurKit/LargeText.h"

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

bool isDetailsFile(std::string_view name) {
    constexpr std::string_view plain = "Photo details.csv";
    constexpr std::string_view head = "Photo details (";
    constexpr std::string_view tail = ").csv";
    if (name == plain) return true;
    // The size test refuses empty brackets: head and tail are 15 and 5 bytes, so "Photo details
    // (2).csv" with 21 leaves "2", and "Photo details ().csv" with 20 is refused.
    if (!name.starts_with(head) || !name.ends_with(tail) || name.size() <= head.size() + tail.size()) return false;
    std::string_view number = name.substr(head.size(), name.size() - head.size() - tail.size());
    // Checked by character, not by byte, because the category test takes decimal digits of any
    // script, not just 0 to 9. The value is not looked at, so "(0)" and "(007)" pass.
    for (char32_t c : larkspur::Unicode::scalars(number))
        if (u_charType(static_cast<UChar32>(c)) != U_DECIMAL_DIGIT_NUMBER) return false;
    return true;
}

bool isDotName(std::string_view name) { return name.starts_with('.'); }

namespace {

// The video flag picks the table before a bit is tested, so a photo bit on a video is ignored.
// Table order settles overlaps: a photo with 0x5 has both 0x4 and 0x1 and becomes "Screenshot",
// not "Panorama". The view returned points at a string literal and stays valid.
std::string_view kindWord(const AssetDetails& details) {
    // The first bit the asset has wins.
    static constexpr std::pair<uint64_t, std::string_view> videoKinds[] = {
        {0x20000, "Slo-mo"}, {0x40000, "Time-lapse"}, {0x80000, "Screen recording"}, {0x200000, "Cinematic"}};
    static constexpr std::pair<uint64_t, std::string_view> photoKinds[] = {
        {0x4, "Screenshot"}, {0x1, "Panorama"}, {0x10, "Portrait"}, {0x8, "Live Photo"}, {0x40, "Animated"}};
    using Kinds = std::span<const std::pair<uint64_t, std::string_view>>;
    for (const auto& [bit, word] : details.video ? Kinds(videoKinds) : Kinds(photoKinds))
        if (details.subtypes & bit) return word;
    return details.video ? "Video" : "Photo";
}

}  // namespace

std::string kind(const AssetDetails& details) { return std::string(kindWord(details)); }

// std::function has to be copyable, so the DateCells sits behind a shared pointer and copies of
// the formatter use the same one.
DateFormatter dateFormatter(const Calendar& calendar) {
    auto cells = std::make_shared<Csv::DateCells>(calendar.timeZone);
    return [cells](std::optional<Date> date) { return (*cells)(date); };
}

std::string csvData(const std::vector<Csv::Row>& rows) { return Csv::data(rows); }

namespace {

// The asset's state outranks the file's: a set-aside file of an asset that is gone reads "No".
std::string_view inPhotosWord(const CatalogEntry& entry, const CatalogFile& file) {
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
    // A spreadsheet may take a cell that begins with one of these for a formula; the apostrophe
    // makes it text. The empty test must come first, as front() on an empty view is undefined.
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
    // The apostrophe goes inside the quotes and inner quotes are doubled: a guarded cell =a"b,c is
    // written as "'=a""b,c".
    out += '"';
    if (marked) out += '\'';
    for (char c : cell) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

std::vector<FileRow> fileRows(const std::map<std::string, CatalogEntry>& catalog) {
    std::vector<FileRow> inCatalogOrder;
    for (const auto& [id, entry] : catalog)
        for (const CatalogFile& file : entry.files) inCatalogOrder.emplace_back(&entry, &file);
    const size_t count = inCatalogOrder.size();

    // Plain ASCII is its own canonical form, so only other paths need a normalised copy as
    // their key; a deque keeps those copies where they are while it grows. The position in
    // the catalog breaks ties: the order is total, so any sort, and any merge of sorted
    // runs, gives the one stable order.
    struct Keyed {
        // A view of the catalog's path or of a copy in normalised, so both must outlive the
        // sorting and merging.
        std::string_view key;
        size_t position;
    };
    const auto before = [](const Keyed& a, const Keyed& b) {
        // string_view compares chars as unsigned bytes, and UTF-8 bytes sort the same way as code
        // points, so this gives code point order without decoding.
        const int order = a.key.compare(b.key);
        return order != 0 ? order < 0 : a.position < b.position;
    };
    std::vector<Keyed> keyed(count);
    const size_t parts = larkspur::rangesFor(count, 2048);
    // One deque per slice, so slices that run at the same time never add to the same container.
    std::vector<std::deque<std::string>> normalised(parts);
    // Each slice keys and sorts its own run; the runs are then merged in pairs.
    larkspur::splitWork(count, parts, [&](size_t slice, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            const std::string& path = inCatalogOrder[i].second->path;
            const bool ascii = larkspur::Unicode::isAscii(path);
            keyed[i] = {ascii ? std::string_view(path) : normalised[slice].emplace_back(larkspur::Unicode::nfc(path)),
                        i};
        }
        std::sort(keyed.begin() + static_cast<ptrdiff_t>(from), keyed.begin() + static_cast<ptrdiff_t>(to), before);
    });
    // Run r goes from bounds[r] up to, but not including, bounds[r + 1]. These must be the very
    // cuts that splitWork handed out, since std::merge needs each run sorted already.
    std::vector<size_t> bounds;
    for (size_t slice = 0; slice <= parts; ++slice) bounds.push_back(larkspur::rangeBegin(slice, count, parts));
    std::vector<Keyed> merged(bounds.size() > 2 ? count : 0);
    // Each pass halves the number of runs, rounding up: 5 runs become 3, then 2, then 1, when only
    // two bounds are left.
    while (bounds.size() > 2) {
        const size_t runs = bounds.size() - 1;
        const size_t pairs = (runs + 1) / 2;
        larkspur::runEach(pairs, [&](size_t pair) {
            // Clamping gives an odd last run an empty partner. With 5 runs, pair 2 merges run 4
            // with the range from bounds[5] to bounds[5], which just copies run 4 across.
            const auto at = [&](size_t run) { return static_cast<ptrdiff_t>(bounds[std::min(run, runs)]); };
            std::merge(keyed.begin() + at(2 * pair), keyed.begin() + at(2 * pair + 1), keyed.begin() + at(2 * pair + 1),
                       keyed.begin() + at(2 * pair + 2), merged.begin() + at(2 * pair), before);
        });
        keyed.swap(merged);
        std::vector<size_t> next;
        for (size_t run = 0; run < runs; run += 2) next.push_back(bounds[run]);
        next.push_back(count);
        bounds = std::move(next);
    }
    std::vector<FileRow> rows;
    rows.reserve(count);
    for (const Keyed& item : keyed) rows.push_back(inCatalogOrder[item.position]);
    return rows;
}

// Cell order must match the heading row in manifestOfRows, which writes the same cells by hand; a
// change here is needed there too.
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
    std::string head(Csv::byteOrderMark);
    Csv::appendRow(head, {"File", "Size", "SHA-256", "Date taken", "Kind", "In Photos"});
    // Written cell by cell, the same bytes as manifestRow's cells through Csv::appendRow: a
    // large library's manifest runs to tens of megabytes, and a table of every cell first
    // would hold it several times over. Slices of the rows are written at the same time,
    // each into its own text with its own date formatter, and joined in order.
    const size_t parts = larkspur::rangesFor(files.size(), 1024);
    std::vector<std::string> pieces(parts);
    larkspur::splitWork(files.size(), parts, [&](size_t slice, size_t from, size_t to) {
        const Csv::DateCells dates(calendar.timeZone);
        std::string& out = pieces[slice];
        size_t size = slice == 0 ? head.size() : 0;
        // An estimate to avoid regrowing, not a limit: the text still grows if the rows turn out
        // longer.
        for (size_t i = from; i < to; ++i) size += files[i].second->path.size() + 128;
        larkspur::LargeText::reserve(out, size);
        // Only the first slice carries the byte-order mark and headings, so joining the pieces in
        // order puts them once at the start.
        if (slice == 0) out += head;
        for (size_t i = from; i < to; ++i) {
            const auto& [entry, file] = files[i];
            appendCell(out, file->path, true);
            out += ',';
            char digits[24];
            // A 64-bit integer takes at most 20 characters with its sign, so 24 cannot run out and
            // the error code needs no test.
            const auto written = std::to_chars(std::begin(digits), std::end(digits), file->size);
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
    });
    if (parts == 1) return std::move(pieces.front());
    size_t size = 0;
    for (const std::string& piece : pieces) size += piece.size();
    std::string out;
    larkspur::LargeText::reserve(out, size);
    for (std::string& piece : pieces) {
        out += piece;
        std::string().swap(piece);  // freed as soon as it is copied: the pieces are the whole text once more
    }
    return out;
}

std::string photoDetails(const std::map<std::string, CatalogEntry>& catalog, const Calendar& calendar) {
    DateFormatter formatter = dateFormatter(calendar);
    // These 13 headings and the 13 cells pushed below are matched by position alone.
    std::vector<Csv::Row> rows = {{"Folder", "File", "Date taken", "Latitude", "Longitude", "Favorite", "Albums",
                                   "Kind", "Edited", "In Photos", "Caption", "Keywords", "Rating"}};
    for (const auto& [entry, file] : fileRows(catalog)) {
        const AssetRow& asset = entry->asset;
        const AssetDetails& details = asset.details;
        // An asset that is gone shows no albums, even if the entry still lists some; an entry
        // without an album list also gives an empty cell.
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
