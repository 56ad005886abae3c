#include "drive-and-files/SettledStatus.h"

#include <ctime>
#include <string>

namespace orrery {

std::optional<std::string> settledStatus(const struct ::stat& status) {
    if (!S_ISREG(status.st_mode)) return std::nullopt;
    if (status.st_mtim.tv_nsec == 0 && status.st_ctim.tv_nsec == 0) return std::nullopt;
    // Taken after the status: a change time earlier than this tick is earlier than any
    // change to come.
    struct ::timespec now {};
    if (::clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0) return std::nullopt;
    const bool earlier = status.st_ctim.tv_sec < now.tv_sec ||
                         (status.st_ctim.tv_sec == now.tv_sec && status.st_ctim.tv_nsec < now.tv_nsec);
    if (!earlier) return std::nullopt;
    const auto time = [](const struct ::timespec& at) {
        return std::to_string(at.tv_sec) + "." + std::to_string(at.tv_nsec);
    };
    return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino) + ":" + std::to_string(status.st_size) +
           ":" + time(status.st_mtim) + ":" + time(status.st_ctim);
}

}  // namespace orrery
