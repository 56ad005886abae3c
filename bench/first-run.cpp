// A first run of the large-file library, as a user's is: the library folder opened as the
// photo library, every file copied by the engine into a new backup folder (written as a
// part, flushed, read back from the medium, hashed and named) with its catalog and record
// files, in a process of its own from start to exit (orrery-backup-child).
// Side by side, the same durable work with standard tools over the same source files:
// cp -r, sync -f, the copies' cached pages dropped, sha256sum of every copy.
// Both start with the library's pages out of the cache; they take turns, R rounds.
//
//   orrery-first-run [--dir DIR] [--size 4G] [--big-files 3] [--repeat 1] [--seed 1]
//                    [--child PATH] [--keep]
//
// Target: our best time is at most 1.25 times the tools' best.
#include "bench/support/Measure.h"
#include "bench/support/Synthetic.h"

#include "LarkspurKit/Json.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <map>
#include <sstream>

using namespace orrery;
using namespace orrery::bench;
namespace fs = std::filesystem;

namespace {

constexpr int64_t MiB = int64_t{1} << 20;
constexpr double target = 1.25;

// How many albums hold each asset, folders looked into.
void countAlbums(const std::vector<SyntheticCollection>& collections, std::map<std::string, int64_t>& albums) {
    for (const SyntheticCollection& collection : collections) {
        if (collection.folder) countAlbums(collection.children, albums);
        else
            for (const std::string& member : collection.members) albums[member] += 1;
    }
}

// One copy a first run makes with the default settings.
struct Copy {
    std::string file;  // the library's file
    int64_t size = 0;
    int64_t nth = 1;  // of the copies of the file
};

// Every resource that has a place in the backup, of every asset that is not hidden, once
// in each album folder of the asset or once in its month folder when no album holds it.
std::vector<Copy> firstRunCopies(const SyntheticLibrary& library) {
    std::map<std::string, int64_t> albums;
    countAlbums(library.collections, albums);
    std::vector<Copy> copies;
    for (const SyntheticAsset& asset : library.assets) {
        if (asset.hidden) continue;
        const auto found = albums.find(asset.id);
        const int64_t count = found == albums.end() ? 1 : found->second;
        for (const SyntheticResource& resource : asset.resources) {
            if (!ResourceRow{.type = resource.type}.role()) continue;
            for (int64_t n = 1; n <= count; ++n) copies.push_back({.file = resource.file, .size = resource.size, .nth = n});
        }
    }
    return copies;
}

// The copies as links to the library's files in `folder`, for the tools to copy: both
// read the same blocks of the medium.
void linkCopies(const std::vector<Copy>& copies, const fs::path& library, const fs::path& folder) {
    for (const Copy& copy : copies) {
        const fs::path link = folder / std::to_string(copy.nth) / copy.file;
        fs::create_directories(link.parent_path());
        fs::create_hard_link(library / copy.file, link);
    }
}

// The hashes of a checksum list in sha256sum's format ("hash  path" lines), sorted.
std::vector<std::string> hashesOf(const std::string& list) {
    std::vector<std::string> hashes;
    std::istringstream lines(list);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        if (line.size() < 66 || line.compare(64, 2, "  ") != 0) throw std::runtime_error("not a checksum line: " + line);
        hashes.push_back(line.substr(0, 64));
    }
    std::ranges::sort(hashes);
    return hashes;
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("can't read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

fs::path childProgram(const std::optional<std::string>& given) {
    if (given) return fs::absolute(*given);
    // Built beside this program by the same preset: build/<preset>/bench and .../reliability.
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "reliability" / "orrery-backup-child";
}

struct Round {
    Child ours;
    ToolCopy tools;
};

// Our run into a new backup folder; answers the hashes of its checksum list.
Child runOurs(const fs::path& child, const fs::path& work, const fs::path& library, const fs::path& here,
              int64_t expected, std::vector<std::string>& hashes, std::string& cold) {
    const fs::path backup = here / "backup";
    const fs::path catalog = here / "catalog";
    fs::create_directories(backup);
    fs::create_directories(catalog);
    cold = coldCache(library);
    Child run = orrery::bench::run({child.string(), "--library", library.string(), "--backup", backup.string(),
                                    "--catalog", (catalog / "catalog.sqlite").string()});
    if (run.status != 0) throw std::runtime_error("our run ended with status " + std::to_string(run.status) + ": " + run.output);
    const larkspur::Json report = larkspur::Json::parse(run.output);
    if (!report.at("stop").is_null()) throw std::runtime_error("our run stopped: " + run.output);
    if (report.at("copied").get<int64_t>() != expected)
        throw std::runtime_error("our run copied " + report.at("copied").dump() + " files of " + std::to_string(expected));
    hashes = hashesOf(readFile(backup / "Backup info" / "checksums.sha256"));
    removeOwn(work, backup);
    removeOwn(work, catalog);
    return run;
}

ToolCopy runTools(const fs::path& work, const fs::path& source, const fs::path& here, std::vector<std::string>& hashes) {
    const fs::path copy = here / "tools-copy";
    coldCache(source);
    ToolCopy tools = copyWithTools(source, copy);
    hashes = hashesOf(tools.sums);
    removeOwn(work, copy);
    return tools;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Arguments args = Arguments::parse(argc, argv, {"keep"});
        for (const auto& [name, value] : args.options)
            if (name != "dir" && name != "size" && name != "big-files" && name != "repeat" && name != "seed" &&
                name != "child" && name != "keep")
                throw std::invalid_argument("unknown option --" + name);
        LibraryShape shape{.seed = static_cast<uint64_t>(sizeArgument(args.get("seed").value_or("1")))};
        shape.largeBytes = sizeArgument(args.get("size").value_or("4G"));
        shape.bigFiles = sizeArgument(args.get("big-files").value_or("3"));
        const int64_t repeat = std::max<int64_t>(1, sizeArgument(args.get("repeat").value_or("1")));
        const fs::path child = childProgram(args.get("child"));
        if (!fs::exists(child)) throw std::runtime_error("no " + child.string() + "; build the release preset");
        const fs::path work = workFolder(args.get("dir"));
        const fs::path here = work / "first-run";
        removeOwn(work, here);
        fs::create_directories(here);

        const SyntheticLibrary library = makeLibrary(shape);
        const LibraryCensus census = library.census();
        const std::vector<Copy> copies = firstRunCopies(library);
        const auto files = static_cast<int64_t>(copies.size());
        int64_t bytes = 0;
        for (const Copy& copy : copies) bytes += copy.size;
        // The library and one backup at a time.
        const int64_t need = census.bytes + bytes + bytes / 10 + 512 * MiB;
        if (!roomFor("first-run", here, need)) return 0;
        const fs::path folder = here / "library";
        const fs::path source = here / "tools-source";
        writeLibrary(library, folder);
        linkCopies(copies, folder, source);
        std::printf("first-run: a library of %lld assets, %s; a first run makes %lld copies, %s; in %s\n",
                    static_cast<long long>(census.assets), bytesText(census.bytes).c_str(), static_cast<long long>(files),
                    bytesText(bytes).c_str(), here.c_str());
        std::fflush(stdout);

        std::string cold;
        std::vector<Round> rounds;
        for (int64_t r = 0; r < repeat; ++r) {
            // Who goes first alternates, so neither always follows the other's removal.
            Round round;
            std::vector<std::string> ours, theirs;
            const auto doOurs = [&] {
                round.ours = runOurs(child, work, folder, here, files, ours, cold);
            };
            const auto doTools = [&] { round.tools = runTools(work, source, here, theirs); };
            if (r % 2 == 0) {
                doOurs();
                doTools();
            } else {
                doTools();
                doOurs();
            }
            if (ours != theirs)
                throw std::runtime_error("our checksum list differs from sha256sum's over the same files (" +
                                         std::to_string(ours.size()) + " and " + std::to_string(theirs.size()) +
                                         " hashes)");
            rounds.push_back(std::move(round));
        }

        header("First run: " + std::to_string(files) + " files, " + bytesText(bytes) + " (cold cache by " +
                   cold + ")",
               "cp, sync, sha256sum");
        double bestOurs = rounds.front().ours.seconds, bestTools = rounds.front().tools.seconds;
        int64_t oursPeak = 0, toolsPeak = 0;
        for (size_t i = 0; i < rounds.size(); ++i) {
            const Round& round = rounds[i];
            if (rounds.size() > 1)
                row("round " + std::to_string(i + 1), secondsText(round.ours.seconds), secondsText(round.tools.seconds),
                    round.ours.seconds / round.tools.seconds);
            bestOurs = std::min(bestOurs, round.ours.seconds);
            bestTools = std::min(bestTools, round.tools.seconds);
            oursPeak = std::max(oursPeak, round.ours.peakBytes);
            toolsPeak = std::max(toolsPeak, round.tools.peakBytes);
        }
        const double ratio = bestOurs / bestTools;
        row(rounds.size() > 1 ? "wall time (best of " + std::to_string(rounds.size()) + ")" : "wall time",
            secondsText(bestOurs), secondsText(bestTools), ratio, "<= 1.25", ratio <= target);
        const double mb = static_cast<double>(bytes) / 1e6;
        char speed[2][32];
        std::snprintf(speed[0], sizeof speed[0], "%.0f MB/s", mb / bestOurs);
        std::snprintf(speed[1], sizeof speed[1], "%.0f MB/s", mb / bestTools);
        row("throughput", speed[0], speed[1], std::nullopt);
        row("peak memory (largest process)", bytesText(oursPeak), bytesText(toolsPeak), std::nullopt);
        if (!args.has("keep")) removeOwn(work, here);
        return ratio <= target ? 0 : 3;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "orrery-first-run: %s\n", error.what());
        return 1;
    }
}
