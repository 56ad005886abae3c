#include "drive-and-files/CopyAnew.h"

#include "LarkspurKit/ExclusiveRename.h"
#include "LarkspurKit/Sha256.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <utility>

namespace orrery {

namespace {

// Closes a descriptor when it goes.
class Descriptor {
public:
    Descriptor(SystemCalls& calls, int fd) : calls_(calls), fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) calls_.close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool close() { return calls_.close(std::exchange(fd_, -1)) == 0; }

private:
    SystemCalls& calls_;
    int fd_;
};

// Copies every byte, at most `limit` of them, and flushes the copy; its hash, or the error
// number of the failure.
std::expected<std::string, int> copyBytes(SystemCalls& calls, int in, int out, size_t limit) {
    larkspur::Sha256 sha;
    std::array<char, 1 << 16> buffer;
    size_t copied = 0;
    for (;;) {
        const ssize_t got = calls.read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::unexpected(errno);
        if (got == 0) break;
        // A file that grows while it is copied stops at the bound as well.
        if (static_cast<size_t>(got) > limit - copied) return std::unexpected(EFBIG);
        copied += static_cast<size_t>(got);
        const std::string_view piece(buffer.data(), static_cast<size_t>(got));
        sha.update(piece);
        if (!writeAll(calls, out, piece)) return std::unexpected(errno);
    }
    if (calls.fsync(out) != 0) return std::unexpected(errno);
    return larkspur::Sha256::hex(sha.finish());
}

// Flushes the folder so that the new name reaches the medium too; a failure costs only that.
void flushFolder(SystemCalls& calls, const std::string& folder) {
    Descriptor fd(calls, calls.open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) calls.fsync(fd.get());
}

}  // namespace

std::expected<std::string, int> copyAnew(const OutsideFile& from, const std::string& to, SystemCalls& calls,
                                         const AcceptCopy& accept) {
    const auto opened = openOutsideFile(calls, from);
    if (!opened) return std::unexpected(opened.error());
    Descriptor in(calls, *opened);
    const std::string temporary = to + ".copying";
    calls.unlink(temporary);  // left by a copy that was cut short before
    std::expected<std::string, int> sha256;
    {
        Descriptor out(calls, calls.open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (out.get() < 0) return std::unexpected(errno);
        sha256 = copyBytes(calls, in.get(), out.get(), from.limit);
        if (!out.close() && sha256) sha256 = std::unexpected(errno);
    }
    if (sha256 && accept && !accept(temporary)) sha256 = std::unexpected(ECANCELED);
    if (sha256) {
        if (const std::error_code taken = larkspur::renameExclusive(calls, temporary, to))
            sha256 = std::unexpected(taken.value());
    }
    if (!sha256) {
        calls.unlink(temporary);
        return sha256;
    }
    flushFolder(calls, std::filesystem::path(to).parent_path().string());
    return sha256;
}

}  // namespace orrery
