#include "LarkspurKit/AtomicWrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fmt/format.h>
#include <random>
#include <string>
#include <system_error>
#include <utility>

namespace larkspur {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view temporaryEnd = ".tmp";
constexpr size_t randomDigits = 8;

[[noreturn]] void fail(std::error_code error, std::string_view what, const fs::path& path) {
    throw std::system_error(error, fmt::format("{} {}", what, path.string()));
}

[[noreturn]] void fail(int error, std::string_view what, const fs::path& path) {
    fail(std::error_code(error, std::generic_category()), what, path);
}

// A new file beside the target, removed when the object goes unless it was put in place.
class TemporaryFile {
public:
    explicit TemporaryFile(const fs::path& target) {
        // Keep the name within the file system's 255 bytes however long the target's is.
        const std::string stem = target.filename().string().substr(0, 200);
        std::random_device random;
        for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
            path_ = target.parent_path() / fmt::format(".{}.{:08x}{}", stem, random(), temporaryEnd);
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ < 0 && errno != EEXIST) break;
        }
        if (fd_ < 0) fail(errno, "cannot write", target);
    }
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!placed_) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Writes every byte; the error number, or 0.
    int append(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR) continue;
            if (written < 0) return errno;
            bytes.remove_prefix(static_cast<size_t>(written));
        }
        return 0;
    }

    // Flushes the bytes to the medium and closes the file; the error number of the first
    // step that fails, or 0.
    int finish() {
        if (::fsync(fd_) != 0) return errno;
        // close() reports write errors that some file systems (NFS) only find then.
        if (::close(std::exchange(fd_, -1)) != 0) return errno;
        return 0;
    }

    // Renames the file over `target`; the error number, or 0.
    int place(const fs::path& target) {
        if (::rename(path_.c_str(), target.c_str()) != 0) return errno;
        placed_ = true;
        return 0;
    }

private:
    fs::path path_;
    int fd_ = -1;
    bool placed_ = false;
};

void flushFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) fail(errno, "cannot flush the folder", folder);
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    if (error != 0 && error != EINVAL && error != ENOTSUP) fail(error, "cannot flush the folder", folder);
}

}  // namespace

void writeAtomically(const fs::path& file, std::string_view bytes) {
    writeAtomically(file, [&](const AppendBytes& append) { append(bytes); });
}

void writeAtomically(const fs::path& file, const std::function<void(const AppendBytes&)>& produce) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code made;
    fs::create_directories(folder, made);
    if (made) fail(made, "cannot make the folder", folder);

    TemporaryFile temporary(file);
    produce([&](std::string_view bytes) {
        if (const int error = temporary.append(bytes)) fail(error, "cannot write", file);
    });
    if (const int error = temporary.finish()) fail(error, "cannot write", file);
    if (const int error = temporary.place(file)) fail(error, "cannot write", file);
    flushFolder(folder);
}

bool isTemporaryName(std::string_view name) {
    // "." + at least one character of the target's name + "." + the digits + ".tmp"
    if (!name.starts_with('.') || !name.ends_with(temporaryEnd)) return false;
    name.remove_suffix(temporaryEnd.size());
    if (name.size() < 1 + 1 + 1 + randomDigits) return false;
    const std::string_view digits = name.substr(name.size() - randomDigits);
    const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
    return name[name.size() - randomDigits - 1] == '.' && std::ranges::all_of(digits, hex);
}

void removeLeftoverTemporaries(const fs::path& folder) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;  // one that cannot be looked at or removed stays
        if (isTemporaryName(it->path().filename().string()) && it->symlink_status(ignored).type() == fs::file_type::regular)
            fs::remove(it->path(), ignored);
    }
}

}  // namespace larkspur
