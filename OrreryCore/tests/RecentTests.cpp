/*
 * Checks the list of recently copied assets: how newly copied identifiers are merged into the
 * stored ones, and which of the stored ones are shown. Identifiers are stored oldest first, and
 * merge appends the newer ones at the end and trims the front. Recent::list reads the result from
 * the end, so the newest comes first, and skips those whose catalog entry or library row rules
 * them out. The catalog built here holds one entry for each reason to be taken or skipped.
 */
#include "OrreryCore/run/Recent.h"

#include "OrreryCore/catalog/Catalog.h"
#include "OrreryCore/model/Library.h"

#include <gtest/gtest.h>

using namespace orrery;

namespace {

using Ids = std::vector<std::string>;

Ids numbered(const std::string& prefix, int count) {
    Ids ids;
    for (int i = 0; i < count; ++i) ids.push_back(prefix + std::to_string(i));
    return ids;
}

TEST(RecentMerge, DropsTheOldestAndKeepsOtherRepeats) {
    struct Case {
        const char* name;
        Ids older;
        Ids newer;
        Ids expected;
    };
    Ids twentyFour = numbered("o", 24);
    // Merging keeps 24 identifiers: o0 to o23 plus n would be 25, so o0 goes and o1 to o23 stay in
    // front of n.
    Ids afterOneMore(twentyFour.begin() + 1, twentyFour.end());
    afterOneMore.push_back("n");
    Ids thirty = numbered("o", 30);
    // The limit also holds when nothing is added: of thirty, the first six go. An identifier in
    // the newer list loses its earlier places, so a, x, a merged with a gives x, a, while repeats
    // of others are left alone.
    const Case cases[] = {
        {"a full list plus one", twentyFour, {"n"}, afterOneMore},
        {"thirty merged with none", thirty, {}, Ids(thirty.begin() + 6, thirty.end())},
        {"repeats not in newer stay", {"a", "x", "a"}, {"b"}, {"a", "x", "a", "b"}},
        {"every repeat of a merged id goes", {"a", "x", "a"}, {"a"}, {"x", "a"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Recent::merge(c.older, c.newer), c.expected) << c.name;
}

CatalogFile recentFile(std::string path, bool gone = false, std::optional<std::string> alteredTo = std::nullopt) {
    return CatalogFile{
        .path = std::move(path), .role = Role::original(), .size = 1, .gone = gone, .alteredTo = std::move(alteredTo)};
}

CatalogEntry recentEntry(const std::string& id, std::vector<CatalogFile> files, bool gone = false, bool hidden = false) {
    return CatalogEntry{.asset = AssetRow{.id = id, .hidden = hidden}, .files = std::move(files), .complete = true,
                        .gone = gone};
}

std::map<std::string, CatalogEntry> catalog() {
    // Stands as the hash of altered contents; any value in alteredTo marks the file as no longer
    // the copy that was made.
    const std::string changed(64, 'c');
    std::map<std::string, CatalogEntry> entries;
    // The entry mixed has a file in the Removed folder and one outside it, which is enough to be
    // listed. In removed the file outside is gone, and in altered the only file still present has
    // changed.
    for (const auto& e : {
             recentEntry("a", {recentFile("2024/a.jpg")}),
             recentEntry("b", {recentFile("2024/b.jpg")}),
             recentEntry("c", {recentFile("2024/c.jpg")}),
             recentEntry("mixed", {recentFile("Removed from Photos/2026-01-02/m.jpg"), recentFile("2024/m.jpg")}),
             recentEntry("removed", {recentFile("Removed from Photos/2026-01-02/r.jpg"), recentFile("2024/r.jpg", true)}),
             recentEntry("allGone", {recentFile("2024/g.jpg", true), recentFile("2024/g.mov", true)}),
             recentEntry("altered", {recentFile("2024/t.jpg", false, changed), recentFile("2024/t.mov", true, changed)}),
             recentEntry("goneEntry", {recentFile("2024/e.jpg")}, true),
             recentEntry("hiddenEntry", {recentFile("2024/h.jpg")}, false, true),
             recentEntry("noFiles", {}),
         })
        entries.emplace(e.asset.id, e);
    return entries;
}

TEST(RecentList, NewestFirstAndOnlyPlainPresentCopies) {
    const auto entries = catalog();
    // b is hidden by its second row, c has left the library, hiddenEntry is shown there.
    const std::vector<AssetRow> library = {
        {.id = "a"}, {.id = "b"}, {.id = "b", .hidden = true}, {.id = "mixed"}, {.id = "hiddenEntry"}};
    struct Case {
        const char* name;
        Ids ids;
        const std::vector<AssetRow>* assets;
        int64_t limit;
        Ids expected;
    };
    // With a library, b is out for its hidden second row and c for having no row. The entry
    // hiddenEntry stays out even though the library shows it, so the catalog's own flag counts in
    // both modes. Skipped identifiers use up no room: with limit 2, c is taken, allGone passed
    // over and b taken.
    const Case cases[] = {
        {"each once at its newest place", {"a", "b", "a"}, nullptr, 12, {"a", "b"}},
        {"newest first", {"c", "a", "b"}, nullptr, 12, {"b", "a", "c"}},
        {"not plain copies",
         {"removed", "allGone", "altered", "goneEntry", "hiddenEntry", "noFiles", "unknown", "mixed", "a"},
         nullptr, 12, {"a", "mixed"}},
        {"hidden or vanished in the library", {"a", "b", "c", "mixed", "hiddenEntry"}, &library, 12, {"mixed", "a"}},
        {"without the library only the catalog's flags count", {"a", "b", "c", "mixed"}, nullptr, 12,
         {"mixed", "c", "b", "a"}},
        {"the limit counts taken ones only", {"a", "b", "allGone", "c"}, nullptr, 2, {"c", "b"}},
        {"no room", {"a"}, nullptr, 0, {}},
        {"nothing stored", {}, nullptr, 12, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Recent::list(c.ids, entries, c.assets, c.limit), c.expected) << c.name;
    EXPECT_EQ(Recent::list({"a", "b"}, {}, nullptr, 12), Ids{}) << "empty catalog";
}

TEST(RecentList, TakesTheNewestUpToTheLimit) {
    const Ids ids = numbered("p", 30);
    std::map<std::string, CatalogEntry> entries;
    std::vector<AssetRow> library;
    for (const auto& id : ids) {
        entries.emplace(id, recentEntry(id, {recentFile("2024/" + id + ".jpg")}));
        library.push_back({.id = id});
    }
    // Twelve from the end: p29 down to p18.
    const Ids expected(ids.rbegin(), ids.rbegin() + 12);
    EXPECT_EQ(Recent::list(ids, entries, &library, 12), expected);
}

}  // namespace
