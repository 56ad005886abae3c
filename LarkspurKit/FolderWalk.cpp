/*
 * Resolves a relative path by splitting it into checked names and opening one folder after
 * another, each relative to the descriptor before it. At most one folder opened by the walk is
 * held between steps, and the starting folder stays the caller's. Failures travel in errno between
 * the steps, which is why descriptors are closed through closeKeepingError().
 */
#include "LarkspurKit/FolderWalk.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

namespace larkspur {

namespace {

// Closes a descriptor without losing the error number of the failure that ends the walk.
void closeKeepingError(FileCalls& calls, int fd) {
    const int error = errno;
    calls.close(fd);
    errno = error;
}

}  // namespace

namespace FolderWalk {

std::optional<std::vector<std::string>> namesOf(std::string_view relative) {
    std::vector<std::string> names;
    if (relative.find('\0') != std::string_view::npos) return std::nullopt;
    size_t at = 0;
    while (at <= relative.size()) {
        // "a//b/" gives "a" and "b". A leading "/" only adds an empty name, so "/a" still means
        // "a" below the folder.
        const size_t end = std::min(relative.find('/', at), relative.size());
        const std::string_view name = relative.substr(at, end - at);
        if (name == "." || name == "..") return std::nullopt;
        if (!name.empty()) names.emplace_back(name);
        at = end + 1;
    }
    if (names.empty()) return std::nullopt;
    return names;
}

int step(FileCalls& calls, int folder, const std::string& name, bool create) {
    const int fd = calls.openAt(folder, name, folderFlags);
    // Only a missing folder is made; any other failure goes back to the caller at once.
    if (fd >= 0 || errno != ENOENT || !create) return fd;
    // Made meanwhile by someone else is as good; the open below still refuses a link.
    if (calls.mkdirAt(folder, name, 0755) != 0 && errno != EEXIST) return -1;
    return calls.openAt(folder, name, folderFlags);
}

std::expected<Place, int> placeOf(FileCalls& calls, int folder, std::string_view relative, bool createFolders) {
    auto names = namesOf(relative);
    if (!names) return std::unexpected(EINVAL);
    int current = folder;
    for (size_t i = 0; i + 1 < names->size(); ++i) {
        const int next = step(calls, current, (*names)[i], createFolders);
        // The previous folder can go only now, since the next was opened relative to it. errno
        // must survive the close because the line below reads it.
        if (current != folder) closeKeepingError(calls, current);
        if (next < 0) return std::unexpected(errno);
        current = next;
    }
    // With a single name nothing was opened, so `owned` is false; otherwise the caller has to
    // close `folder`.
    return Place{.folder = current, .owned = current != folder, .name = std::move(names->back())};
}

int open(FileCalls& calls, int folder, std::string_view relative, int flags, mode_t mode, bool createFolders) {
    const auto place = placeOf(calls, folder, relative, createFolders);
    if (!place) {
        errno = place.error();
        return -1;
    }
    const int fd = calls.openAt(place->folder, place->name, flags | O_NOFOLLOW, mode);
    if (place->owned) closeKeepingError(calls, place->folder);
    return fd;
}

// Linux answers ENOTDIR when O_DIRECTORY meets something else than a folder, and ELOOP when
// O_NOFOLLOW alone meets a link.
bool isNotFolder(int error) { return error == ENOTDIR || error == ELOOP; }

}  // namespace FolderWalk
}  // namespace larkspur
