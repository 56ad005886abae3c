/*
 * Checks the summary that Glance::make works out: a preview of the next run, a box for each year,
 * the size of the backup and the recent items. It takes a library snapshot, plans against the
 * catalog and asks the source for resources only where something needs copying. The fixture holds
 * the library and the run settings, and backedUp() supplies a catalog that leaves nothing to copy.
 * The tests read both the summary and the source's record of requests.
 */
#include "OrreryCore/texts/Glance.h"

#include "OrreryCore/plan/BackupPlanner.h"
#include "OrreryCore/catalog/Catalog.h"
#include "OrreryCore/run/RunSettings.h"
#include "testing/ScriptedPhotoSource.h"

#include <gtest/gtest.h>

using namespace orrery;
using orrery::test::ScriptedPhotoSource;
using orrery::test::ScriptedResource;

namespace {

const Date glanceJune2024 = Date::fromUnix(1718000000);
const Date june2023 = Date::fromUnix(1686400000);
const Date glanceDecember2026 = Date::fromUnix(1797163200);
const std::string glanceHash(64, 'a');

using Ids = std::vector<std::string>;

YearBox glanceBox(int64_t year, int64_t items, int64_t done, int64_t copying) {
    return YearBox{.year = year, .items = items, .done = done, .copying = copying};
}

struct GlanceTest : ::testing::Test {
    ScriptedPhotoSource source;
    RunSettings settings{Layout::make(LayoutKind::byDate, Calendar{.timeZone = "UTC"}, std::nullopt), glanceDecember2026};

    // Two photos of 2024 (100 and 200 bytes) and one of 2023 (300 bytes).
    GlanceTest() {
        add("p1", glanceJune2024, 100);
        add("p2", glanceJune2024, 200);
        add("p3", june2023, 300);
    }

    void add(const std::string& id, Date created, size_t size) {
        // The content is size bytes long, so the byte totals in the tests are sums of 100, 200 and
        // 300.
        source.add(AssetRow{.id = id, .created = created, .modified = created},
                   {ScriptedResource::of(1, id + ".jpg", std::string(size, 'x'))});
    }

    // The catalog after a first run that copied everything.
    Catalog backedUp() {
        const LibrarySnapshot snapshot = source.snapshot({});
        Ids ids;
        for (const AssetRow& asset : snapshot.assets) ids.push_back(asset.id);
        Catalog catalog;
        const PlanOptions options{.layout = settings.layout, .runDate = settings.runDate};
        // Planned against an empty catalog, so all assets are copied. This makes one resource
        // request, which tests that count requests must allow for.
        const Plan first = BackupPlanner::plan(snapshot, source.resources(ids, {}), catalog, options);
        // Answers for each copied spot with the resource's stated size and a fixed hash, so no
        // content is read.
        catalog.applyPlan(first, snapshot.assets, [](const Spot&, const ResourceRow& resource) {
            return std::optional<Sealed>(Sealed{.size = resource.size.value_or(0), .sha256 = glanceHash});
        });
        return catalog;
    }

