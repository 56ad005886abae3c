// Check My Backup on a backup of the large-file library, against `sha256sum -c` over the
// same files' checksum list; both read every file from the medium (cold cache).
//
//   orrery-check-backup [--dir DIR] [--size 4G] [--big-files 3] [--repeat 3] [--seed 1] [--keep]
//
// The backup folder is made directly with the drive writer (every file of the library
// in its month folder) together with its catalog and checksum list. The two tools then
// take turns `--repeat` times; each pair's ratio is printed, and the target is judged on
// their median: the check takes at most 0.4 times as long as sha256sum -c.
#include "bench/support/Measure.h"
#include "bench/support/Synthetic.h"

#include "OrreryCore/catalog/BackupCheck.h"
#include "drive-and-files/FileDriveWriter.h"

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>

using namespace orrery;
using namespace orrery::bench;
namespace fs = std::filesystem;

namespace {

constexpr int64_t MiB = int64_t{1} << 20;

// Writes every copied resource of the library into the backup folder and answers the
// catalog of what was written, hashes as the writer sealed them.
Catalog writeBackup(const SyntheticLibrary& library, const fs::path& backup) {
    Catalog catalog{.layout = LayoutKind::byDate, .albums = catalogAlbums(library)};
    std::vector<CatalogEntry> entries = catalogEntries(library);
    fs::create_directories(backup);
    const auto writer = FileDriveWriter::open(backup.string());
    for (size_t a = 0; a < library.assets.size(); ++a) {
        CatalogEntry& entry = entries[a];
        size_t next = 0;
        for (size_t r = 0; r < library.assets[a].resources.size(); ++r) {
            if (!ResourceRow{.type = library.assets[a].resources[r].type}.role()) continue;
            CatalogFile& file = entry.files.at(next++);
            const PartHandle part = writer->makePart();
            resourceBytes(library, a, r, 1 << 20, [&](std::span<const std::byte> bytes) { part->write(bytes); });
            const Sealed sealed = writer->seal(part);
            writer->place(part, file.path, std::nullopt, std::nullopt, false);
            file.size = sealed.size;
            file.sha256 = sealed.sha256;
        }
        catalog.entries.emplace(entry.asset.id, std::move(entry));
    }
    writer->fullSync();
    return catalog;
}

// The checksum list in sha256sum's format, in path order.
int64_t writeChecksums(const Catalog& catalog, const fs::path& file) {
    std::map<std::string, std::string> sums;
    for (const auto& [id, entry] : catalog.entries)
        for (const CatalogFile& f : entry.files) {
            if (f.path.find_first_of("\\\n") != std::string::npos) throw std::runtime_error("a path sha256sum escapes");
            sums[f.path] = f.sha256;
        }
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    for (const auto& [path, sha] : sums) out << sha << "  " << path << "\n";
    out.close();
    if (!out) throw std::runtime_error("can't write " + file.string());
    return static_cast<int64_t>(sums.size());
}

struct Timed {
    double seconds = 0;
    int64_t growth = 0;  // peak resident memory above what the process held before
};

// One check of the whole backup from a cold cache; throws unless it finds every file intact.
Timed timedCheck(const Catalog& catalog, const fs::path& backup, int64_t files) {
    ::malloc_trim(0);
    coldCache(backup);
    const bool reset = resetPeak();
    const int64_t before = reset ? residentBytes() : peakResidentBytes();
    const double start = now();
    BackupCheck::Report report;
    {
        const auto reader = FileDriveWriter::open(backup.string());
        report = BackupCheck::run(catalog, *reader, {}, [] { return false; });
    }
    const Timed timed{.seconds = now() - start, .growth = peakResidentBytes() - before};
    if (!report.isClean() || report.ok != files)
        throw std::runtime_error("the check found " + std::to_string(report.ok) + " of " + std::to_string(files) +
                                 " files intact, " + std::to_string(report.missing.size()) + " missing, " +
                                 std::to_string(report.changed.size()) + " changed, " +
                                 std::to_string(report.unknown.size()) + " unknown");
    return timed;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Arguments args = Arguments::parse(argc, argv, {"keep"});
        const int repeat = static_cast<int>(sizeArgument(args.get("repeat").value_or("3")));
        if (repeat < 1) throw std::invalid_argument("give at least one repeat");
        LibraryShape shape{.seed = static_cast<uint64_t>(sizeArgument(args.get("seed").value_or("1")))};
        shape.largeBytes = sizeArgument(args.get("size").value_or("4G"));
        shape.bigFiles = sizeArgument(args.get("big-files").value_or("3"));
        const fs::path work = workFolder(args.get("dir"));
        const fs::path here = work / "check-backup";
        removeOwn(work, here);
        fs::create_directories(here);

        const SyntheticLibrary library = makeLibrary(shape);
        const LibraryCensus census = library.census();
        const int64_t need = census.bytes + census.bytes / 10 + 256 * MiB;
        if (!roomFor("check-backup", here, need)) return 0;
        std::printf("check-backup: writing a backup of %lld assets, %s, in %s\n", static_cast<long long>(census.assets),
                    bytesText(census.bytes).c_str(), here.c_str());
        std::fflush(stdout);
        const fs::path backup = here / "backup";
        const Catalog catalog = writeBackup(library, backup);
        const int64_t files = writeChecksums(catalog, backup / "Backup info" / "checksums.sha256");

        header("Check My Backup: " + std::to_string(files) + " files, " + bytesText(census.bytes) + ", " +
                   std::to_string(repeat) + (repeat == 1 ? " pair" : " pairs") + " (cold cache by " +
                   coldCache(backup) + ")",
               "sha256sum -c");
        // Ours and the peer take turns, each from a cold cache, so that a slow spell of the
        // medium weighs on both sides of a pair rather than on one tool.
        std::vector<double> ratios;
        int64_t growth = 0;
        int64_t peerPeak = 0;
        for (int i = 0; i < repeat; ++i) {
            const Timed ours = timedCheck(catalog, backup, files);
            growth = std::max(growth, ours.growth);
            coldCache(backup);
            const Child peer = run({"sh", "-c",
                                    "cd \"$1\" && exec sha256sum -c --quiet -- \"Backup info/checksums.sha256\"", "sh",
                                    backup.string()});
            if (peer.status != 0)
                throw std::runtime_error("sha256sum -c failed with status " + std::to_string(peer.status));
            peerPeak = std::max(peerPeak, peer.peakBytes);
            ratios.push_back(ours.seconds / peer.seconds);
            row("wall time, pair " + std::to_string(i + 1), secondsText(ours.seconds), secondsText(peer.seconds),
                ratios.back());
        }
        std::ranges::sort(ratios);
        const size_t middle = ratios.size() / 2;
        const double median = ratios.size() % 2 == 1 ? ratios[middle] : (ratios[middle - 1] + ratios[middle]) / 2;
        row("ratio, median of " + std::to_string(repeat), "", "", median, "<= 0.40", median <= 0.4);
        row("ratio, best", "", "", ratios.front());
        row("memory (growth / tool's peak)", bytesText(growth), bytesText(peerPeak), std::nullopt);
        if (!args.has("keep")) removeOwn(work, here);
        return median <= 0.4 ? 0 : 3;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "orrery-check-backup: %s\n", error.what());
        return 1;
    }
}
