/*
 * Checks the text files that a backup carries beside the photos: the manifest and photo-details
 * CSVs and the readme. CSV tests build a catalog by hand, have BackupFiles render it, and compare
 * parsed rows or raw bytes, since parsing hides the mark and the quoting. The manifest is also
 * built the slow way, cell by cell from manifestRow and csvData, and must match what manifest and
 * manifestOfRows give byte for byte. The readme tests search the prose after undoing its line
 * wrapping, and tie sentences to the layout, the library's traits and the file sources passed in.
 */
#include "OrreryCore/catalog/BackupFiles.h"
#include "OrreryCore/model/LibraryTraits.h"

#include "LarkspurKit/Unicode.h"

#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>

using namespace orrery;

namespace {

// The whole name must match, case included: the plain name, or the name with a number in
// parentheses before the extension. So "(12)" passes, while empty parentheses, a letter, a minus
// sign, a leading folder or a trailing ".bak" fail.
TEST(BackupFiles, DetailsFileNames) {
    const std::pair<const char*, bool> cases[] = {
        {"Photo details.csv", true},       {"Photo details (2).csv", true},  {"Photo details (12).csv", true},
        {"Photo details ().csv", false},   {"Photo details (x).csv", false}, {"Photo details (2).csv.bak", false},
        {"photo details.csv", false},      {"Photo details (2)).csv", false}, {"x/Photo details.csv", false},
        {"Photo details (-1).csv", false},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(BackupFiles::isDetailsFile(name), expected) << name;
}

}  // namespace

namespace {

// Dates print in the calendar's zone, so the zone is pinned: 1717243402 reads 12:03:22 here and
// 14:03:22 in the manifest test that uses Europe/Paris, two hours ahead in June.
const Calendar filesCalendar{.timeZone = "UTC"};

// Role, size and hash are the same for each file made here, so rows differ by path, by the gone
// mark and by the entry they belong to.
CatalogFile backupFile(std::string path, bool gone = false) {
    return CatalogFile{.path = std::move(path), .role = Role::original(), .size = 1234, .sha256 = std::string(64, 'f'), .gone = gone};
}

// The CSV file's rows, without the byte-order mark.
std::vector<larkspur::Csv::Row> rowsOf(const std::string& bytes) {
    // This check is not fatal, so parsing goes on even when the mark is absent. substr(3) drops
    // the mark's three bytes, which would otherwise stick to the first header cell.
    EXPECT_TRUE(bytes.starts_with("\xEF\xBB\xBF"));
    return larkspur::Csv::parse(std::string_view(bytes).substr(3));
}

TEST(BackupFiles, EmptyManifestIsTheMarkTheHeaderAndOneLineEnd) {
    // The literal is split after \xBF because a hex escape takes in all the hex digits that follow
    // it, and the F of "File" is one.
    EXPECT_EQ(BackupFiles::manifest({}, filesCalendar), "\xEF\xBB\xBF" "File,Size,SHA-256,Date taken,Kind,In Photos\r\n");
    EXPECT_EQ(BackupFiles::photoDetails({}, filesCalendar),
              "\xEF\xBB\xBF"
              "Folder,File,Date taken,Latitude,Longitude,Favorite,Albums,Kind,Edited,In Photos,Caption,Keywords,"
              "Rating\r\n");
}

TEST(BackupFiles, ManifestRowsSortedByPathWithTheirWords) {
    std::map<std::string, CatalogEntry> catalog;
    // Two separate marks feed the In Photos column. A gone file in an entry that is still there
    // reads "Set aside", as B.heic does; a gone entry's file reads "No", as G.mov does, though its
    // own mark is unset.
    catalog["A"] = CatalogEntry{.asset = {.id = "A", .created = Date::fromUnix(1717243402)},
                                .files = {backupFile("2024/06 June/Originals and extras/A.mov"), backupFile("2024/06 June/B.heic", true)}};
    catalog["G"] = CatalogEntry{.asset = {.id = "G", .details = {.subtypes = 0x20000 | 0x40000, .video = true}},
                                .files = {backupFile("Removed from Photos/2024-06-01/G.mov")},
                                .gone = true};
    // With no creation date the date cell stays empty. The path begins with an equals sign, so its
    // cell gets an apostrophe in front.
    catalog["Z"] = CatalogEntry{.asset = {.id = "Z"}, .files = {backupFile("=cmd.heic")}};
    auto rows = rowsOf(BackupFiles::manifest(catalog, Calendar{.timeZone = "Europe/Paris"}));
    using Row = larkspur::Csv::Row;
    std::string hash(64, 'f');
    // The order comes from the path itself and not from the guarded cell: '=' (0x3D) falls between
    // '2' (0x32) and 'R' (0x52), whereas the apostrophe (0x27) would have put that row first. The
    // order within an entry gives way too: A lists A.mov before B.heic.
    EXPECT_EQ(rows, (std::vector<Row>{
                        {"File", "Size", "SHA-256", "Date taken", "Kind", "In Photos"},
                        {"2024/06 June/B.heic", "1234", hash, "2024-06-01 14:03:22", "Photo", "Set aside"},
                        {"2024/06 June/Originals and extras/A.mov", "1234", hash, "2024-06-01 14:03:22", "Photo", "Yes"},
                        {"'=cmd.heic", "1234", hash, "", "Photo", "Yes"},
                        {"Removed from Photos/2024-06-01/G.mov", "1234", hash, "", "Slo-mo", "No"},
                    }));
}

TEST(BackupFiles, ManifestBytesAreTheRowsCellsAsCsv) {
    // Cells that need the guard, quoting or both, and a path whose composed form sorts
    // elsewhere than its bytes ("e" and a combining acute accent composes to U+00E9).
    std::map<std::string, CatalogEntry> catalog;
    CatalogFile quoted = backupFile("2024/a,\"b\".heic");
    // No text is expected for a negative size; the cells built row by row and the finished
    // manifest have to write it alike.
    quoted.size = -1;
    catalog["A"] =
        CatalogEntry{.asset = {.id = "A", .created = Date::fromUnix(1717243402), .details = {.subtypes = 0x4}},
                     .files = {quoted, backupFile("=x,y.heic", true), backupFile("+plain.heic")}};
    catalog["B"] = CatalogEntry{.asset = {.id = "B", .details = {.video = true}},
                                .files = {backupFile("e\xCC\x81.mov"), backupFile("f.mov")},
                                .gone = true};
    // Each row is a pair of pointers into the catalog, so the catalog has to outlive the rows and
    // stay unchanged while they are in use.
    const auto rows = BackupFiles::fileRows(catalog);
    std::vector<larkspur::Csv::Row> cells{{"File", "Size", "SHA-256", "Date taken", "Kind", "In Photos"}};
    const BackupFiles::DateFormatter dates = BackupFiles::dateFormatter(filesCalendar);
    std::vector<std::string> paths;
    for (const auto& [entry, f] : rows) {
        cells.push_back(BackupFiles::manifestRow(*entry, *f, dates));
        paths.push_back(f->path);
    }
    // The first bytes decide here: '+' is 0x2B, '2' 0x32, '=' 0x3D, 'f' 0x66, and U+00E9 begins
    // with 0xC3, so it comes last. By its stored bytes that path would start with 'e' and precede
    // "f.mov". The path handed back keeps its decomposed spelling.
    EXPECT_EQ(paths, (std::vector<std::string>{"+plain.heic", "2024/a,\"b\".heic", "=x,y.heic", "f.mov",
                                               "e\xCC\x81.mov"}));
    EXPECT_EQ(BackupFiles::manifestOfRows(rows, filesCalendar), BackupFiles::csvData(cells));
    EXPECT_EQ(BackupFiles::manifest(catalog, filesCalendar), BackupFiles::csvData(cells));
    // The guard goes inside the quotes, so the apostrophe is still there once a reader has
    // stripped them. The size in the next cell is not quoted.
    EXPECT_NE(BackupFiles::csvData(cells).find("\"'=x,y.heic\",1234"), std::string::npos);
}

// A catalog large enough that its rows are keyed, sorted and written in several slices:
// paths in an order unrelated to the identifiers, paths that several entries share, the
// same name composed and decomposed, and cells that need quoting or the guard.
std::map<std::string, CatalogEntry> largeCatalog() {
    // The key is the number as text, so catalog order is "0", "1", "10", "100" and not numeric.
    // Entries with equal paths are expected in that order.
    std::map<std::string, CatalogEntry> catalog;
    for (int i = 0; i < 30000; ++i) {
        const std::string id = std::to_string(i);
        // 7919 shares no factor with 30000, so each number below 30000 comes up exactly once and
        // these paths are unique. For i = 4 the result is 31676 % 30000 = 1676, giving
        // "26/IMG_1676.heic". The largest product, about 237.6 million, fits an int.
        const int scrambled = (i * 7919) % 30000;
        CatalogEntry entry{.asset = {.id = id, .details = {.subtypes = static_cast<uint64_t>(i % 3 == 0 ? 0x8 : 0)}},
                           .files = {backupFile(std::to_string(scrambled % 50) + "/IMG_" + std::to_string(scrambled) + ".heic",
                                          i % 11 == 0)}};
        if (i % 4 != 0) entry.asset.created = Date::fromUnix(1'600'000'000 + static_cast<int64_t>(i) * 3607);
        // i is a multiple of 5 here, so i % 40 takes just eight values: 6000 entries share eight
        // paths, 750 to each.
        if (i % 5 == 0) entry.files.push_back(backupFile("shared/IMG_" + std::to_string(i % 40) + ".mov"));
        // Odd i gets the composed spelling and even i the decomposed one. Both compose to the same
        // path, so they tie and must stay in catalog order instead of being grouped by spelling.
        if (i % 97 == 0) entry.files.push_back(backupFile(i % 2 ? "caf\xC3\xA9.jpg" : "cafe\xCC\x81.jpg"));
        if (i % 101 == 0) entry.files.push_back(backupFile("=sum(" + std::to_string(i) + "),\"x\".jpg"));
        entry.gone = i % 13 == 0;
        catalog[id] = std::move(entry);
    }
    return catalog;
}

TEST(BackupFiles, ALargeCatalogsRowsAndManifestAreThoseOfOneFileAtATime) {
    const std::map<std::string, CatalogEntry> catalog = largeCatalog();
    // The order by composed path with ties in catalog order, found the plain way.
    std::vector<BackupFiles::FileRow> expected;
    for (const auto& [id, entry] : catalog)
        for (const CatalogFile& f : entry.files) expected.emplace_back(&entry, &f);
    // A stable sort keeps equal composed paths in the order they were collected: by identifier in
    // the map, then by position in the entry's files. An unstable sort would leave the order of
    // the shared paths open, and the comparison below needs it fixed.
    std::ranges::stable_sort(expected, {}, [](const BackupFiles::FileRow& row) {
        return larkspur::Unicode::nfc(row.second->path);
    });
    const std::vector<BackupFiles::FileRow> rows = BackupFiles::fileRows(catalog);
    ASSERT_EQ(rows.size(), expected.size());
    EXPECT_TRUE(rows == expected);

    std::vector<larkspur::Csv::Row> cells{{"File", "Size", "SHA-256", "Date taken", "Kind", "In Photos"}};
    const BackupFiles::DateFormatter dates = BackupFiles::dateFormatter(Calendar{.timeZone = "Europe/Paris"});
    // The cells follow the plainly sorted list and not the rows under test, so a row out of place
    // shows up in the bytes as well.
    for (const auto& [entry, f] : expected) cells.push_back(BackupFiles::manifestRow(*entry, *f, dates));
    // Comparing as a plain boolean keeps a mismatch from printing both texts, each of more than
    // 30000 lines. The zone must be the one given to the formatter above, or the date cells would
    // differ.
    EXPECT_TRUE(BackupFiles::manifestOfRows(rows, Calendar{.timeZone = "Europe/Paris"}) == BackupFiles::csvData(cells));
}

TEST(BackupFiles, PhotoDetailsCells) {
    std::map<std::string, CatalogEntry> catalog;
    catalog["A"] = CatalogEntry{
        .asset = {.id = "A",
                  .created = Date::fromUnix(1717243402),
                  .edited = true,
                  .details = {.favorite = true, .latitude = -33.86, .longitude = 0.00005,
                              .caption = "=1+1, said \"me\"", .keywords = {"sea", "-x"}, .rating = 4, .subtypes = 0x8}},
        .files = {backupFile("2024/Trip/IMG_1.heic")},
        .albums = std::vector<std::string>{"Trip", "@home"}};
    // A gone entry's albums are left out of its row: "Trip" is set here, yet the Albums cell is
    // expected empty. A latitude without a longitude is still written, and 12.0 keeps its decimal.
    catalog["B"] = CatalogEntry{.asset = {.id = "B", .details = {.latitude = 12.0}},
                                .files = {backupFile("top.jpg")},
                                .gone = true,
                                .albums = std::vector<std::string>{"Trip"}};
    std::string bytes = BackupFiles::photoDetails(catalog, filesCalendar);
    EXPECT_NE(bytes.find("\"'=1+1, said \"\"me\"\"\""), std::string::npos);  // guarded, then quoted
    auto rows = rowsOf(bytes);
    // The header and two entries; fatal because the checks below index rows 1 and 2.
    ASSERT_EQ(rows.size(), 3u);
    // The guard depends on how a text cell begins: "Trip | @home" and "sea | -x" hold their signs
    // further in and stay as they are, and the number -33.86 keeps its bare minus. A small
    // coordinate goes into exponent form, 0.00005 becoming "5e-05".
    EXPECT_EQ(rows[1], (larkspur::Csv::Row{"2024/Trip", "IMG_1.heic", "2024-06-01 12:03:22", "-33.86", "5e-05", "Yes",
                                           "Trip | @home", "Live Photo", "Yes", "Yes", "'=1+1, said \"me\"",
                                           "sea | -x", "4"}));
    EXPECT_EQ(rows[2], (larkspur::Csv::Row{"", "top.jpg", "", "12.0", "", "No", "", "Photo", "No", "No", "", "", ""}));
}

TEST(BackupFiles, KindWords) {
    struct Case {
        bool video;
        uint64_t subtypes;
        const char* word;
    };
    // The video flag decides which bits count: 0x4 means Screenshot on a photo and nothing on a
    // video, and 0x20000 is ignored on a photo. Where two bits are set, Slo-mo wins over
    // Time-lapse and Screenshot over Panorama.
    const Case cases[] = {
        {true, 0x20000 | 0x40000, "Slo-mo"}, {true, 0x40000, "Time-lapse"}, {true, 0x80000, "Screen recording"},
        {true, 0x200000, "Cinematic"},       {true, 0x4, "Video"},          {false, 0x4 | 0x1, "Screenshot"},
        {false, 0x1, "Panorama"},            {false, 0x10, "Portrait"},     {false, 0x8, "Live Photo"},
        {false, 0x40, "Animated"},           {false, 0x20000, "Photo"},     {false, 0, "Photo"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BackupFiles::kind(AssetDetails{.subtypes = c.subtypes, .video = c.video}), c.word) << c.word;
}

size_t count(std::string_view text, std::string_view part) {
    size_t n = 0;
    // The search resumes one character after the start of each match, so overlapping matches count
    // too: "aa" is found twice in "aaa".
    for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(BackupFiles, ReadmeHeadingsNamesAndLines) {
    for (LayoutKind layout : {LayoutKind::yearThenAlbum, LayoutKind::byDate}) {
        // Called without a library or sources, so the default arguments of readme decide which
        // sentences appear.
        std::string text = BackupFiles::readme(layout, "Orrery");
        EXPECT_TRUE(text.starts_with("Orrery backup\n\n"));
        EXPECT_TRUE(text.ends_with("\n"));
        EXPECT_FALSE(text.ends_with("\n\n"));
        EXPECT_EQ(count(text, "Orrery"), 10u);
        EXPECT_EQ(count(text, "Originals and extras"), 3u);
        std::vector<std::string> headings;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            // The unsigned type matters: where char is signed, a byte such as 0xC3 would be
            // negative and pass as below 0x80.
            for (unsigned char c : line) EXPECT_LT(c, 0x80) << line;
            EXPECT_LE(line.size(), 110u) << line;
            // A heading is a line that has no lower-case letter and is not indented, so a new line
            // in capitals at the margin would have to join the list below.
            bool upper = !line.empty() && line.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos;
            if (upper && line.front() != ' ') headings.push_back(line);
        }
        EXPECT_EQ(headings, (std::vector<std::string>{"HOW IT IS ARRANGED", "WHAT THE FILES ARE",
                                                      "PHOTOS YOU DELETE FROM YOUR LIBRARY", "PUTTING PHOTOS BACK",
                                                      "YOUR FILES", "CHECKING THE COPIES"}));
        // This system's check comes first, on a line of its own; the others' after it.
        const size_t check = text.find("\n  sha256sum -c \"Backup info/checksums.sha256\"\n");
        EXPECT_NE(check, std::string::npos);
        EXPECT_LT(check, text.find("shasum -a 256 -c"));
        // The sentences, whatever the wrapping.
        std::string flat;
        // A line end and the indentation after it become one space, so "a\n  b" turns into "a b"
        // and a phrase is found wherever it was wrapped. A blank line leaves two spaces, which
        // keeps a phrase from matching across paragraphs.
        for (size_t at = 0; at < text.size(); ++at) {
            if (text[at] != '\n') {
                flat += text[at];
                continue;
            }
            flat += ' ';
            while (at + 1 < text.size() && text[at + 1] == ' ') ++at;
        }
        EXPECT_NE(flat.find("copy the year folders, or a month or album folder, back into a Pictures folder"),
                  std::string::npos);
        // Read on this system: its places and programs have their names here, not the other
        // platform's, and no menu is named that does not exist. The stored names stay.
        for (const char* word : {"Finder", " Mac ", "Terminal", "macOS", "File >", "in Photos", "into Photos",
                                 "Photos library", "Photos'", "Photos holds",
                                 "Apple", "Numbers", "Excel", "Pages", "Keynote", "Windows PC"})
            EXPECT_EQ(count(flat, word), 0u) << word;
        // The search is case-sensitive: the column name "In Photos" is expected here, while "in
        // Photos" in running text is ruled out above.
        EXPECT_EQ(count(flat, "says No under In Photos."), 1u);
        EXPECT_EQ(count(flat, "\"Removed from Photos\""), 1u);
        bool albums = layout == LayoutKind::yearThenAlbum;
        // The example path follows the layout: an album folder for one, a month folder for the
        // other, and never both.
        EXPECT_EQ(text.find("2024/Paris trip/IMG_1234.heic") != std::string::npos, albums);
        EXPECT_EQ(text.find("2024/06 June/IMG_1234.heic") != std::string::npos, !albums);
    }
    // The program's name is put in wherever it is spoken of, so another name gives the same count
    // of ten.
    EXPECT_EQ(count(BackupFiles::readme(LayoutKind::byDate, "Backup Tool"), "Backup Tool"), 10u);
}

TEST(BackupFiles, TheReadmeSpeaksOfWhatTheBackupHolds) {
    const std::vector<std::string> linux{"Desktop", "Documents"};
    const std::vector<std::string> all{"iCloud Drive", "Desktop", "Documents"};
    // Each row pairs a library's traits and file sources with the topics its readme should cover.
    // The flags are compared with whether a phrase occurs, so a false one demands that the phrase
    // be absent.
    const struct {
        const char* name;
        LibraryTraits library;
        std::vector<std::string> sources;
        bool edits;   // edits, Live Photos and RAW halves
        bool hiding;  // a photo you hide
        bool cloudDrive;
    } kinds[] = {
        {"Pictures folder", {.plainFolder = true, .cloud = false, .hidden = false}, linux, false, false, false},
        {"library with a cloud", {.plainFolder = false, .cloud = true, .hidden = true}, all, true, true, true},
        {"library without a cloud", {.plainFolder = false, .cloud = false, .hidden = true}, linux, true, true, false},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        for (LayoutKind layout : {LayoutKind::yearThenAlbum, LayoutKind::byDate}) {
            const std::string text = BackupFiles::readme(layout, "Orrery", kind.library, kind.sources);
            std::string flat;
            // Line ends become spaces but indentation stays, so a phrase wrapped onto an indented
            // line has several spaces in it. Longer sentences are therefore looked up in words,
            // where runs of spaces are collapsed.
            for (char c : text) flat += c == '\n' ? ' ' : c;
            for (const char* word : {"Live Photo", "_edited", "edited photo"})
                EXPECT_EQ(flat.find(word) != std::string::npos, kind.edits) << word;
            // Every kind keeps something in the extras folder: edits, or a Pictures folder's sidecars.
            EXPECT_NE(flat.find("\"Originals and extras\""), std::string::npos);
            EXPECT_NE(flat.find(".AAE"), std::string::npos);
            EXPECT_EQ(flat.find("XMP sidecar") != std::string::npos, kind.library.plainFolder);
            if (kind.library.plainFolder) {
                // A Pictures folder's sidecars, and their earlier versions kept under numbers.
                std::string words;
                // A space is dropped when the text so far already ends in one, so "a", three
                // spaces and "b" become "a b".
                for (char c : flat)
                    if (c != ' ' || words.empty() || words.back() != ' ') words += c;
                EXPECT_NE(words.find("it is the photo's XMP sidecar"), std::string::npos);
                EXPECT_NE(words.find("each change takes the next number, and the earlier ones stay."), std::string::npos);
            }
            EXPECT_EQ(flat.find("A photo you hide") != std::string::npos, kind.hiding);
            EXPECT_EQ(flat.find("iCloud Drive") != std::string::npos, kind.cloudDrive);
            EXPECT_EQ(flat.find("only in the cloud") != std::string::npos, kind.cloudDrive);
            EXPECT_EQ(flat.find("your Pictures folder") != std::string::npos, kind.library.plainFolder);
            EXPECT_EQ(flat.find("PHOTOS YOU DELETE FROM YOUR PICTURES FOLDER") != std::string::npos,
                      kind.library.plainFolder);
            // The stored names stay whatever the library; over a Pictures folder the column is
            // said to be the folder's, and the export command is named as the command it is.
            EXPECT_EQ(count(flat, "\"Removed from Photos\""), 1u);
            EXPECT_EQ(count(flat, "says No under In Photos."), 1u);
            std::string words;
            for (char c : flat)
                if (c != ' ' || words.empty() || words.back() != ' ') words += c;
            const bool plain = kind.library.plainFolder;
            // A photo rewritten in place leaves its earlier copy as a deleted photo's: No, not Set aside.
            EXPECT_EQ(count(words, "That column tells whether a file is still in your Pictures folder as copied: the "
                                   "earlier copy of a photo rewritten in place says No too."),
                      plain ? 1u : 0u);
            EXPECT_EQ(count(words, "the earlier copy of a file that was rewritten"), 0u);
            EXPECT_EQ(count(words, "the earlier copy of a sidecar that was written again"), plain ? 1u : 0u);
            EXPECT_EQ(count(words, "Export Photo Details in"), plain ? 0u : 1u);
            EXPECT_EQ(count(words, "The \"Export Photo Details...\" command of Orrery"), plain ? 1u : 0u);
            EXPECT_EQ(count(words, "Removed from Photos folder turned on"), plain ? 0u : 1u);
            // line is declared in the loop's initialiser, so it gathers characters across
            // iterations until a line end, when it is measured and cleared. Text after the last
            // line end would go unmeasured; ReadmeHeadingsNamesAndLines checks that the readme
            // ends with one.
            for (std::string line; const char c : text) {
                if (c != '\n') {
                    line += c;
                    continue;
                }
                EXPECT_LE(line.size(), 110u) << line;
                line.clear();
            }
        }
    }
    // Without a file source offered there is nothing to say of files.
    EXPECT_EQ(BackupFiles::readme(LayoutKind::byDate, "Orrery", {}, {}).find("YOUR FILES"), std::string::npos);
}

}  // namespace
