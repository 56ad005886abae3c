/*
 * Checks how photos and albums are given their folders: the day and month of a date, the year and
 * name of an album's folder, numbering when names collide, and cutting to the limits in units and
 * bytes. A test usually builds a Layout with english(), hands asset rows, album rows and earlier
 * records to albumFolders, and compares the records it returns; assetFolders then turns such
 * records into the folders of each photo. Earlier records matter because they hold folders already
 * given out. Dates are taken in UTC unless a test names another zone, so the machine's own zone
 * has no influence.
 */
#include "LarkspurKit/Json.h"
#include "LarkspurKit/Unicode.h"
#include "OrreryCore/model/Layout.h"
#include "OrreryCore/model/PathRules.h"

#include <gtest/gtest.h>

#include <map>

using namespace orrery;
namespace json = larkspur::json;
using larkspur::DecodingError;

namespace {

// Fixed moments, as Unix seconds.
const Date midJune2024 = Date::fromUnix(1718452800);      // 2024-06-15 12:00 UTC
// In New York this is still 23:30 on the day before, so the zone decides between 2024 and 2025.
const Date newYearUtc = Date::fromUnix(1735705800);    // 2025-01-01 04:30 UTC
// Midnight exactly: any zone west of UTC would place this moment in February.
const Date march2023 = Date::fromUnix(1677628800);     // 2023-03-01 00:00 UTC
const Date january2024 = Date::fromUnix(1704844800);   // 2024-01-10 00:00 UTC

const Calendar layoutCalendar{.timeZone = "UTC"};

Layout english(LayoutKind kind = LayoutKind::yearThenAlbum) { return Layout::make(kind, layoutCalendar, "en"); }

AssetRow datedAsset(std::string id, std::optional<Date> created) { return AssetRow{.id = std::move(id), .created = created}; }

// Members are identifiers of assets. The order of albums in a list matters to the layout, and so
// does the order of parents, which run from the outermost inwards.
AlbumRow album(std::string id, std::string title, std::vector<std::string> members,
               std::vector<std::string> parents = {}) {
    return AlbumRow{.id = std::move(id), .title = std::move(title), .parents = std::move(parents),
                    .members = std::move(members)};
}

// Repeats a text, not a byte: n copies of a three-byte character take 3n bytes but n units. Zero
// or a negative n gives an empty text.
std::string repeatedText(std::string_view text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
}

// New York shows a day earlier than UTC, Tokyo a day later, so both directions across the turn of
// the year are covered.
TEST(Calendar, TakesTheDayInItsOwnZone) {
    // 23:30 on 31 December in New York is already 1 January in UTC.
    EXPECT_EQ(Calendar{.timeZone = "America/New_York"}.components(newYearUtc),
              (Calendar::Components{.year = 2024, .month = 12, .day = 31}));
    EXPECT_EQ(layoutCalendar.components(newYearUtc), (Calendar::Components{.year = 2025, .month = 1, .day = 1}));
    EXPECT_EQ(Calendar{.timeZone = "Asia/Tokyo"}.components(Date::fromUnix(1735687800)),  // 31 Dec 23:30 UTC
              (Calendar::Components{.year = 2025, .month = 1, .day = 1}));
    // A zone the database does not know behaves as UTC.
    EXPECT_EQ(Calendar{.timeZone = "Nowhere/Atlantis"}.components(newYearUtc), layoutCalendar.components(newYearUtc));
}

// A tag with a region such as "de-DE" finds the names of its language. The names are compared as
// UTF-8 bytes, hence the escapes.
TEST(Layout, MonthNamesByLanguage) {
    const auto en = Layout::monthNamesOf("en", layoutCalendar);
    ASSERT_EQ(en.size(), 12u);
    EXPECT_EQ(en[0], "January");
    EXPECT_EQ(en[5], "June");
    const auto de = Layout::monthNamesOf("de-DE", layoutCalendar);
    ASSERT_EQ(de.size(), 12u);
    EXPECT_EQ(de[2], "M\xC3\xA4rz");
    // Standalone forms: Russian's nominative, not the genitive used inside a date.
    const auto ru = Layout::monthNamesOf("ru", layoutCalendar);
    ASSERT_EQ(ru.size(), 12u);
    EXPECT_EQ(ru[0], "\xD1\x8F\xD0\xBD\xD0\xB2\xD0\xB0\xD1\x80\xD1\x8C");  // январь
}

// Language and names go together: without a language both stay unset, and month folders are digits
// alone.
TEST(Layout, MakeFillsMonthNamesOnlyWithALanguage) {
    const Layout with = Layout::make(LayoutKind::byDate, layoutCalendar, "en");
    // Stops the test before the optional is dereferenced.
    ASSERT_TRUE(with.monthNames);
    EXPECT_EQ(with.monthNames->at(11), "December");
    const Layout without = Layout::make(LayoutKind::byDate, layoutCalendar, std::nullopt);
    EXPECT_FALSE(without.monthLanguage);
    EXPECT_FALSE(without.monthNames);
}

TEST(Layout, MonthFoldersAndPaths) {
    const Layout named = english();
    const Layout digits = Layout::make(LayoutKind::yearThenAlbum, layoutCalendar, std::nullopt);
    EXPECT_EQ(named.monthFolder(6), "06 June");
    EXPECT_EQ(digits.monthFolder(6), "06");
    EXPECT_EQ(named.monthFolder(13), "13");  // beyond the names: digits alone

    struct Case {
        // Points at a layout local to the test, so the layouts must be declared before the table
        // that refers to them.
        const Layout* layout;
        std::optional<Date> date;
        std::string path;
    };
    // The same moment as in the row for UTC lands in 2024/12 here and not in 2025/01.
    const Layout newYork = Layout::make(LayoutKind::byDate, Calendar{.timeZone = "America/New_York"}, "en");
    const Case cases[] = {
        {&named, midJune2024, "2024/06 June"},
        {&digits, midJune2024, "2024/06"},
        {&named, std::nullopt, "Undated"},
        {&named, newYearUtc, "2025/01 January"},
        {&newYork, newYearUtc, "2024/12 December"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.layout->monthPath(c.date), c.path);
}

// LANGUAGE, a list divided by colons, goes before LC_ALL, and LC_ALL before LANG. Empty parts are
// passed over, so ":sv:en" gives "sv". What follows a dot or an at sign is dropped and the
// underscore becomes a hyphen: "fr_FR@euro" gives "fr-FR". With no usable setting, or just C, the
// answer is "en".
TEST(Layout, PreferredLanguageFromTheEnvironment) {
    struct Case {
        std::map<std::string, std::string> env;
        std::string language;
    };
    const Case cases[] = {
        {{}, "en"},
        {{{"LANG", "de_DE.UTF-8"}}, "de-DE"},
        {{{"LANG", "C.UTF-8"}}, "en"},
        {{{"LANG", "POSIX"}, {"LC_MESSAGES", "fr_FR@euro"}}, "fr-FR"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "it_IT.UTF-8"}}, "it-IT"},
        {{{"LANGUAGE", ":sv:en"}, {"LC_ALL", "it_IT.UTF-8"}}, "sv"},
        {{{"LANGUAGE", ""}, {"LANG", "ja_JP.UTF-8"}}, "ja-JP"},
    };
    for (const auto& c : cases) {
        // The look-up is passed in, so the real environment of the process plays no part. An unset
        // name gives no value, while a name set to nothing gives an empty text; the last case
        // shows that an empty LANGUAGE falls through to LANG.
        auto env = [&](std::string_view name) -> std::optional<std::string> {
            auto it = c.env.find(std::string(name));
            if (it == c.env.end()) return std::nullopt;
            return it->second;
        };
        EXPECT_EQ(Layout::preferredLanguage(env), c.language);
    }
}

