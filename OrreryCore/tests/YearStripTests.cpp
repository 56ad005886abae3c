/*
 * Checks the counting of photos by year, from library rows, catalog entries and a plan to the
 * boxes of a strip. YearStrip::count makes one box per year with its items, those done and those
 * about to be copied; YearStrip::boxes then folds the oldest years together when there are too
 * many, and a YearBox supplies its own key and title. The helpers build small inputs in which only
 * the identifier, the year and a few flags matter. Whole lists are compared, so the order of the
 * boxes is tested along with their numbers.
 */
#include "OrreryCore/texts/YearStrip.h"

#include "OrreryCore/catalog/Catalog.h"
#include "OrreryCore/model/Library.h"
#include "OrreryCore/model/Plan.h"

#include <gtest/gtest.h>

using namespace orrery;

namespace {

// A fixed zone, so that the year of a date doesn't depend on the machine running the tests.
const Calendar stripCalendar{.timeZone = "UTC"};
const std::set<std::string> noneQueued;

// 1 July of the year, noon UTC.
Date midYear(int64_t year) {
    // Whole days since 1970: 365 a year, a leap day for every fourth year, then 181 days into the
    // year. For 2024 that is 19710 + 13 + 181 = 19904. The leap rule is the simple one and holds
    // from 1970 to 2099. Half a year from either end, no time zone can move the date into another
    // year.
    const int64_t days = (year - 1970) * 365 + (year - 1969) / 4 + 181;
    return Date::fromUnix(static_cast<double>(days * 86400 + 43200));
}

AssetRow row(std::string id, std::optional<int64_t> year, bool hidden = false) {
    // Without a year the row has no creation date at all, which is what puts it in the undated
    // box.
    return AssetRow{.id = std::move(id), .created = year ? std::optional(midYear(*year)) : std::nullopt,
                    .hidden = hidden};
}

// The defaults describe a finished copy that is still there, the one state that counts as done.
CatalogEntry stripEntry(const AssetRow& asset, bool complete = true, bool gone = false) {
    return CatalogEntry{.asset = asset, .complete = complete, .gone = gone};
}

std::map<std::string, CatalogEntry> entries(std::initializer_list<CatalogEntry> list) {
    std::map<std::string, CatalogEntry> out;
    // The catalog is keyed by the asset's own identifier; emplace keeps the first entry if one is
    // repeated.
    for (const CatalogEntry& e : list) out.emplace(e.asset.id, e);
    return out;
}

// A plan that copies the assets `copies` and moves a file of `moves`.
Plan plan(std::vector<std::string> copies, std::vector<std::string> moves = {}) {
    Plan out;
    // The paths are fillers. What the count takes from a plan is which assets it copies, so the
    // fixed "2024/" doesn't have to agree with the row's year.
    for (auto& id : moves) out.actions.push_back({Action::Move{.asset = id, .from = "2024/x.jpg", .to = "2024/y.jpg"}});
    // The copy is made a field at a time: made whole in the call, g++ 12 takes the resource's
    // filename for one read before it is set (-Wmaybe-uninitialized).
    for (auto& id : copies) {
        Action::Copy copy;
        copy.asset = id;
        copy.resource.type = 1;
        copy.resource.filename = "x.jpg";
        copy.to.push_back(Spot{.path = "2024/" + id + ".jpg", .role = Role::original()});
        out.actions.push_back({std::move(copy)});
    }
    return out;
}

YearBox stripBox(std::optional<int64_t> year, int64_t items, int64_t done = 0, int64_t copying = 0, bool earlier = false) {
    return YearBox{.year = year, .items = items, .done = done, .copying = copying, .earlier = earlier};
}

using Boxes = std::vector<YearBox>;

// The rows are deliberately out of order, so the sorting has to come from count. Of the three in
// 2024 only "p" is planned, which gives 3 items, 0 done and 1 copying; both of 2023 have complete
// entries. The undated row comes last although it stands in the middle of the library.
TEST(YearStripCount, BoxesNewestFirstUndatedLast) {
    const std::vector<AssetRow> library = {row("old1", 2023), row("p", 2024), row("none", std::nullopt),
                                           row("q", 2024), row("old2", 2023), row("r", 2024)};
    const auto catalog = entries({stripEntry(library[0]), stripEntry(library[4])});
    const Plan next = plan({"p"});
    EXPECT_EQ(YearStrip::count(&library, catalog, &next, false, stripCalendar, noneQueued),
              (Boxes{stripBox(2024, 3, 0, 1), stripBox(2023, 2, 2, 0), stripBox(std::nullopt, 1)}));
}

// An item is copying if the plan copies it, and otherwise done if its entry is complete, not gone
// and not queued. The two never overlap here: a planned asset with a complete entry is 1 copying
// and 0 done. In every case the item itself is still counted, because it is in the library.
TEST(YearStripCount, WhatCountsAsDoneOrCopying) {
    const AssetRow asset = row("a", 2024);
    struct Case {
        const char* name;
        std::map<std::string, CatalogEntry> catalog;
        std::optional<Plan> next;
        std::set<std::string> queued;
        YearBox expected;
    };
    const Case cases[] = {
        {"complete", entries({stripEntry(asset)}), std::nullopt, {}, stripBox(2024, 1, 1)},
        {"planned beats complete", entries({stripEntry(asset)}), plan({"a"}), {}, stripBox(2024, 1, 0, 1)},
        {"a move is no copy", entries({stripEntry(asset)}), plan({}, {"a"}), {}, stripBox(2024, 1, 1)},
        {"queued", entries({stripEntry(asset)}), std::nullopt, {"a"}, stripBox(2024, 1)},
        {"incomplete", entries({stripEntry(asset, false)}), std::nullopt, {}, stripBox(2024, 1)},
        {"gone entry", entries({stripEntry(asset, true, true)}), std::nullopt, {}, stripBox(2024, 1)},
        {"no entry", {}, std::nullopt, {}, stripBox(2024, 1)},
    };
    const std::vector<AssetRow> library = {asset};
    for (const Case& c : cases) {
        // A null plan means that none has been made. The pointer refers to the optional inside the
        // case, which outlives the call.
        const Plan* next = c.next ? &*c.next : nullptr;
        EXPECT_EQ(YearStrip::count(&library, c.catalog, next, false, stripCalendar, c.queued), Boxes{c.expected}) << c.name;
    }
}

TEST(YearStripCount, HiddenRowsAndRepeatedIdentifiers) {
    // "x" is hidden in its first row only: without hidden photos its second row counts.
    const std::vector<AssetRow> library = {row("h", 2024, true), row("d", 2024), row("d", 2023),
                                           row("x", 2022, true), row("x", 2021)};
    // A hidden row is skipped before its identifier is noted as seen, so "x" still counts by its
    // row of 2021. "d" counts once, in 2024, where it came first.
    EXPECT_EQ(YearStrip::count(&library, {}, nullptr, false, stripCalendar, noneQueued),
              (Boxes{stripBox(2024, 1), stripBox(2021, 1)}));
    // With hidden photos the first row of "x" counts, so 2022 gets a box and the repeat in 2021
    // gets none.
    EXPECT_EQ(YearStrip::count(&library, {}, nullptr, true, stripCalendar, noneQueued),
              (Boxes{stripBox(2024, 2), stripBox(2022, 1)}));
}

// With a null library the catalog's own assets are the items. An entry marked gone then drops out
// altogether, while a library row with such an entry would still count. So 2023 has 1 item, the
// queued one, and 2024 has 3: one done, one incomplete and one copying.
TEST(YearStripCount, FromTheCatalogAlone) {
    const auto catalog = entries({
        stripEntry(row("done", 2024)),
        stripEntry(row("partial", 2024), false),
        stripEntry(row("planned", 2024)),
        stripEntry(row("queued", 2023)),
        stripEntry(row("gone", 2023), true, true),
        stripEntry(row("hidden", 2022, true)),
        stripEntry(row("undated", std::nullopt)),
    });
    const Plan next = plan({"planned"});
    const std::set<std::string> queued = {"queued"};
    EXPECT_EQ(YearStrip::count(nullptr, catalog, &next, false, stripCalendar, queued),
              (Boxes{stripBox(2024, 3, 1, 1), stripBox(2023, 1), stripBox(std::nullopt, 1, 1)}));
    EXPECT_EQ(YearStrip::count(nullptr, catalog, &next, true, stripCalendar, queued),
              (Boxes{stripBox(2024, 3, 1, 1), stripBox(2023, 1), stripBox(2022, 1, 1), stripBox(std::nullopt, 1, 1)}));
}

TEST(YearStripCount, YearInTheGivenCalendar) {
    // 2023-12-31 23:30 UTC is already 2024 in Paris.
    const std::vector<AssetRow> library = {AssetRow{.id = "eve", .created = Date::fromUnix(1704065400)}};
    // The same moment is counted twice, and only the calendar differs: Paris is an hour ahead in
    // winter, so it reads 00:30 on 1 January.
    EXPECT_EQ(YearStrip::count(&library, {}, nullptr, false, stripCalendar, noneQueued), Boxes{stripBox(2023, 1)});
    EXPECT_EQ(YearStrip::count(&library, {}, nullptr, false, Calendar{.timeZone = "Europe/Paris"}, noneQueued),
              Boxes{stripBox(2024, 1)});
}

// Dated boxes from `newest` down, `count` of them: items = year - 2000, done 1, copying 2.
Boxes dated(int64_t newest, int64_t count) {
    Boxes out;
    // Done 1 and copying 2 in every box make a folded sum easy to check: n years give n done and
    // 2n copying.
    for (int64_t year = newest; year > newest - count; --year) out.push_back(stripBox(year, year - 2000, 1, 2));
    return out;
}

// Takes the first list by value and appends to that copy, so the caller's list stays as it was.
Boxes plus(Boxes boxes, const Boxes& more) {
    boxes.insert(boxes.end(), more.begin(), more.end());
    return boxes;
}

// The limit covers all boxes, the earlier and the undated one included. At 6, those two leave room
// for four years, 2024 to 2021, and the other six are summed. The earlier box carries the newest
// year it holds, here 2020.
TEST(YearStripBoxes, FoldsTheOldestYearsIntoOneEarlierBox) {
    const YearBox undated = stripBox(std::nullopt, 7, 3, 1);
    const Boxes ten = plus(dated(2024, 10), {undated});
    struct Case {
        const char* name;
        Boxes boxes;
        int64_t limit;
        Boxes expected;
    };
    // At limit 2 all three years fold, 24 + 23 + 22 = 69. At limit 1 nothing is folded and the
    // list comes back whole. Without an undated box, limit 3 keeps two years and folds 22 + 21 +
    // 20 = 63.
    const Case cases[] = {
        // 2020 down to 2015: items 20 + 19 + ... + 15 = 105.
        {"ten dated and one undated at 6", ten, 6, plus(dated(2024, 4), {stripBox(2020, 105, 6, 12, true), undated})},
        {"exactly the limit", plus(dated(2024, 5), {undated}), 6, plus(dated(2024, 5), {undated})},
        {"limit 1", ten, 1, ten},
        {"limit 2", plus(dated(2024, 3), {undated}), 2, {stripBox(2024, 69, 3, 6, true), undated}},
        {"no undated box", dated(2024, 5), 3, plus(dated(2024, 2), {stripBox(2022, 63, 3, 6, true)})},
    };
    for (const Case& c : cases) EXPECT_EQ(YearStrip::boxes(c.boxes, c.limit), c.expected) << c.name;
}

// The earlier flag is looked at before the year, so a box with the flag and no year is still
// "earlier", with 0 in its title. Years are written without group separators: 12024 and not
// 12,024.
TEST(YearBox, KeyAndTitle) {
    struct Case {
        YearBox box;
        const char* key;
        const char* title;
    };
    const Case cases[] = {
        {stripBox(2019, 5, 0, 0, true), "earlier", "Up to 2019"},
        {stripBox(std::nullopt, 5, 0, 0, true), "earlier", "Up to 0"},
        {stripBox(2024, 5), "2024", "2024"},
        {stripBox(12024, 5), "12024", "12024"},
        {stripBox(std::nullopt, 5), "none", "No date"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.box.key(), c.key) << c.title;
        EXPECT_EQ(c.box.title(), c.title) << c.key;
    }
}

}  // namespace
