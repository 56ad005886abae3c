// Naming a library's new files costs time linear in the number of assets: a first
// backup of N assets, each a Live Photo (main file, video, adjustments), named into
// month folders the way the planner does it (a stem per asset, then its spots).
//
// Names repeat as a phone's do: IMG_0000 to IMG_9999 and round again, so a name recurs
// once per 10,000 photos; and every 50th photo is a "image.jpg" saved by some app, all of
// them into the same few months, so one folder holds thousands of files of one name.
//
// Run: cmake --preset release && cmake --build --preset release && build/release/bench/NamingBench
#include "OrreryCore/plan/PlannerNames.h"

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace orrery;

namespace {

struct Asset {
    AssetRow row;
    std::vector<ResourceRow> resources;
    std::vector<std::string> folders;
};

std::vector<Asset> library(int64_t count) {
    std::vector<Asset> assets;
    assets.reserve(count);
    for (int64_t i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04lld", static_cast<long long>(i % 10000));
        const bool saved = i % 50 == 0;
        const std::string stem = saved ? "image" : name;
        // About 200 photos a month, from 2015 on; the saved images land in 2020's months.
        const int64_t month = saved ? 60 + (i / 50) % 3 : i / 200;
        char folder[32];
        std::snprintf(folder, sizeof folder, "%04lld/%02lld", static_cast<long long>(2015 + month / 12 % 40),
                      static_cast<long long>(month % 12 + 1));
        Asset asset{.row = AssetRow{.id = "ASSET-" + std::to_string(i)}, .folders = {folder}};
        asset.resources = {ResourceRow{.type = 1, .filename = stem + ".HEIC"},
                           ResourceRow{.type = 9, .filename = stem + ".MOV"},
                           ResourceRow{.type = 7, .filename = "Adjustments.plist"}};
        assets.push_back(std::move(asset));
    }
    return assets;
}

void NameNewAssets(benchmark::State& state) {
    const std::vector<Asset> assets = library(state.range(0));
    for (auto _ : state) {
        NameRegistry registry;
        for (const Asset& asset : assets) {
            const std::string stem = BackupPlanner::newStem(asset.row, asset.resources, asset.folders);
            for (const std::string& folder : asset.folders)
                benchmark::DoNotOptimize(BackupPlanner::spots(stem, asset.resources, folder, registry));
        }
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(NameNewAssets)->RangeMultiplier(10)->Range(1000, 100000)->Arg(30000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