TEST(LayoutKind, RawTextsAndJson) {
    EXPECT_EQ(json::dump(json::encode(LayoutKind::yearThenAlbum)), "\"yearThenAlbum\"");
    EXPECT_EQ(json::decodeText<LayoutKind>("\"byDate\""), LayoutKind::byDate);
    EXPECT_EQ(layoutKind("yearThenAlbum"), LayoutKind::yearThenAlbum);
    // The raw text must match in case as well, so "bydate" is not a kind.
    for (const char* text : {"\"bydate\"", "\"\"", "1", "{}"})
        EXPECT_THROW(json::decodeText<LayoutKind>(text), DecodingError) << text;
}

// A missing year is left out when writing, and read the same whether absent or null. Parents are
// written even when empty, and their absence is an error. Unknown keys are ignored.
TEST(CatalogAlbum, Json) {
    const CatalogAlbum dated{.title = "Trip", .parents = {"Travel"}, .year = 2024, .folder = "2024/Travel/Trip"};
    EXPECT_EQ(json::dump(json::encode(dated)),
              R"({"title":"Trip","parents":["Travel"],"year":2024,"folder":"2024/Travel/Trip"})");
    EXPECT_EQ(json::decode<CatalogAlbum>(json::encode(dated)), dated);
    const CatalogAlbum undated{.title = "T", .folder = "Undated/T"};
    EXPECT_EQ(json::dump(json::encode(undated)), R"({"title":"T","parents":[],"folder":"Undated/T"})");
    EXPECT_EQ(json::decodeText<CatalogAlbum>(R"({"title":"T","parents":[],"year":null,"folder":"Undated/T","x":1})"),
              undated);
    EXPECT_THROW(json::decodeText<CatalogAlbum>(R"({"title":"T","folder":"Undated/T"})"), DecodingError);
}

