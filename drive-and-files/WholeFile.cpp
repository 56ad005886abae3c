#include "drive-and-files/WholeFile.h"

#include <fcntl.h>

#include <cerrno>

namespace orrery {

std::expected<std::string, int> readWholeFile(SystemCalls& calls, const std::string& path) {
    const int fd = calls.open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::unexpected(errno);
    std::string bytes;
    struct ::stat status {};
    if (calls.fstat(fd, status) == 0 && status.st_size > 0) bytes.reserve(static_cast<size_t>(status.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = calls.read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int error = errno;
            calls.close(fd);
            return std::unexpected(error);
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    calls.close(fd);
    return bytes;
}

}  // namespace orrery
