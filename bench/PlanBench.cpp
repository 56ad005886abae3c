// Planning a run over a backed-up library in which nothing changed must stay well under a
// second for 100,000 assets: every run and every preview of the next run does it.
//
// The library: Live Photos (main file, video, adjustments), about 200 a month from 2015
// on, every tenth photo in one of the albums (one album per 200 photos, so that albums keep
// their size as the library grows) and every hundredth in two, with phone-style names that
// recur once per 10,000 photos. The catalog is that of a first backup of it
// in which every file landed. Setting it up is not timed.
//
// Run: cmake --preset release && cmake --build --preset release && build/release/bench/PlanBench
#include "OrreryCore/plan/BackupPlanner.h"
#include "OrreryCore/plan/PlannerAssets.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace orrery;

namespace {

struct Backup {
    LibrarySnapshot snapshot;
    Catalog catalog;
    PlanOptions options;
};

std::unique_ptr<Backup> backedUp(int64_t count) {
    auto backup = std::make_unique<Backup>();
    backup->options = PlanOptions{
        .layout = Layout::make(LayoutKind::yearThenAlbum, Calendar{.timeZone = "UTC"}, std::string("en")),
        .removedFolder = true,
        .includeHidden = false,
        .only = std::nullopt,
        .runDate = Date::fromUnix(1797163200),
        .takenOnDrive = {},
    };
    const int64_t albums = std::max<int64_t>(1, count / 200);
    for (int64_t a = 0; a < albums; ++a)
        backup->snapshot.albums.push_back(AlbumRow{.id = "ALBUM-" + std::to_string(a), .title = "Album " + std::to_string(a)});

    std::map<std::string, std::vector<ResourceRow>> resources;
    for (int64_t i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04lld", static_cast<long long>(i % 10000));
        const std::string id = "ASSET-" + std::to_string(i);
        // 13,000 s apart: about 200 a month.
        const Date created = Date::fromUnix(1420070400 + i * 13000);
        backup->snapshot.assets.push_back(AssetRow{.id = id, .created = created, .modified = created});
        resources[id] = {ResourceRow{.type = 1, .filename = std::string(name) + ".HEIC", .size = 2'000'000},
                         ResourceRow{.type = 9, .filename = std::string(name) + ".MOV", .size = 3'000'000},
                         ResourceRow{.type = 7, .filename = "Adjustments.plist", .size = 1'000}};
        if (i % 10 == 0) backup->snapshot.albums[(i / 10) % albums].members.push_back(id);
        if (i % 100 == 0) backup->snapshot.albums[(i / 100 + 7) % albums].members.push_back(id);
    }

    const Plan first = BackupPlanner::plan(backup->snapshot, resources, backup->catalog, backup->options);
    backup->catalog.applyPlan(first, backup->snapshot.assets, [](const Spot&, const ResourceRow& resource) {
        return std::optional<Sealed>(Sealed{.size = *resource.size, .sha256 = std::string(64, 'a')});
    });
    return backup;
}

// Apart, so that a profiler can be told to look at the timed work only
// (valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*planUnchanged*').
[[gnu::noinline]] Plan planUnchanged(const Backup& backup) {
    static const std::map<std::string, std::vector<ResourceRow>> noResources;
    return BackupPlanner::plan(backup.snapshot, noResources, backup.catalog, backup.options);
}

void PlanUnchangedLibrary(benchmark::State& state) {
    const auto backup = backedUp(state.range(0));
    for (auto _ : state) {
        const Plan plan = planUnchanged(*backup);
        if (!plan.actions.empty() || plan.settled.size() != backup->snapshot.assets.size())
            state.SkipWithError("the unchanged library planned work");
        benchmark::DoNotOptimize(plan);
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// What a run's preparation does: ask which assets need their resources, then plan.
void PrepareUnchangedRun(benchmark::State& state) {
    const auto backup = backedUp(state.range(0));
    const std::map<std::string, std::vector<ResourceRow>> noResources;
    for (auto _ : state) {
        const auto needed = BackupPlanner::needsResources(backup->snapshot, backup->catalog.entries, backup->catalog.albums,
                                                          backup->options.layout, backup->options.includeHidden,
                                                          backup->options.only);
        if (!needed.empty()) state.SkipWithError("the unchanged library needs resources");
        benchmark::DoNotOptimize(BackupPlanner::plan(backup->snapshot, noResources, backup->catalog, backup->options));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(PlanUnchangedLibrary)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(PrepareUnchangedRun)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