TEST(Layout, ByDateGivesMonthPathsOnly) {
    const Layout layout = english(LayoutKind::byDate);
    const std::vector<AssetRow> assets{datedAsset("a", midJune2024), datedAsset("b", std::nullopt)};
    const std::vector<AlbumRow> albums{album("X", "Trip", {"a", "b"})};
    const auto folders = layout.albumFolders(assets, albums, {});
    EXPECT_TRUE(folders.empty());
    // Even with album records at hand, byDate never uses them.
    const std::map<std::string, CatalogAlbum> records{{"X", CatalogAlbum{.title = "Trip", .folder = "2024/Trip"}}};
    // Photo "a" is a member of an album with a record, yet goes to its month; "b" has no date and
    // goes to "Undated".
    EXPECT_EQ(layout.assetFolders(assets, albums, records),
              (std::map<std::string, std::vector<std::string>>{{"a", {"2024/06 June"}}, {"b", {"Undated"}}}));
}

TEST(Layout, AssetFoldersFollowAlbumsInAlbumOrder) {
    const Layout layout = english();
    const std::vector<AssetRow> assets{datedAsset("a", midJune2024), datedAsset("b", march2023), datedAsset("c", std::nullopt)};
    // "a" is listed twice in the first album, but that album's folder must appear only once among
    // its folders.
    const std::vector<AlbumRow> albums{album("X", "Zoo", {"a", "a"}), album("Y", "Beach", {"a", "b"}),
                                       album("E", "Empty", {})};
    const auto records = layout.albumFolders(assets, albums, {});
    // The year is that of the earliest member: Beach holds a photo of 2024 and one of March 2023
    // and so lies under 2023. The album without members gets no record.
    EXPECT_EQ(records, (std::map<std::string, CatalogAlbum>{
                           {"X", {.title = "Zoo", .parents = {}, .year = 2024, .folder = "2024/Zoo"}},
                           {"Y", {.title = "Beach", .parents = {}, .year = 2023, .folder = "2023/Beach"}},
                       }));
    // Folders follow the order of the albums, not the alphabet, so Zoo comes before Beach. Photo
    // "c" is in no album and has no date, which leaves "Undated".
    EXPECT_EQ(layout.assetFolders(assets, albums, records),
              (std::map<std::string, std::vector<std::string>>{
                  {"a", {"2024/Zoo", "2023/Beach"}}, {"b", {"2023/Beach"}}, {"c", {"Undated"}}}));
}

// No asset row exists for "missing", and "a" has no date, so there is no year to take.
TEST(Layout, AlbumOfUndatedMembers) {
    const auto records = english().albumFolders({datedAsset("a", std::nullopt)},
                                                {album("X", "Scans", {"a", "missing"})}, {});
    EXPECT_EQ(records.at("X"), (CatalogAlbum{.title = "Scans", .parents = {}, .year = std::nullopt,
                                             .folder = "Undated/Scans"}));
}

