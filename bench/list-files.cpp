// Listing a file source: a folder of `--files` small files spread over `--folders`
// folders (two levels deep), listed by LiveFileSource, against
// `find DIR -type f -printf '%s %T@\n'`, which reads the same size and date of every file.
//
//   orrery-list-files [--dir DIR] [--files 200000] [--folders 2000] [--repeat 5] [--keep]
//
// Both run warm (the tree is listed once before timing) and take turns `--repeat` times;
// the best of each is compared. Target: the listing takes at most twice as long as find.
#include "bench/support/Measure.h"

#include "drive-and-files/LiveFileSource.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

using namespace orrery;
using namespace orrery::bench;
namespace fs = std::filesystem;

namespace {

// Folders "dNN/fNNNN", files "file-N.txt" of a few bytes each, made with plain calls.
void makeTree(const fs::path& root, int64_t files, int64_t folders) {
    const int64_t top = std::max<int64_t>(1, folders / 100);
    for (int64_t f = 0; f < folders; ++f) {
        const fs::path folder = root / ("d" + std::to_string(f % top)) / ("f" + std::to_string(f));
        fs::create_directories(folder);
        const int64_t count = files / folders + (f < files % folders ? 1 : 0);
        for (int64_t i = 0; i < count; ++i) {
            const std::string path = (folder / ("file-" + std::to_string(i) + ".txt")).string();
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0) throw std::runtime_error("cannot write " + path);
            const std::string bytes = std::to_string(f * 1000 + i);
            const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
            ::close(fd);
            if (!written) throw std::runtime_error("cannot write " + path);
        }
    }
}

double timedListing(const fs::path& root, int64_t expected) {
    LiveFileSource source("Documents", root.string());
    const double start = now();
    const SourceListing listing = source.list({});
    const double seconds = now() - start;
    if (!listing.complete || static_cast<int64_t>(listing.files.size()) != expected)
        throw std::runtime_error("the listing found " + std::to_string(listing.files.size()) + " files, not " +
                                 std::to_string(expected));
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Arguments args = Arguments::parse(argc, argv, {"keep"});
        const int64_t files = sizeArgument(args.get("files").value_or("200000"));
        const int64_t folders = sizeArgument(args.get("folders").value_or("2000"));
        const int repeat = static_cast<int>(sizeArgument(args.get("repeat").value_or("5")));
        if (files < 1 || folders < 1 || repeat < 1) throw std::invalid_argument("give at least one file, folder and repeat");
        if (!have("find")) throw std::runtime_error("find is not on PATH");

        const fs::path work = workFolder(args.get("dir"));
        const fs::path root = work / "list-files";
        removeOwn(work, root);
        fs::create_directories(root);
        const double made = now();
        makeTree(root, files, folders);
        std::printf("\nListing a file source: %lld files in %lld folders (made in %s); warm, best of %d\n",
                    static_cast<long long>(files), static_cast<long long>(folders), secondsText(now() - made).c_str(),
                    repeat);

        timedListing(root, files);
        timedFind(root, "%s %T@\\n", files);
        double ours = 1e300;
        double peer = 1e300;
        for (int i = 0; i < repeat; ++i) {
            ours = std::min(ours, timedListing(root, files));
            peer = std::min(peer, timedFind(root, "%s %T@\\n", files));
        }

        header("File source listing", "find -printf '%s %T@'");
        const double ratio = ours / peer;
        const bool met = ratio <= 2.0;
        row("list " + std::to_string(files) + " files", secondsText(ours), secondsText(peer), ratio, "<= 2", met);
        if (!args.has("keep")) removeOwn(work, root);
        return met ? 0 : 3;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orrery-list-files: %s\n", e.what());
        return 2;
    }
}
