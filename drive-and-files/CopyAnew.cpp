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

// Copies every byte and flushes the copy; its hash, or none on any failure.
std::optional<std::string> copyBytes(SystemCalls& calls, int in, int out) {
    larkspur::Sha256 sha;
    std::array<char, 1 << 16> buffer;
    for (;;) {
        const ssize_t got = calls.read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        const std::string_view piece(buffer.data(), static_cast<size_t>(got));
        sha.update(piece);
        if (!writeAll(calls, out, piece)) return std::nullopt;
    }
    if (calls.fsync(out) != 0) return std::nullopt;
    return larkspur::Sha256::hex(sha.finish());
}

// Flushes the folder so that the new name reaches the medium too; a failure costs only that.
void flushFolder(SystemCalls& calls, const std::string& folder) {
    Descriptor fd(calls, calls.open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) calls.fsync(fd.get());
}

}  // namespace

std::optional<std::string> copyAnew(const std::string& from, const std::string& to, SystemCalls& calls,
                                    const AcceptCopy& accept) {
    Descriptor in(calls, calls.open(from, O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) return std::nullopt;
    const std::string temporary = to + ".copying";
    calls.unlink(temporary);  // left by a copy that was cut short before
    std::optional<std::string> sha256;
    {
        Descriptor out(calls, calls.open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (out.get() < 0) return std::nullopt;
        sha256 = copyBytes(calls, in.get(), out.get());
        if (!out.close()) sha256.reset();
    }
    if (sha256 && accept && !accept(temporary)) sha256.reset();
    if (!sha256 || larkspur::renameExclusive(calls, temporary, to)) {
        calls.unlink(temporary);
        return std::nullopt;
    }
    flushFolder(calls, std::filesystem::path(to).parent_path().string());
    return sha256;
}

}  // namespace orrery