// An album keeps its known folder while title and parents are unchanged and the folder is still
// allowed. Otherwise it gets a new one, but in the recorded year. Folders are compared by name
// key, without regard to case, and a taken one is avoided by adding " (2)".
TEST(Layout, KnownFoldersThatStayAndThoseThatDoNot) {
    const Layout layout = english();
    const std::vector<AssetRow> assets{datedAsset("a", midJune2024), datedAsset("b", march2023),
                                       datedAsset("u", std::nullopt)};
    struct Case {
        std::string name;
        // The order counts: of two new albums that want the same folder, the earlier one gets the
        // plain name.
        std::vector<AlbumRow> albums;
        // Records from before, by album identifier. They hold their folders against new albums
        // even if their own album is gone or has no members left.
        std::map<std::string, CatalogAlbum> known;
        std::map<std::string, std::string> folders;  // album id -> folder
        std::map<std::string, std::optional<int64_t>> years;
    };
    // Photo "a" is from June 2024, "b" from March 2023 and "u" has no date. In the first case "b"
    // would now make the year 2023, but the recorded 2024 stands. Likewise Paris, whose only
    // member is "b", is put under 2024, because its record says so.
    const Case cases[] = {
        {"unchanged title and parents keep the folder though the earliest date moved",
         {album("X", "Trip", {"a", "b"})},
         {{"X", {.title = "Trip", .parents = {}, .year = 2024, .folder = "2024/Trip"}}},
         {{"X", "2024/Trip"}},
         {{"X", 2024}}},
        {"a kept folder wins over an earlier album of the same title",
         {album("Y", "Trip", {"a"}), album("X", "Trip", {"b"})},
         {{"X", {.title = "Trip", .parents = {}, .year = 2024, .folder = "2024/Trip"}}},
         {{"X", "2024/Trip"}, {"Y", "2024/Trip (2)"}},
         {{"X", 2024}, {"Y", 2024}}},
        {"a changed title gives a new folder in the recorded year",
         {album("X", "Paris", {"b"})},
         {{"X", {.title = "Trip", .parents = {}, .year = 2024, .folder = "2024/Trip"}}},
         {{"X", "2024/Paris"}},
         {{"X", 2024}}},
        {"changed parents give a new folder",
         {album("X", "Trip", {"a"}, {"Travel"})},
         {{"X", {.title = "Trip", .parents = {}, .year = 2024, .folder = "2024/Trip"}}},
         {{"X", "2024/Travel/Trip"}},
         {{"X", 2024}}},
        {"a known folder that is a month folder of its year is given up",
         {album("X", "06 June", {"a"})},
         {{"X", {.title = "06 June", .parents = {}, .year = 2024, .folder = "2024/06 June"}}},
         {{"X", "2024/06 June (2)"}},
         {{"X", 2024}}},
        {"a known folder with an extras component in another case is given up",
         {album("X", "Trip", {"a"})},
         {{"X", {.title = "Trip", .parents = {}, .year = 2024, .folder = "2024/originals AND extras/Trip"}}},
         {{"X", "2024/Trip"}},
         {{"X", 2024}}},
        {"the record of an album that is gone holds its folder",
         {album("X", "Trip", {"a"})},
         {{"OLD", {.title = "Trip", .parents = {}, .year = 2024, .folder = "2024/Trip"}}},
         {{"X", "2024/Trip (2)"}},
         {{"X", 2024}}},
        {"the record of an album without members holds its folder too",
         {album("OLD", "trip", {}), album("X", "Trip", {"a"})},
         {{"OLD", {.title = "trip", .parents = {}, .year = 2024, .folder = "2024/trip"}}},
         {{"X", "2024/Trip (2)"}},
         {{"X", 2024}}},
        {"names differing only in case collide; the earlier album wins",
         {album("X", "Trip", {"a"}), album("Y", "trip", {"a"})},
         {},
         {{"X", "2024/Trip"}, {"Y", "2024/trip (2)"}},
         {{"X", 2024}, {"Y", 2024}}},
        {"a new album named like a month folder is numbered",
         {album("X", "06 june", {"a"}), album("Y", "03", {"a"})},
         {},
         {{"X", "2024/06 june (2)"}, {"Y", "2024/03 (2)"}},
         {{"X", 2024}, {"Y", 2024}}},
        // A Pictures folder sorted by year and month: its albums lie in their parents'
        // folders, where no month folder can be.
        {"titles like months inside their parents' folders keep their names",
         {album("X", "01", {"a"}, {"2024"}), album("Y", "03", {"a"}, {"2024", "02"}),
          album("Z", "06 June", {"a"}, {"2024"})},
         {},
         {{"X", "2024/2024/01"}, {"Y", "2024/2024/02/03"}, {"Z", "2024/2024/06 June"}},
         {{"X", 2024}, {"Y", 2024}, {"Z", 2024}}},
        {"an undated album titled like a month keeps its name",
         {album("X", "01", {"u"}), album("Y", "01 January", {"u"})},
         {},
         {{"X", "Undated/01"}, {"Y", "Undated/01 January"}},
         {{"X", std::nullopt}, {"Y", std::nullopt}}},
        {"a twin in the same parents' folder is still numbered",
         {album("X", "01", {"a"}, {"2024"}), album("Y", "01", {"a"}, {"2024"})},
         {},
         {{"X", "2024/2024/01"}, {"Y", "2024/2024/01 (2)"}},
         {{"X", 2024}, {"Y", 2024}}},
        {"numbered folders already on the drive keep their names",
         {album("X", "01", {"a"}, {"2024"}), album("Y", "01", {"u"})},
         {{"X", {.title = "01", .parents = {"2024"}, .year = 2024, .folder = "2024/2024/01 (2)"}},
          {"Y", {.title = "01", .parents = {}, .year = std::nullopt, .folder = "Undated/01 (2)"}}},
         {{"X", "2024/2024/01 (2)"}, {"Y", "Undated/01 (2)"}},
         {{"X", 2024}, {"Y", std::nullopt}}},
        {"an undated album's known folder named like a month stays",
         {album("X", "01 January", {"u"})},
         {{"X", {.title = "01 January", .parents = {}, .year = std::nullopt, .folder = "Undated/01 January"}}},
         {{"X", "Undated/01 January"}},
         {{"X", std::nullopt}}},
    };
    for (const auto& c : cases) {
        const auto records = layout.albumFolders(assets, c.albums, c.known);
        // Catches a record too many, which the loop over the expected folders would miss: an album
        // that is gone or has no members holds its folder but is not returned.
        ASSERT_EQ(records.size(), c.folders.size()) << c.name;
        for (const auto& [id, folder] : c.folders) {
            EXPECT_EQ(records.at(id).folder, folder) << c.name;
            EXPECT_EQ(records.at(id).year, c.years.at(id)) << c.name;
        }
    }
}

