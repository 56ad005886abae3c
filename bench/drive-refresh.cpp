// Refreshing the drive's facts: what the main thread does whenever the destination changes,
// a drive comes and goes, or a run ends. It may read only the catalog's state values and
// its first 20 entries, never the whole catalog, so it stays quick however large the
// backup grows. Measured on a destination whose local catalog holds a complete backup of a
// synthetic library (found through the remembered backup, with a file of the user's in
// the folder, so that the first entries are read too), beside loading that catalog whole.
//
//   orrery-drive-refresh [--dir DIR] [--assets 100000] [--repeat 20] [--seed 1]
//
// Targets: under 20 ms warm, and at least 20 times faster than the whole load.
#include "bench/support/BenchModel.h"
#include "bench/support/Measure.h"
#include "bench/support/Synthetic.h"

#include "LarkspurKit/AppContext.h"
#include "Orrery/model/BackupModel.h"
#include "testing/model/ModelProbe.h"
#include "drive-and-files/CatalogStore.h"
#include "drive-and-files/VolumeFacts.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>

using namespace orrery;
using namespace orrery::bench;
namespace fs = std::filesystem;

namespace {

const std::string backupId = "6B1F0C2E-8D41-4E7A-9A3B-2C5D7E9F1A3B";

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Arguments args = Arguments::parse(argc, argv);
        const int64_t assets = sizeArgument(args.get("assets").value_or("100000"));
        const int repeat = static_cast<int>(sizeArgument(args.get("repeat").value_or("20")));
        const uint64_t seed = static_cast<uint64_t>(sizeArgument(args.get("seed").value_or("1")));
        if (assets < 1 || repeat < 1) throw std::invalid_argument("give at least one asset and one repeat");

        const fs::path work = workFolder(args.get("dir"));
        const fs::path here = work / "drive-refresh";
        removeOwn(work, here);
        const fs::path home = here / "home";
        fs::create_directories(home);
        // The model's state folder and defaults live in the scratch folder, never the user's.
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
        auto context = larkspur::AppContext::make("org.example.orrery.bench", larkspur::AccentPair::orrery,
                                                  larkspur::OwnerConfig(), {"orrery-drive-refresh"}, false);

        const fs::path backup = here / "drive/Photos";
        fs::create_directories(backup / "2024");
        std::ofstream(backup / "notes.txt") << "the user's own file\n";
        const fs::path catalog = context->folders().app / "catalogs" / (backupId + ".sqlite");
        {
            const SyntheticLibrary library = makeLibrary({.assets = assets, .albums = 2000, .seed = seed});
            CatalogStore store(catalog, false);
            store.setLayout(LayoutKind::byDate);
            store.putAlbums(catalogAlbums(library));
            for (const CatalogEntry& entry : catalogEntries(library)) store.put(entry);
        }
        context->defaults().set("destination", backup.string());
        BackupModel model(context, nullptr, modelServices(home.string()));
        ModelProbe(model).setBackupRef(BackupModel::BackupRef{.path = backup.string(), .id = backupId});
        model.drive()->refresh();
        if (model.drive()->facts().catalog != catalog) throw std::runtime_error("the refresh did not find the catalog");

        std::vector<double> refresh;
        for (int i = 0; i < repeat; ++i) {
            const double start = now();
            model.drive()->refresh();
            refresh.push_back(now() - start);
        }
        std::vector<double> load;
        for (int i = 0; i < std::min(repeat, 5); ++i) {
            const double start = now();
            CatalogStore store(catalog, true);
            const auto loaded = store.load();
            load.push_back(now() - start);
            if (!loaded || static_cast<int64_t>(loaded->entries.size()) != assets)
                throw std::runtime_error("the catalog did not load whole");
        }
        const double refreshed = median(refresh);
        const double loaded = median(load);
        const double ratio = loaded / refreshed;

        std::printf("\nDrive refresh (the main thread's refreshDrive on a destination whose catalog holds %lld "
                    "assets, %s; warm medians)\n",
                    static_cast<long long>(assets), bytesText(static_cast<int64_t>(fs::file_size(catalog))).c_str());
        header("Drive refresh targets", "whole catalog load");
        const bool quick = refreshed < 0.020;
        const bool faster = ratio >= 20.0;
        row("refreshDrive", secondsText(refreshed), secondsText(loaded), refreshed / loaded, "under 20 ms", quick);
        row("whole load / refresh", std::to_string(static_cast<int64_t>(ratio)) + "x", "", std::nullopt,
            "at least 20x", faster);
        removeOwn(work, here);
        return quick && faster ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orrery-drive-refresh: %s\n", e.what());
        return 2;
    }
}
