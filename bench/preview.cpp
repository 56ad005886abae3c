// The preview of the next run, which the main window recomputes every minute while it is
// open, beside the preparation of that run measured alone: over a synthetic library whose
// complete backup is in the local catalog and in which nothing changed. The preview does
// all the preparation does (the library's snapshot, the catalog loaded, which assets need
// their resources, the plan) and on top counts the years, lists the recent photos and sums
// the backup's size; those must stay small and linear.
//
//   orrery-preview [--dir DIR] [--assets 100000] [--repeat 5] [--seed 1] [--target 1.2]
//
// The library folder (library.json alone) and the catalog are made first, not timed. Then,
// R times and in turn, the preparation and the preview worker, each with the process's
// peak memory over it. Targets: the preview's best at most --target times the
// preparation's best, and its peak memory under 500 MB.
#include "bench/support/Measure.h"
#include "bench/support/Synthetic.h"

#include "Orrery/model/BackupModel.h"
#include "Orrery/model/PreviewWork.h"
#include "OrreryCore/plan/BackupPlanner.h"
#include "OrreryCore/catalog/Catalog.h"
#include "OrreryCore/plan/PlannerAssets.h"
#include "drive-and-files/CatalogStore.h"
#include "photos-source/LivePhotoSource.h"
#include "platform/photos/LibraryFolder.h"

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>

using namespace orrery;
using namespace orrery::bench;
namespace fs = std::filesystem;

namespace {

constexpr int64_t MB = 1000 * 1000;

PlanOptions planOptions(const RunSettings& settings) {
    return PlanOptions{.layout = settings.layout,
                       .removedFolder = settings.removedFolder,
                       .includeHidden = settings.includeHidden,
                       .only = settings.only,
                       .runDate = settings.runDate};
}

// The catalog of a first run that copied every file, stored at `file` with a recent list.
void writeBackup(PhotoSource& source, const RunSettings& settings, const fs::path& file) {
    const LibrarySnapshot snapshot = source.snapshot({});
    std::vector<std::string> ids;
    for (const AssetRow& asset : snapshot.assets) ids.push_back(asset.id);
    Catalog catalog;
    const Plan first = BackupPlanner::plan(snapshot, source.resources(ids, {}), catalog, planOptions(settings));
    catalog.applyPlan(first, snapshot.assets, [](const Spot&, const ResourceRow& resource) {
        return std::optional<Sealed>(Sealed{.size = resource.size.value_or(0), .sha256 = std::string(64, 'a')});
    });
    CatalogStore store(file, false);
    store.setLayout(settings.layout.kind);
    store.putAlbums(catalog.albums);
    for (const auto& [id, entry] : catalog.entries) store.put(entry);
    store.setRecent(std::vector<std::string>(ids.end() - std::min<ptrdiff_t>(24, std::ssize(ids)), ids.end()));
}

// What a run does before it copies: the snapshot, the catalog loaded, the assets that need
// their resources (and those resources), the plan.
Plan prepare(PhotoSource& source, const RunSettings& settings, const fs::path& file) {
    const LibrarySnapshot snapshot = source.snapshot({});
    CatalogStore store(file, true);
    const std::optional<Catalog> catalog = store.load();
    if (!catalog) throw std::runtime_error("the catalog did not load");
    const auto needed = BackupPlanner::needsResources(snapshot, catalog->entries, catalog->albums, settings.layout,
                                                      settings.includeHidden, settings.only);
    const auto resources = needed.empty() ? std::map<std::string, std::vector<ResourceRow>>{}
                                          : source.resources(needed, {});
    return BackupPlanner::plan(snapshot, resources, *catalog, planOptions(settings));
}

struct Timed {
    double seconds = 0;
    int64_t peak = 0;
};

template <class Work>
Timed timed(Work work) {
    ::malloc_trim(0);
    const bool reset = resetPeak();
    const double start = now();
    work();
    const double seconds = now() - start;
    return Timed{.seconds = seconds, .peak = reset ? peakResidentBytes() : -1};
}

std::string peakText(int64_t peak) { return peak < 0 ? "unknown (peak not reset)" : bytesText(peak); }

}  // namespace