// Only the folder is made fit for the drive; the record keeps title and parents as the album has
// them, so that a cleaned name is not later taken for a changed title. The slash in "Out/er"
// becomes an underscore, or it would open another folder level.
TEST(Layout, NewRecordsKeepTheTitleAsItIs) {
    const auto records = english().albumFolders({datedAsset("a", midJune2024)},
                                                {album("X", "a:b", {"a"}, {"Out/er"})}, {});
    EXPECT_EQ(records.at("X"),
              (CatalogAlbum{.title = "a:b", .parents = {"Out/er"}, .year = 2024, .folder = "2024/Out_er/a_b"}));
}

TEST(Layout, LongTitlesAreCutWithTheAlbumTag) {
    // 100 units are over the limit of 80, so both albums are cut, and the tags from their
    // identifiers keep the two names apart.
    const std::string longTitle = repeatedText("x", 100);
    const auto records = english().albumFolders(
        {datedAsset("a", midJune2024)},
        {album("AB-12/cd:ef", longTitle, {"a"}), album("Z9", longTitle, {"a"})},
        {{"OLD", {.title = "t", .parents = {}, .year = 2024,
                  .folder = "2024/" + repeatedText("x", 73) + " AB12cd"}}});
    // Cut to 80 with a blank and the first six letters or digits of the identifier; the
    // plain cut name is held by an old record, so the suffix takes its share of the 80.
    EXPECT_EQ(records.at("AB-12/cd:ef").folder, "2024/" + repeatedText("x", 69) + " AB12cd (2)");
    // A shorter identifier leaves more of the title: 77 units, a blank and the two of "Z9" make
    // 80. For the other album it is 69, a blank, six for the tag and four for " (2)", again 80.
    EXPECT_EQ(records.at("Z9").folder, "2024/" + repeatedText("x", 77) + " Z9");
    // Skips the five characters of "2024/", since the limit applies to the album's own name and
    // not to the path.
    EXPECT_EQ(larkspur::Unicode::utf16Length(records.at("Z9").folder.substr(5)), PathRules::titleLimit);
}

