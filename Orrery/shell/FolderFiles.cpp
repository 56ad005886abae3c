#include "Orrery/shell/FolderFiles.h"

#include "LarkspurKit/ExclusiveRename.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

namespace orrery {

namespace fs = std::filesystem;

namespace {

// Flushes the file system that holds `folder`; false when it cannot.
bool flush(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool flushed = ::syncfs(fd) == 0;
    ::close(fd);
    return flushed;
}

}  // namespace

bool FolderFiles::exists(const Path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

bool FolderFiles::copyFolder(const Path& from, const Path& to) {
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(from, error)) || !fs::create_directory(to, error)) return false;
    fs::recursive_directory_iterator walk(from, error);
    if (error) return false;
    for (const auto end = fs::recursive_directory_iterator(); walk != end; walk.increment(error)) {
        if (error) return false;
        const fs::path target = to / walk->path().lexically_relative(from);
        const fs::file_status status = walk->symlink_status(error);
        if (error) return false;
        if (fs::is_symlink(status)) {
            fs::copy_symlink(walk->path(), target, error);
            if (error) return false;
        } else if (fs::is_directory(status)) {
            if (!fs::create_directory(target, error)) return false;
        } else if (fs::is_regular_file(status)) {
            if (!copyFile(walk->path(), target)) return false;
        }
        // Sockets, pipes and devices are no state of the application: they are passed over.
    }
    return !error && flush(to);
}

bool FolderFiles::copyFile(const Path& from, const Path& to) {
    std::error_code error;
    return fs::copy_file(from, to, fs::copy_options::none, error) && !error;
}

bool FolderFiles::rename(const Path& from, const Path& to) {
    if (larkspur::renameExclusive(from, to)) return false;
    // The new name is made durable too; a file system that cannot flush keeps it anyway.
    flush(to.parent_path());
    return true;
}

void FolderFiles::remove(const Path& path) {
    std::error_code ignored;  // what cannot be removed is left, as the caller allows
    fs::remove_all(path, ignored);
}

}  // namespace orrery
