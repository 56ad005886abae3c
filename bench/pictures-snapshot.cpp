// Reading a Pictures folder as the photo library: `--files` small JPEGs with EXIF dates in
// `--folders` folders (two levels deep), taken as a snapshot by the library's full fetch,
// beside `find DIR -type f -printf '%s %T@ %i\n'`, which reads the same size, time and
// inode of every file.
//
//   orrery-pictures-snapshot [--dir DIR] [--files 100000] [--folders 2000] [--repeat 3] [--keep]
//
// The cold snapshot starts with an empty index and reads every file's EXIF; the warm ones
// (best of `--repeat`, each by a new library object, as a new process would) find every
// file in the index. Both run with the tree's pages cached. Targets: the warm snapshot
// takes at most 3 times as long as find; the peak memory stays under 300 MB.
#include "bench/support/Measure.h"

#include "platform/photos/PicturesFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

using namespace orrery::bench;
namespace fs = std::filesystem;
namespace ph = platform::photos;

namespace {

std::string le(uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// A JPEG's markers up to its scan, with an EXIF block that says when it was taken; what
// the EXIF reader reads of a real photo, without the picture.
std::string jpegTaken(const std::string& when) {
    std::string tiff = "II*" + std::string(1, '\0') + le(8, 4);
    tiff += le(1, 2) + le(0x8769, 2) + le(4, 2) + le(1, 4) + le(26, 4) + le(0, 4);  // IFD0: where the EXIF IFD is
    tiff += le(2, 2);
    tiff += le(0x9003, 2) + le(2, 2) + le(20, 4) + le(56, 4);  // DateTimeOriginal
    tiff += le(0x9011, 2) + le(2, 2) + le(7, 4) + le(76, 4);   // OffsetTimeOriginal
    tiff += le(0, 4);
    tiff += when + std::string(1, '\0') + "+02:00" + std::string(1, '\0');
    const std::string exif = std::string("Exif\0\0", 6) + tiff;
    const uint32_t length = static_cast<uint32_t>(exif.size() + 2);
    std::string out = "\xFF\xD8\xFF\xE1";
    out += static_cast<char>(length >> 8);
    out += static_cast<char>(length & 0xFF);
    return out + exif + "\xFF\xD9";
}

void makeTree(const fs::path& root, int64_t files, int64_t folders) {
    const int64_t top = std::max<int64_t>(1, folders / 100);
    for (int64_t f = 0; f < folders; ++f) {
        const fs::path folder = root / ("Year " + std::to_string(2000 + f % top)) / ("Album " + std::to_string(f));
        fs::create_directories(folder);
        const int64_t count = files / folders + (f < files % folders ? 1 : 0);
        for (int64_t i = 0; i < count; ++i) {
            const std::string path = (folder / ("IMG_" + std::to_string(i) + ".JPG")).string();
            char when[32];
            std::snprintf(when, sizeof when, "%04d:%02d:%02d %02d:%02d:%02d", static_cast<int>(2000 + f % top),
                          static_cast<int>(1 + f % 12), static_cast<int>(1 + i % 28), static_cast<int>(i % 24),
                          static_cast<int>(i % 60), static_cast<int>(f % 60));
            const std::string bytes = jpegTaken(when);
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0) throw std::runtime_error("cannot write " + path);
            const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
            ::close(fd);
            if (!written) throw std::runtime_error("cannot write " + path);
        }
    }
}

// One snapshot by a new library object; checks that every file was found with its EXIF date.
double timedSnapshot(const fs::path& root, const fs::path& index, int64_t expected) {
    const double start = now();
    ph::PicturesFolder library(root, ph::PicturesFolder::Options{.indexFile = index});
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
        if (files < 1 || folders < 1 || repeat < 1) throw std::invalid_argument("give at least one file, folder and repeat");
        if (!have("find")) throw std::runtime_error("find is not on PATH");

        const fs::path work = workFolder(args.get("dir"));
        const fs::path root = work / "pictures-snapshot";
        const fs::path index = work / "pictures-snapshot-index.sqlite";
        removeOwn(work, root);
        removeOwn(work, index);
        fs::create_directories(root);
        const double made = now();
        makeTree(root, files, folders);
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

        header("Pictures folder snapshot", "find -printf '%s %T@ %i'");
        row("cold (empty index), " + std::to_string(files) + " files", secondsText(cold), secondsText(peer), cold / peer,
            std::to_string(static_cast<int64_t>(static_cast<double>(files) / cold)) + " files/s");
        const double ratio = warm / peer;
        const bool fast = ratio <= 3.0;
        row("warm (index current), best of " + std::to_string(repeat), secondsText(warm), secondsText(peer), ratio,
            "<= 3", fast);
        const bool small = peak < 300'000'000;
        row("peak memory (cold " + bytesText(coldPeak) + ")", bytesText(peak), "", std::nullopt, "< 300 MB", small);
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
