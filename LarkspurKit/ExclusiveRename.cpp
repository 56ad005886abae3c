#include "LarkspurKit/ExclusiveRename.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace larkspur {
namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

// A file system that does not know RENAME_NOREPLACE.
bool flagRefused(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

// A file system that makes no hard links.
bool linkRefused(int error) { return error == EPERM || error == EOPNOTSUPP || error == ENOSYS; }

// Writes all of `bytes` to `fd`.
bool writeAll(int fd, const char* bytes, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written == 0) errno = EIO;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Copies what is left to read from `in` to `out`, then flushes `out` to the medium.
bool copyAndFlush(int in, int out) {
    std::array<char, 1 << 16> buffer;
    while (true) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return ::fsync(out) == 0;
        if (!writeAll(out, buffer.data(), static_cast<size_t>(got))) return false;
    }
}

// Copies the regular file open at `in` into the new file `to`, with its permissions; removes
// `to` again when the copy fails.
std::error_code copyToNewFile(FileCalls& calls, int in, const std::string& to) {
    struct stat facts {};
    if (::fstat(in, &facts) != 0) return lastError();
    if (!S_ISREG(facts.st_mode)) return std::make_error_code(std::errc::invalid_argument);
    const int out = calls.openAt(AT_FDCWD, to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                 facts.st_mode & 07777);
    if (out < 0) return lastError();
    std::error_code error = copyAndFlush(in, out) ? std::error_code() : lastError();
    if (calls.close(out) != 0 && !error) error = lastError();
    if (error) calls.unlink(to);
    return error;
}

}  // namespace

std::error_code renameExclusive(const std::filesystem::path& from, const std::filesystem::path& to) noexcept {
    return renameExclusive(liveFileCalls(), from.native(), to.native());
}

std::error_code moveByLinking(const std::filesystem::path& from, const std::filesystem::path& to) noexcept {
    return moveByLinking(liveFileCalls(), from.native(), to.native());
}

std::error_code renameExclusive(FileCalls& calls, const std::string& from, const std::string& to) noexcept {
    if (calls.renameExclusive(from, to) == 0) return {};
    if (flagRefused(errno)) return moveByLinking(calls, from, to);
    return lastError();
}

std::error_code moveByLinking(FileCalls& calls, const std::string& from, const std::string& to) noexcept {
    if (calls.link(from, to) != 0) return lastError();
    if (calls.unlink(from) != 0) {
        // Leave one name, the old one, rather than two.
        const std::error_code error = lastError();
        calls.unlink(to);
        return error;
    }
    return {};
}

std::error_code moveByCopying(FileCalls& calls, const std::string& from, const std::string& to) noexcept {
    const int in = calls.openAt(AT_FDCWD, from, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) return lastError();
    std::error_code error = copyToNewFile(calls, in, to);
    calls.close(in);
    if (error) return error;
    if (calls.unlink(from) != 0) {
        // Leave one copy, the old one, rather than two.
        error = lastError();
        calls.unlink(to);
    }
    return error;
}

std::error_code moveFileExclusive(FileCalls& calls, const std::string& from, const std::string& to) noexcept {
    if (calls.renameExclusive(from, to) == 0) return {};
    if (!flagRefused(errno)) return lastError();
    const std::error_code linked = moveByLinking(calls, from, to);
    if (!linked || !linkRefused(linked.value())) return linked;
    return moveByCopying(calls, from, to);
}

}  // namespace larkspur