    Glance make(const std::optional<Catalog>& catalog, const std::set<std::string>& queued = {},
                const Ids& recent = {}, std::stop_token stop = {}) {
        // The pointer leads into the caller's optional, which lives until the call returns even
        // when it is a temporary.
        return Glance::make(source, catalog ? &*catalog : nullptr, settings, queued, recent, stop);
    }
};

TEST_F(GlanceTest, WithoutACatalogEverythingIsToCopy) {
    const Glance glance = make(std::nullopt, {}, {"p1", "p2"});
    EXPECT_EQ(glance.preview, (RunPreview{.items = 3, .bytes = 600, .albumCopies = 0, .files = 3}));
    EXPECT_EQ(glance.years, (std::vector<YearBox>{glanceBox(2024, 2, 0, 2), glanceBox(2023, 1, 0, 1)}));
    EXPECT_EQ(glance.backupBytes, 0);
    // Recent ids were passed in, but without a catalog none of them is reported.
    EXPECT_EQ(glance.recent, Ids{});
    EXPECT_EQ(source.resourceRequests(), (std::vector<Ids>{{"p1", "p2", "p3"}}));
}

TEST_F(GlanceTest, AnUpToDateBackupReadsNoResources) {
    const Catalog catalog = backedUp();
    const auto asked = source.resourceRequests().size();
    const Glance glance = make(catalog, {}, {"p3", "gone", "p1", "p2"});
    EXPECT_EQ(glance.preview, RunPreview{});
    EXPECT_EQ(glance.years, (std::vector<YearBox>{glanceBox(2024, 2, 2, 0), glanceBox(2023, 1, 1, 0)}));
    EXPECT_EQ(glance.backupBytes, 600);
    // The list comes back reversed and without "gone", which is no asset of the library.
    EXPECT_EQ(glance.recent, (Ids{"p2", "p1", "p3"}));
    EXPECT_EQ(source.resourceRequests().size(), asked);
}

TEST_F(GlanceTest, AQueuedPathKeepsItsAssetOutOfDone) {
    const Catalog catalog = backedUp();
    const std::string path = catalog.entries.at("p1").files.at(0).path;
    const Glance glance = make(catalog, {path, "2020/not in the catalog.jpg"});
    // p1 is now neither done nor copying, so 2024 shows 1 done and 0 copying out of 2 items. The
    // path unknown to the catalog changes nothing.
    EXPECT_EQ(glance.years, (std::vector<YearBox>{glanceBox(2024, 2, 1, 0), glanceBox(2023, 1, 1, 0)}));
    EXPECT_EQ(glance.preview, RunPreview{}) << "queued files are copied only once marked";
}

TEST_F(GlanceTest, PlansWithTheRunsSettings) {
    settings.only = std::set<std::string>{"p2"};
    const Glance glance = make(std::nullopt);
    EXPECT_EQ(glance.preview, (RunPreview{.items = 1, .bytes = 200, .albumCopies = 0, .files = 1}));
    // The only setting limits what is planned, not what is counted: the boxes keep their 2 and 1
    // items.
    EXPECT_EQ(glance.years, (std::vector<YearBox>{glanceBox(2024, 2, 0, 1), glanceBox(2023, 1, 0, 0)}));
    EXPECT_EQ(source.resourceRequests(), (std::vector<Ids>{{"p2"}}));
}

TEST_F(GlanceTest, AStopEndsItAsCancelled) {
    std::stop_source stop;
    source.duringSnapshot([&] { stop.request_stop(); });
    EXPECT_THROW(make(std::nullopt, {}, {}, stop.get_token()), Cancelled);
    EXPECT_EQ(source.resourceRequests(), std::vector<Ids>{}) << "resources read after a stop";

    // A stop once requested cannot be withdrawn, so the second half needs a new stop_source.
    std::stop_source later;
    source.duringSnapshot({});
    source.duringResources([&] { later.request_stop(); });
    EXPECT_THROW(make(std::nullopt, {}, {}, later.get_token()), Cancelled);
}

TEST_F(GlanceTest, ASourceFailureEndsItWithThatFailure) {
    // Built before the failing hooks are set, because backedUp() itself takes a snapshot and asks
    // for resources.
    const Catalog inStep = backedUp();
    const auto failureOf = [&](const std::optional<Catalog>& catalog) -> std::optional<SourceFailure> {
        try {
            make(catalog);
        } catch (const SourceError& e) {
            return e.failure();
        }
        return std::nullopt;
    };
    // The hook keeps its own copy of failure, since it runs after fail() has returned.
    const auto fail = [](SourceFailure failure) { return [failure] { throw SourceError(failure); }; };

    source.duringSnapshot(fail(SourceFailure::other("library locked")));
    EXPECT_EQ(failureOf(std::nullopt), SourceFailure::other("library locked"));
    // With this hook still in place the snapshot would fail first and the resources hook would not
    // be reached.
    source.duringSnapshot({});
    source.duringResources(fail(SourceFailure::offline()));
    EXPECT_EQ(failureOf(std::nullopt), SourceFailure::offline());
    EXPECT_EQ(failureOf(inStep), std::nullopt) << "resources asked when none were needed";
}

}  // namespace
