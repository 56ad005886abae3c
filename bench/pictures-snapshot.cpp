// Reading a Pictures folder as the photo library: `--files` small JPEGs with EXIF dates in
// `--folders` folders (two levels deep), taken as a snapshot by the library's full fetch,
// beside `find DIR -type f -printf '%s %T@ %i\n'`, which reads the same size, time and
// inode of every file.
//
//   orrery-pictures-snapshot [--dir DIR] [--files 100000] [--folders 2000] [--repeat 3]
//                            [--rewritten 100] [--keep]
//
// The cold snapshot starts with an empty index and reads every file's EXIF; the warm ones
// (best of `--repeat`, each by a new library object, as a new process would) find every
// file in the index. Those by one library object kept from the first (as the running
// application's) find the folder as that object's last snapshot found it and keep what it
// made of it; then, `--repeat` times, `--rewritten` files drawn anew each time are rewritten
// in place (the same size, new bytes, a new time) just before such a snapshot, as a running
// application finds its folder after some photos were edited. All run with
// the tree's pages cached. Targets: the warm snapshot takes at most 3 times as long as find;
// the peak memory stays under 300 MB.
#include "bench/support/Measure.h"
#include "bench/support/Pictures.h"
#include "bench/support/Synthetic.h"

#include "platform/photos/PicturesFolder.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

using namespace orrery::bench;
namespace fs = std::filesystem;
namespace ph = platform::photos;

namespace {

// One snapshot by `library`, or by a new library object when none is given; checks that
// every file was found with its EXIF date.
double timedSnapshot(const fs::path& root, const fs::path& index, int64_t expected,
                     ph::PicturesFolder* kept = nullptr) {
    const double start = now();
    std::optional<ph::PicturesFolder> made;
    if (!kept) made.emplace(root, ph::PicturesFolder::Options{.indexFile = index});
    ph::PicturesFolder& library = kept ? *kept : *made;
    const auto fetched = library.fetchAssets(ph::FetchOptions{});
    const double seconds = now() - start;
    if (fetched->count() != expected)
        throw std::runtime_error("the snapshot found " + std::to_string(fetched->count()) + " assets, not " +
                                 std::to_string(expected));
    int64_t dated = 0;
    for (int64_t at = 0; at < expected; at += 10'000)
        for (const ph::Asset& asset : fetched->objects(at, std::min(expected, at + 10'000)))
            dated += asset.creationDate != asset.modificationDate;
    if (dated != expected)
        throw std::runtime_error(std::to_string(expected - dated) + " assets have no date from their EXIF");
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Arguments args = Arguments::parse(argc, argv, {"keep"});
        const int64_t files = sizeArgument(args.get("files").value_or("100000"));
        const int64_t folders = sizeArgument(args.get("folders").value_or("2000"));
        const int repeat = static_cast<int>(sizeArgument(args.get("repeat").value_or("3")));
        const int64_t rewritten = sizeArgument(args.get("rewritten").value_or("100"));
        if (files < 1 || folders < 1 || repeat < 1) throw std::invalid_argument("give at least one file, folder and repeat");
        if (!have("find")) throw std::runtime_error("find is not on PATH");

        const fs::path work = workFolder(args.get("dir"));
        const fs::path root = work / "pictures-snapshot";
        const fs::path index = work / "pictures-snapshot-index.sqlite";
        removeOwn(work, root);
        removeOwn(work, index);
        fs::create_directories(root);
        const double made = now();
        const PicturesTree tree = makePictures(root, PicturesShape{.files = files, .folders = folders});
        std::printf("\nA Pictures folder as the library: %lld JPEGs with EXIF dates in %lld folders (made in %s)\n",
                    static_cast<long long>(files), static_cast<long long>(folders), secondsText(now() - made).c_str());

        timedFind(root, "%s %T@ %i\\n", files);  // the tree's pages cached for both
        resetPeak();
        const double cold = timedSnapshot(root, index, files);
        const int64_t coldPeak = peakResidentBytes();
        double warm = 1e300;
        double peer = 1e300;
        for (int i = 0; i < repeat; ++i) {
            warm = std::min(warm, timedSnapshot(root, index, files));
            peer = std::min(peer, timedFind(root, "%s %T@ %i\\n", files));
        }
        const int64_t peak = peakResidentBytes();
        // A running application's library: its next snapshots find the folder as its last one did.
        double again = 1e300;
        double afterRewrite = 1e300;
        resetPeak();
        {
            ph::PicturesFolder kept(root, ph::PicturesFolder::Options{.indexFile = index});
            timedSnapshot(root, index, files, &kept);
            for (int i = 0; i < repeat; ++i) {
                again = std::min(again, timedSnapshot(root, index, files, &kept));
                peer = std::min(peer, timedFind(root, "%s %T@ %i\\n", files));
            }
            // Some photos rewritten in place between two snapshots of the running library.
            Random random(7);
            for (int i = 0; i < repeat; ++i) {
                for (int64_t k = 0; k < std::min(rewritten, files); ++k)
                    rewritePicture(root / tree.files[random.below(tree.files.size())], random.next());
                afterRewrite = std::min(afterRewrite, timedSnapshot(root, index, files, &kept));
            }
        }
        const int64_t keptPeak = peakResidentBytes();

        header("Pictures folder snapshot", "find -printf '%s %T@ %i'");
        row("cold (empty index), " + std::to_string(files) + " files", secondsText(cold), secondsText(peer), cold / peer,
            std::to_string(static_cast<int64_t>(static_cast<double>(files) / cold)) + " files/s");
        const double ratio = warm / peer;
        const bool fast = ratio <= 3.0;
        row("warm (index current), best of " + std::to_string(repeat), secondsText(warm), secondsText(peer), ratio,
            "<= 3", fast);
        row("again, the same library, best of " + std::to_string(repeat), secondsText(again),
            secondsText(peer), again / peer);
        row("the same library, " + std::to_string(rewritten) + " rewritten just before, best of " +
                std::to_string(repeat),
            secondsText(afterRewrite), secondsText(peer), afterRewrite / peer);
        const bool small = peak < 300'000'000;
        row("peak memory (cold " + bytesText(coldPeak) + ")", bytesText(peak), "", std::nullopt, "< 300 MB", small);
        row("peak memory, the same library's", bytesText(keptPeak), "", std::nullopt);
        if (!args.has("keep")) {
            removeOwn(work, root);
            removeOwn(work, index);
        }
        return fast && small ? 0 : 3;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orrery-pictures-snapshot: %s\n", e.what());
        return 2;
    }
}