int main(int argc, char** argv) {
    try {
        const Arguments args = Arguments::parse(argc, argv);
        const int64_t assets = sizeArgument(args.get("assets").value_or("100000"));
        const int repeat = static_cast<int>(sizeArgument(args.get("repeat").value_or("5")));
        const uint64_t seed = static_cast<uint64_t>(sizeArgument(args.get("seed").value_or("1")));
        const double target = std::stod(args.get("target").value_or("1.2"));
        if (assets < 1 || repeat < 1) throw std::invalid_argument("give at least one asset and one repeat");

        const fs::path work = workFolder(args.get("dir"));
        const fs::path here = work / "preview";
        removeOwn(work, here);
        fs::create_directories(here);
        const fs::path library = here / "library", catalogFile = here / "catalog.sqlite";
        {
            const SyntheticLibrary synthetic = makeLibrary({.assets = assets, .seed = seed});
            writeLibrary(synthetic, library, false);
        }
        LivePhotoSource source(std::make_shared<platform::photos::LibraryFolder>(library));
        RunSettings settings(Layout{}, Date::fromUnix(1'797'163'200));
        writeBackup(source, settings, catalogFile);
        std::printf("preview: %lld assets, catalog %s\n", static_cast<long long>(assets),
                    bytesText(static_cast<int64_t>(fs::file_size(catalogFile))).c_str());
        std::fflush(stdout);

        larkspur::SystemClock clock;
        Timed bestPrepare{.seconds = 1e300}, bestPreview{.seconds = 1e300};
        int64_t preparePeak = 0, previewPeak = 0;
        for (int i = 0; i < repeat; ++i) {
            Plan plan;
            const Timed prepared = timed([&] { plan = prepare(source, settings, catalogFile); });
            if (!plan.actions.empty()) throw std::runtime_error("the unchanged library planned work");
            std::optional<Glance> glance;
            std::string failure;
            const Timed previewed = timed([&] {
                auto made = previewGlance(source, catalogFile, settings, {}, clock, {});
                if (made) glance = std::move(*made);
                else failure = made.error().value_or("stopped");
            });
            if (!glance) throw std::runtime_error("the preview failed: " + failure);
            if (glance->preview.files != 0 || glance->backupBytes <= 0 || glance->years.empty())
                throw std::runtime_error("the preview of the unchanged library is not empty");
            std::printf("  pass %d: preparation %s (peak %s), preview %s (peak %s)\n", i + 1,
                        secondsText(prepared.seconds).c_str(), peakText(prepared.peak).c_str(),
                        secondsText(previewed.seconds).c_str(), peakText(previewed.peak).c_str());
            std::fflush(stdout);
            bestPrepare.seconds = std::min(bestPrepare.seconds, prepared.seconds);
            bestPreview.seconds = std::min(bestPreview.seconds, previewed.seconds);
            preparePeak = std::max(preparePeak, prepared.peak);
            previewPeak = std::max(previewPeak, previewed.peak);
        }

        header("Preview of the next run: " + std::to_string(assets) + " assets, nothing changed (best of " +
                   std::to_string(repeat) + ")",
               "preparation alone");
        const double ratio = bestPreview.seconds / bestPrepare.seconds;
        char targetText[16];
        std::snprintf(targetText, sizeof targetText, "<= %.2f", target);
        row("time", secondsText(bestPreview.seconds), secondsText(bestPrepare.seconds), ratio, targetText,
            ratio <= target);
        const bool small = previewPeak >= 0 && previewPeak < 500 * MB;
        row("peak memory", peakText(previewPeak), peakText(preparePeak), std::nullopt, "< 500 MB", small);
        removeOwn(work, here);
        return ratio <= target && small ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "preview: %s\n", e.what());
        return 2;
    }
}