// Parents that are too long together are cut to equal shares if a share is big enough to be
// readable as a name, and otherwise dropped from the outside in. For 20 parents the share would be
// 105 / 20 - 1 = 4, so they are dropped.
TEST(Layout, DeepParentsAreDroppedOrShared) {
    // A short title leaves 120 - 4 - 4 - 7 = 105 for the parents.
    const std::vector<std::string> many(20, "Folder");
    auto dropped = english().albumFolders({datedAsset("a", midJune2024)}, {album("X", "Trip", {"a"}, many)}, {});
    // 20 components of 6 units are 139 long; dropping outer ones until 15 remain (104).
    EXPECT_EQ(dropped.at("X").folder, "2024/" + repeatedText("Folder/", 15) + "Trip");
    // The record still holds the full 20 parents, so the shortened path does not count as a change
    // of parents.
    EXPECT_EQ(dropped.at("X").parents, many);

    // Three names of 50 and two slashes make 152, over the 105. Cut to 34 each they take 104, so
    // none has to be dropped.
    const std::vector<std::string> wide(3, repeatedText("p", 50));
    auto shared = english().albumFolders({datedAsset("a", midJune2024)}, {album("X", "Trip", {"a"}, wide)}, {});
    // Each of three gets 105 / 3 - 1 = 34 units.
    EXPECT_EQ(shared.at("X").folder, "2024/" + repeatedText(repeatedText("p", 34) + "/", 3) + "Trip");
}

// The name key of every folder that holds the album folder, outermost first, and of the
// album folder itself last.
std::vector<std::string> componentKeys(const std::string& folder) {
    // For "2024/Trip/x" the keys are those of "2024", "2024/Trip" and "2024/Trip/x". Folding makes
    // "trip" and "Trip" compare equal.
    std::vector<std::string> keys;
    // The search goes on one place after the slash just found; starting at the slash itself would
    // find it again without end.
    for (size_t slash = folder.find('/'); slash != std::string::npos; slash = folder.find('/', slash + 1))
        keys.push_back(foldedName(folder.substr(0, slash)));
    keys.push_back(foldedName(folder));
    return keys;
}

