/*
 * Infers the permission by opening known files in order, with the opening passed in so that a
 * caller can supply its own answers.
 */
#include "LarkspurKit/FullDiskAccess.h"

#include "LarkspurKit/XdgFolders.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace larkspur::FullDiskAccess {

const std::vector<std::filesystem::path>& probes() {
    // The home folder is looked up once, on the first call; a later change of it is not noticed.
    static const std::vector<std::filesystem::path> files = {
        "/Library/Application Support/com.apple.TCC/TCC.db",
        XdgFolders::home() / "Library/Safari/CloudTabs.db",
    };
    return files;
}

Opened open(const std::filesystem::path& path) {
    // Not blocking: a FIFO at the path would otherwise hold the caller until a writer came.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT ? Opened::missing : Opened::refused;
    ::close(fd);
    return Opened::opened;
}

bool granted(const Probe& opening, bool scripted) {
    if (scripted) return false;
    for (const auto& file : probes()) {
        const Opened answer = opening(file);
        // A refused file settles the answer, even if a later one could be opened.
        if (answer != Opened::missing) return answer == Opened::opened;
    }
    return false;
}

}  // namespace larkspur::FullDiskAccess
