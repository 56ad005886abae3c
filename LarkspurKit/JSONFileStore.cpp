#include "LarkspurKit/JSONFileStore.h"

#include "LarkspurKit/ExclusiveRename.h"
#include "LarkspurKit/Log.h"
#include "LarkspurKit/StateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <ctime>
#include <fmt/format.h>
#include <variant>

namespace larkspur::jsonFileStore {
namespace {

namespace fs = std::filesystem;

// "yyyyMMdd-HHmmss" of `date` in the local time zone, in ASCII digits.
std::string localStamp(Date date) {
    const std::time_t seconds = static_cast<std::time_t>(std::floor(date.unixSeconds()));
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// The whole content of the open file `fd`, or the error number that stopped the read:
// only a regular file of at most StateFile::maxBytes is read.
std::variant<std::string, int> readAll(int fd) {
    struct stat facts {};
    if (::fstat(fd, &facts) != 0) return errno;
    if (const int refused = StateFile::refusal(facts)) return refused;
    std::string bytes;
    bytes.reserve(static_cast<size_t>(facts.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return bytes;
        // A file that grows while it is read stops at the bound as well.
        if (static_cast<size_t>(got) > StateFile::maxBytes - bytes.size()) return EFBIG;
        bytes.append(buffer, static_cast<size_t>(got));
    }
}

}  // namespace

std::optional<std::string> read(const fs::path& url, const std::string& subsystem, const Now& now) {
    // Never through a link, and non-blocking, so that a pipe in the file's place cannot
    // hold the caller up.
    const int fd = ::open(url.c_str(), StateFile::openFlags);
    if (fd < 0) {
        // Only a file that is not there is nothing stored (ENOTDIR: a file where a folder of
        // the path should be, so no file either). Any other failure may pass, and a fresh
        // save must not destroy what the file holds.
        if (errno != ENOENT && errno != ENOTDIR) quarantine(url, subsystem, StateFile::describe(errno), now);
        return std::nullopt;
    }
    std::variant<std::string, int> result = readAll(fd);
    ::close(fd);
    if (const int* error = std::get_if<int>(&result)) {
        quarantine(url, subsystem, StateFile::describe(*error), now);
        return std::nullopt;
    }
    return std::get<std::string>(std::move(result));
}

namespace {

fs::path asidePath(const fs::path& url, const Now& now) {
    return url.parent_path() / (url.stem().string() + ".unreadable-" + localStamp(now()) + ".json");
}

}  // namespace

std::error_code keepCopy(const fs::path& url, std::string_view bytes, const Now& now, fs::path& aside) noexcept {
    try {
        aside = asidePath(url, now);
        const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return {errno, std::generic_category()};
        int error = 0;
        while (!bytes.empty() && error == 0) {
            const ssize_t put = ::write(fd, bytes.data(), bytes.size());
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) error = errno;
            else bytes.remove_prefix(static_cast<size_t>(put));
        }
        if (error == 0 && ::fsync(fd) != 0) error = errno;
        ::close(fd);
        if (error != 0) ::unlink(aside.c_str());
        return {error, std::generic_category()};
    } catch (const std::exception&) {
        return std::make_error_code(std::errc::not_enough_memory);
    }
}

void quarantine(const fs::path& url, const std::string& subsystem, std::string_view reason, const Now& now) noexcept {
    try {
        const fs::path aside = asidePath(url, now);
        const std::string name = url.filename().string();
        const Log log(subsystem, "store");
        if (const std::error_code error = renameExclusive(url, aside))
            log.error(fmt::format("{} unreadable ({}) and not moved: {}", name, reason, error.message()));
        else
            log.error(fmt::format("{} unreadable, moved to {}: {}", name, aside.filename().string(), reason));
    } catch (const std::exception&) {
        // Quarantining is a courtesy to the user's data; its own failure (out of memory
        // included: the function cannot throw) must not reach the caller.
    }
}

std::string sortedText(const Json& value) {
    // ReadJson keeps members in std::map order, which for UTF-8 text is byte order.
    const ReadJson sorted(value);
    return sorted.dump(-1, ' ', false, ReadJson::error_handler_t::replace);
}

}  // namespace larkspur::jsonFileStore