// Whichever album comes first keeps the plain name: either the album is numbered or the folder
// that holds other albums is. Folders that only hold albums may be shared, so "Trip (2)" and "TRIP
// (2)" stand side by side in the results though they have the same key.
TEST(Layout, AnAlbumFolderIsNeverAlsoAFolderOfAlbums) {
    // The same word in two encodings: one code point for the accented letter here, a plain "e"
    // with a combining accent in the next. They must collide, and the expected folders use the
    // composed form.
    const std::string cafeNfc = "Caf\xC3\xA9";
    const std::string cafeNfd = "Cafe\xCC\x81";
    struct Case {
        const char* what;
        std::vector<AlbumRow> albums;
        std::map<std::string, CatalogAlbum> known;
        std::map<std::string, std::string> folders;  // album id -> folder
    };
    const Case cases[] = {
        {"the folder of albums first",
         {album("in", "inside", {"a"}, {"Trip"}), album("top", "trip", {"a"})},
         {},
         {{"in", "2024/Trip/inside"}, {"top", "2024/trip (2)"}}},
        {"the album first",
         {album("top", "trip", {"a"}), album("in", "inside", {"a"}, {"Trip"}), album("in2", "more", {"a"}, {"TRIP"})},
         {},
         {{"top", "2024/trip"}, {"in", "2024/Trip (2)/inside"}, {"in2", "2024/TRIP (2)/more"}}},
        {"one title composed and decomposed",
         {album("top", cafeNfc, {"a"}), album("in", "x", {"a"}, {cafeNfd})},
         {},
         {{"top", "2024/" + cafeNfc}, {"in", "2024/" + cafeNfc + " (2)/x"}}},
        {"a known folder of albums holds its place",
         {album("top", "TRIP", {"a"}), album("in", "inside", {"a"}, {"Trip"})},
         {{"in", {.title = "inside", .parents = {"Trip"}, .year = 2024, .folder = "2024/Trip/inside"}}},
         {{"top", "2024/TRIP (2)"}, {"in", "2024/Trip/inside"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto records = english().albumFolders({datedAsset("a", midJune2024)}, c.albums, c.known);
        std::map<std::string, std::string> folders;
        for (const auto& [id, record] : records) folders[id] = record.folder;
        // Comparing the whole map also notices a missing or an additional album.
        EXPECT_EQ(folders, c.folders);
        // No album's folder is, under the name key, another album's folder or a folder on
        // the way to one.
        for (const auto& [id, folder] : folders)
            for (const auto& [otherId, other] : folders) {
                // The keys of a folder end with the folder itself, so comparing an album with
                // itself would always find a match.
                if (id == otherId) continue;
                const std::vector<std::string> keys = componentKeys(other);
                EXPECT_EQ(std::ranges::count(keys, foldedName(folder)), 0) << folder << " in " << other;
            }
    }
}

// Names have a limit in bytes besides the one in units. Han characters tell the two apart, since
// each takes one unit but three bytes.
TEST(Layout, AlbumFolderNamesFitTheDriveInBytes) {
    const std::string han = "\xE6\xBC\xA2";  // 3 bytes, 1 unit
    // A parent of 100 units fits the 105 left for parents, but not 255 bytes: cut to 85.
    auto records = english().albumFolders({datedAsset("a", midJune2024)}, {album("X", "Trip", {"a"}, {repeatedText(han, 100)})}, {});
    EXPECT_EQ(records.at("X").folder, "2024/" + repeatedText(han, 85) + "/Trip");

    // A drive of 60-byte names: the title is cut with its tag, a suffix takes its share.
    const std::string title = repeatedText(han, 30);
    records = english().albumFolders({datedAsset("a", midJune2024)},
                                     {album("L1", title, {"a"}), album("L2", title, {"a"})}, {}, 60);
    // 19 characters are 57 bytes, and the blank with "L1" adds 3, which makes exactly 60. The tags
    // already differ, so the second album needs no number.
    EXPECT_EQ(records.at("L1").folder, "2024/" + repeatedText(han, 19) + " L1");
    EXPECT_EQ(records.at("L2").folder, "2024/" + repeatedText(han, 19) + " L2");
    records = english().albumFolders({datedAsset("a", midJune2024)}, {album("L1", title, {"a"})},
                                     {{"OLD", {.title = "t", .parents = {}, .year = 2024,
                                               .folder = "2024/" + repeatedText(han, 19) + " L1"}}},
                                     60);
    // The tag takes 3 bytes and " (2)" takes 4, leaving 53. That holds 17 whole characters, 51
    // bytes; an 18th would bring the name to 61.
    EXPECT_EQ(records.at("L1").folder, "2024/" + repeatedText(han, 17) + " L1 (2)");

    // A known folder with a name the drive cannot take does not stay.
    const std::map<std::string, CatalogAlbum> known{
        {"L1", {.title = title, .parents = {}, .year = 2024, .folder = "2024/" + title}}};
    records = english().albumFolders({datedAsset("a", midJune2024)}, {album("L1", title, {"a"})}, known, 60);
    EXPECT_EQ(records.at("L1").folder, "2024/" + repeatedText(han, 19) + " L1");
    // With 255 bytes allowed, the 90 bytes of the recorded name are no obstacle and the folder
    // stays as it was.
    records = english().albumFolders({datedAsset("a", midJune2024)}, {album("L1", title, {"a"})}, known, 255);
    EXPECT_EQ(records.at("L1").folder, "2024/" + title);
}

// Parents that fit are only cleaned. Otherwise each may have limit / count - 1 units: two names of
// 30 with a limit of 40 get 40 / 2 - 1 = 19. At a share of 7 or less the outermost is dropped and
// the rest are tried again, so "bbbb/cccc", 9 units long, fits a limit of 9. A cut that ends in a
// dot and a blank loses them too, which leaves 17 of 19 in one case.
TEST(Layout, FitAlbumPath) {
    struct Case {
        std::vector<std::string> parents;
        int64_t limit;
        std::vector<std::string> fitted;
    };
    const Case cases[] = {
        {{}, 10, {}},
        {{"a", "b"}, 10, {"a", "b"}},
        {{"a:b"}, 10, {"a_b"}},
        {{"aaaa", "bbbb", "cccc"}, 9, {"bbbb", "cccc"}},   // 9/3-1 = 2 <= 7: drop the outermost
        {{repeatedText("a", 30), repeatedText("b", 30)}, 40, {repeatedText("a", 19), repeatedText("b", 19)}},
        {{repeatedText("a", 17) + ". " + repeatedText("c", 10), repeatedText("b", 30)}, 40, {repeatedText("a", 17), repeatedText("b", 19)}},
        {{"Originals and extras"}, 10, {"Originals"}},
        {{repeatedText("a", 20)}, 8, {}},                         // 8/1-1 = 7: dropped until empty
    };
    for (const auto& c : cases) EXPECT_EQ(Layout::fitAlbumPath(c.parents, c.limit), c.fitted);
}

TEST(Layout, TrimName) {
    // Two emoji of two units each, held together by a joiner of one. A cut must take the whole
    // sequence or none of it.
    const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9";  // one character, 5 units
    struct Case {
        std::string name;
        int64_t length;
        std::string trimmed;
    };
    // Cutting "ab. cd" to 4 gives "ab. ", and the trailing blank and dot go as well. A name with
    // nothing left becomes "_". After the "x" a length of 5 leaves 4 units, too few for the
    // sequence of 5, while a length of 6 is just enough. Cutting to 20 can produce the name
    // reserved for extras; an underscore then sets it apart, even though that makes 21 units.
    const Case cases[] = {
        {"abcdef", 3, "abc"},
        {"ab. cd", 4, "ab"},
        {"...", 5, "_"},
        {"abc", 0, "_"},
        {"x" + family, 5, "x"},
        {"x" + family, 6, "x" + family},
        {"Originals and extras!", 20, "Originals and extras_"},
        {"ORIGINALS AND EXTRAS", 30, "ORIGINALS AND EXTRAS_"},
    };
    for (const auto& c : cases) EXPECT_EQ(Layout::trimName(c.name, c.length), c.trimmed) << c.name;
}

// Folder tests compare name keys, so case does not matter, but the whole path must match: "2023/06
// June" is no month folder of 2024.
TEST(Layout, FolderTestsUseNameKeys) {
    const Layout named = english();
    EXPECT_TRUE(named.isMonthFolder("2024/06 june", 2024));
    EXPECT_FALSE(named.isMonthFolder("2024/06", 2024));  // only the current naming counts
    EXPECT_FALSE(named.isMonthFolder("2023/06 June", 2024));
    EXPECT_FALSE(named.isMonthFolder("Undated/01 January", std::nullopt));  // "Undated" has no months
    const Layout digits = Layout::make(LayoutKind::yearThenAlbum, layoutCalendar, std::nullopt);
    // The same path that the named layout rejects counts here, because this layout writes months
    // as digits.
    EXPECT_TRUE(digits.isMonthFolder("2024/06", 2024));

    // An extras folder at the end is taken off, in any case; a folder without one comes back
    // unchanged. If the extras folder was the whole path, nothing remains.
    EXPECT_EQ(Layout::mainFolder("2024/Trip/originals and EXTRAS"), "2024/Trip");
    EXPECT_EQ(Layout::mainFolder("2024/Trip"), "2024/Trip");
    EXPECT_EQ(Layout::mainFolder("Originals and extras"), "");
    EXPECT_TRUE(Layout::isExtrasFolder("a/Originals and extras"));
    // Only the last component decides, so a folder inside an extras folder is not one itself.
    EXPECT_FALSE(Layout::isExtrasFolder("Originals and extras/a"));
    EXPECT_FALSE(Layout::isExtrasFolder("a/Originals and extra"));
    EXPECT_FALSE(Layout::isExtrasFolder("a/Originals and extrax"));
    // A spelling outside ASCII that folds to the same key: a long s folds to "s".
    EXPECT_TRUE(Layout::isExtrasFolder("a/Originals and extra\u017F"));
    // Folding does not remove accents, so this is a different name.
    EXPECT_FALSE(Layout::isExtrasFolder("a/Originals and \u00E9xtras"));
    EXPECT_EQ(Layout::extrasFolder("2024/Trip"), "2024/Trip/Originals and extras");
}

// No dates give no result, not some default date. The earliest stands in the middle of the list,
// so taking the first or the last would fail.
TEST(Layout, Earliest) {
    EXPECT_EQ(Layout::earliest({}), std::nullopt);
    EXPECT_EQ(Layout::earliest({midJune2024, march2023, january2024}), march2023);
}

}  // namespace
