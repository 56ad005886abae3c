#include "OrreryCore/catalog/BackupCheck.h"
#include "OrreryCore/catalog/Catalog.h"

#include "CheckFixture.h"

#include <gtest/gtest.h>

using namespace orrery;
using namespace orrery::test;
using BackupCheck::Report;

namespace {

const std::string month = "2024/06 June";
const std::string matchExtras = "2024/06 June/Originals and extras";

TEST(CatalogMatch, AnEmptyReportChangesNothing) {
    const Catalog before = catalogOf({entryOf("A", {fileOf(month + "/a.jpg", "a")})});
    Catalog catalog = before;
    EXPECT_TRUE(catalog.match(Report{}).empty());
    EXPECT_EQ(catalog, before);
}

TEST(CatalogMatch, GoneFilesAndGoneEntriesAreLeftAlone) {
    const Catalog before = catalogOf({
        entryOf("A", {goneFile(fileOf(month + "/a.jpg", "a")), fileOf(month + "/keep.jpg", "k")}),
        entryOf("B", {fileOf(month + "/b.jpg", "b")}, true),
    });
    Catalog catalog = before;
    const Report report{.missing = {month + "/a.jpg", month + "/b.jpg"},
                        .changed = {{.path = month + "/a.jpg", .sha256 = shaOf("x")},
                                    {.path = month + "/b.jpg", .sha256 = shaOf("x")},
                                    {.path = "not/recorded.jpg", .sha256 = shaOf("x")}}};
    EXPECT_TRUE(catalog.match(report).empty());
    EXPECT_EQ(catalog, before);
}

TEST(CatalogMatch, MissingFilesLeaveAndAChangedFileSetsItsPhotoFolderAside) {
    CatalogFile previous = fileOf(month + "/a-main.jpg", "main");
    previous.alteredTo = shaOf("earlier finding");
    Catalog catalog = catalogOf({
        entryOf("A", {fileOf(month + "/a1.jpg", "1"), previous, fileOf(matchExtras + "/a.aae", "adj", Role::adjustments()),
                      fileOf(month + "/a2.jpg", "2"), fileOf(matchExtras + "/a.heic", "orig"),
                      fileOf("2024/Trip/a-main.jpg", "main")}),
        entryOf("B", {fileOf(month + "/b.jpg", "b")}),
    });
    const Report report{.missing = {month + "/a1.jpg", month + "/a2.jpg"},
                        .changed = {{.path = matchExtras + "/a.aae", .sha256 = shaOf("first")},
                                    {.path = matchExtras + "/a.aae", .sha256 = shaOf("second")}}};

    EXPECT_EQ(catalog.match(report), (std::vector<std::string>{"A"}));

    CatalogFile main = previous;
    main.gone = true;
    main.alteredTo.reset();  // not itself the changed file
    CatalogFile adjustments = goneFile(fileOf(matchExtras + "/a.aae", "adj", Role::adjustments()));
    adjustments.alteredTo = shaOf("first");
    const CatalogEntry& a = catalog.entries.at("A");
    EXPECT_EQ(a.files, (std::vector<CatalogFile>{main, adjustments, goneFile(fileOf(matchExtras + "/a.heic", "orig")),
                                                 fileOf("2024/Trip/a-main.jpg", "main")}));
    EXPECT_FALSE(a.complete);
    EXPECT_TRUE(catalog.entries.at("B").complete);
}

TEST(CatalogMatch, ExtrasFolderByNameKeyButPathsExactly) {
    const std::string oddExtras = month + "/ORIGINALS AND EXTRAS";
    Catalog catalog = catalogOf({entryOf("A", {fileOf(month + "/a.jpg", "a"), fileOf(oddExtras + "/a.aae", "adj"),
                                               fileOf(month + "/b.jpg", "b")})});
    const Report report{.missing = {month + "/B.jpg"}, .changed = {{.path = oddExtras + "/a.aae", .sha256 = shaOf("x")}}};
    EXPECT_EQ(catalog.match(report), (std::vector<std::string>{"A"}));
    const auto& files = catalog.entries.at("A").files;
    ASSERT_EQ(files.size(), 3u);  // "B.jpg" does not match "b.jpg"
    EXPECT_TRUE(files[0].gone);   // same photo folder as the matchExtras file
    EXPECT_TRUE(files[1].gone);
    EXPECT_TRUE(files[2].gone);
}

TEST(CatalogMatch, ReturnsIdentifiersInCodePointOrder) {
    Catalog catalog = catalogOf({entryOf("B2", {fileOf("b", "b")}), entryOf("A1", {fileOf("a", "a")}),
                                 entryOf("a0", {fileOf("c", "c")})});
    EXPECT_EQ(catalog.match(Report{.missing = {"a", "b", "c"}}), (std::vector<std::string>{"A1", "B2", "a0"}));
    for (const auto& [id, entry] : catalog.entries) EXPECT_TRUE(entry.files.empty()) << id;
}

}  // namespace
