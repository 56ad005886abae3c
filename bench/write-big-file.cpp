// Memory and time while writing one large file through the drive writer, the way a run
// copies a video: a part, the bytes in the pieces the photo library delivers, a full
// seal that reads the copy back from the medium, and placing it under its name.
// Side by side: cp, sync, the copy's cache dropped, sha256sum of the copy.
//
//   orrery-write-big-file [--dir DIR] [--size 4G] [--piece 64K] [--keep]
//
// Target: resident memory grows by less than 64 MiB while the file is written.
#include "bench/support/Measure.h"
#include "bench/support/Synthetic.h"

#include "drive-and-files/FileDriveWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <exception>

using namespace orrery;
using namespace orrery::bench;
namespace fs = std::filesystem;

namespace {

constexpr int64_t MiB = int64_t{1} << 20;

// Writes `size` bytes from a fixed seed, so equal sizes give equal files. O_EXCL makes an existing
// file an error. The data is synced before returning, since the page cache can drop only pages
// already written out.
void makeSource(const fs::path& file, int64_t size) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("can't create " + file.string());
    Random random(0xB16F11E);
    std::vector<std::byte> buffer(8 * MiB);
    // Full buffers until the last, which may be short: 20 MiB goes out as 8, 8 and 4.
    for (int64_t left = size; left > 0;) {
        const size_t now = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(buffer.size())));
        random.fill(std::span(buffer.data(), now));
        // write may take fewer bytes than offered, so the rest is offered again; a result of 0
        // counts as failure, which keeps the loop from spinning.
        for (size_t done = 0; done < now;) {
            const ssize_t wrote = ::write(fd, buffer.data() + done, now - done);
            if (wrote <= 0) throw std::runtime_error("can't write " + file.string());
            done += static_cast<size_t>(wrote);
        }
        left -= static_cast<int64_t>(now);
    }
    ::fsync(fd);
    ::close(fd);
}

struct Ours {
    double seconds = 0;
    int64_t growth = 0;
    int64_t peak = 0;
    Sealed sealed;
};

// Times the whole path from opening the writer to placing the file. The inner block ends before
// the clock is read, so releasing the part and the writer is timed too.
Ours writeThroughWriter(const fs::path& source, const fs::path& backup, size_t piece) {
    Ours ours;
    const bool reset = resetPeak();
    // Where the peak can't be reset, it still includes the earlier work of making the source, so
    // the baseline is that old peak and growth counts only what rises above it.
    const int64_t before = reset ? residentBytes() : peakResidentBytes();
    const double start = now();
    {
        fs::create_directories(backup);
        const auto writer = FileDriveWriter::open(backup.string());
        const PartHandle part = writer->makePart();
        const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) throw std::runtime_error("can't open " + source.string());
        std::vector<std::byte> buffer(piece);
        for (;;) {
            const ssize_t got = ::read(fd, buffer.data(), buffer.size());
            if (got < 0) throw std::runtime_error("can't read " + source.string());
            if (got == 0) break;
            // Passes on just the bytes read, as the last piece can be shorter than the buffer.
            part->write(ByteView(buffer.data(), static_cast<size_t>(got)));
        }
        ::close(fd);
        ours.sealed = writer->sealFully(part);
        writer->place(part, "2024/06 June/IMG_0001.MOV", std::nullopt, std::nullopt, true);
    }
    ours.seconds = now() - start;
    // Read after sealing and placing, so their memory counts as well as the writing's.
    ours.peak = peakResidentBytes();
    ours.growth = ours.peak - before;
    return ours;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Arguments args = Arguments::parse(argc, argv, {"keep"});
        const int64_t size = sizeArgument(args.get("size").value_or("4G"));
        const size_t piece = static_cast<size_t>(sizeArgument(args.get("piece").value_or("64K")));
        if (size <= 0 || piece == 0) throw std::invalid_argument("size and piece must be positive");
        const fs::path work = workFolder(args.get("dir"));
        const fs::path here = work / "write-big-file";
        // A source left by an earlier `--keep` run would make the exclusive create in makeSource
        // fail.
        removeOwn(work, here);
        fs::create_directories(here);

        // Room for the source, the backup's copy and the tools' copy, plus a margin: a 4 GiB file
        // needs 12.25 GiB. Without it the benchmark is skipped with exit code 0.
        const int64_t need = 3 * size + 256 * MiB;
        if (!roomFor("write-big-file", here, need)) return 0;
        const fs::path source = here / "source.bin";
        std::printf("write-big-file: making a %s source file in %s\n", bytesText(size).c_str(), here.c_str());
        std::fflush(stdout);
        makeSource(source, size);

        const std::string cold = coldCache(source);
        const Ours ours = writeThroughWriter(source, here / "backup", piece);
        // The first copy has just read the source into the cache; dropping it again gives the
        // tools the same cold start.
        coldCache(source);
        const ToolCopy peer = copyWithTools(source, here / "peer.bin");
        // sha256sum prints 64 hex digits before the file name, so only those are compared.
        if (peer.sums.substr(0, 64) != ours.sealed.sha256)
            throw std::runtime_error("the two copies differ: " + ours.sealed.sha256 + " and " + peer.sums.substr(0, 64));

        header("Writing one " + bytesText(size) + " file (pieces of " + bytesText(static_cast<int64_t>(piece)) +
                   "; source read cold by " + cold + ")",
               "cp+sync+sha256sum");
        // A ratio below 1 means the writer was faster than the tools.
        row("wall time", secondsText(ours.seconds), secondsText(peer.seconds), ours.seconds / peer.seconds);
        row("resident memory growth", bytesText(ours.growth), "", std::nullopt, "< 64 MiB", ours.growth < 64 * MiB);
        row("peak resident memory", bytesText(ours.peak), bytesText(peer.peakBytes) + " (largest tool)",
            static_cast<double>(ours.peak) / static_cast<double>(peer.peakBytes));
        if (!args.has("keep")) removeOwn(work, here);
        // Only memory growth decides the result: exactly 64 MiB already gives 3, while an
        // exception gives 1.
        return ours.growth < 64 * MiB ? 0 : 3;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "orrery-write-big-file: %s\n", error.what());
        return 1;
    }
}
