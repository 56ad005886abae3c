/*
 * Files are opened first and judged afterwards through their descriptor, so the kind and size
 * checked are those of the very file that is then read. readWholeFile goes through open,
 * refusalOf, readBounded and close in one call, while openOutsideFile stops after the check and
 * hands the descriptor on. Failures travel as error numbers inside std::expected. A state file
 * that turns out to be damaged is renamed beside itself by moveDamagedAside, whose answer
 * damagedLine turns into the log text.
 */
#include "drive-and-files/WholeFile.h"

#include "LarkspurKit/ExclusiveRename.h"
#include "LarkspurKit/FolderWalk.h"
#include "LarkspurKit/StateFile.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <fmt/format.h>

namespace orrery {

int refusalOf(SystemCalls& calls, int fd, size_t limit, struct ::stat& status) {
    if (calls.fstat(fd, status) != 0) return errno;
    return larkspur::StateFile::refusal(status, limit);
}

std::expected<int, int> openOutsideFile(SystemCalls& calls, const OutsideFile& file) {
    // A NUL inside the name would end it early at the system call and open a different folder from
    // the one named.
    if (file.folder.empty() || file.folder.find('\0') != std::string::npos) return std::unexpected(EINVAL);
    const int root = calls.open(file.folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0) return std::unexpected(errno);
    const int fd = larkspur::FolderWalk::open(calls, root, file.relative, larkspur::StateFile::openFlags);
    // Kept before root is closed, because close may overwrite errno.
    const int error = errno;
    calls.close(root);
    if (fd < 0) return std::unexpected(error);
    struct ::stat status {};
    const int refused = refusalOf(calls, fd, file.limit, status);
    if (refused == 0) return fd;
    calls.close(fd);
    return std::unexpected(refused);
}

std::expected<std::string, int> readBounded(SystemCalls& calls, int fd, size_t limit, size_t size) {
    std::string bytes;
    // The size is only a hint for the buffer and is capped, so a wrong one cannot reserve more
    // than the limit.
    bytes.reserve(std::min(size, limit));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = calls.read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::unexpected(errno);
        if (got == 0) return bytes;
        // Subtracting avoids the overflow that adding to the held size could cause with a limit of
        // SIZE_MAX; the held size never passes the limit, so the difference cannot wrap. With a
        // limit of 10 and 8 bytes held, 2 more are accepted and 3 give EFBIG.
        if (static_cast<size_t>(got) > limit - bytes.size()) return std::unexpected(EFBIG);
        bytes.append(buffer, static_cast<size_t>(got));
    }
}

std::expected<std::string, int> readWholeFile(SystemCalls& calls, const std::string& path, size_t limit) {
    const int fd = calls.open(path, larkspur::StateFile::openFlags);
    if (fd < 0) return std::unexpected(errno);
    struct ::stat status {};
    const int refused = refusalOf(calls, fd, limit, status);
    std::expected<std::string, int> bytes = std::unexpected(refused);
    // st_size has been filled in by refusalOf's fstat once the answer is 0; the placeholder error
    // is then replaced by the bytes or by the read's own error.
    if (refused == 0) bytes = readBounded(calls, fd, limit, static_cast<size_t>(status.st_size));
    calls.close(fd);
    return bytes;
}

std::optional<std::filesystem::path> moveDamagedAside(SystemCalls& calls, const std::filesystem::path& file,
                                                      larkspur::Date now) {
    const std::filesystem::path folder = file.parent_path();
    const std::string stem = file.stem().string();
    const std::filesystem::path first = folder / (stem + ".damaged.json");
    // Never over another file, by a second name and the removal of the first where the file
    // system has no exclusive rename.
    const std::error_code moved = larkspur::renameExclusive(calls, file.string(), first.string());
    if (!moved) return first;
    // Only a taken name is worth a second try under another one; after any other error the file
    // stays put.
    if (moved != std::errc::file_exists) return std::nullopt;
    const auto seconds = static_cast<int64_t>(std::trunc(now.unixSeconds()));
    const std::filesystem::path second = folder / fmt::format("{}.damaged-{}.json", stem, seconds);
    if (larkspur::renameExclusive(calls, file.string(), second.string())) return std::nullopt;
    return second;
}

std::string damagedLine(std::string_view name, std::string_view why, const std::optional<std::filesystem::path>& aside) {
    if (aside) return fmt::format("{} could not be read ({}) and was moved to {}", name, why, aside->filename().string());
    return fmt::format("{} could not be read ({}) and could not be moved aside", name, why);
}

}  // namespace orrery
