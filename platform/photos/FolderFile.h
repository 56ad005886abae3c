#pragma once
// A file below a folder, opened by a walk from a descriptor of the folder one component at
// a time: no link is followed on the way (a folder or a file that is a link is refused,
// wherever it points), nothing is opened that could block or never end (a FIFO, a device,
// a socket), and only a regular file is handed out. The bytes read from it count only when
// the file is still the one opened after the read (`unchanged`): a file truncated, grown,
// rewritten or replaced meanwhile gives bytes that match neither version.
#include <sys/stat.h>

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace platform::photos {

class FolderFile {
public:
    // An open descriptor, closed with its owner.
    class Descriptor {
    public:
        Descriptor() = default;
        explicit Descriptor(int fd) : fd_(fd) {}
        ~Descriptor();
        Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
        Descriptor& operator=(Descriptor&& other) noexcept;
        Descriptor(const Descriptor&) = delete;
        Descriptor& operator=(const Descriptor&) = delete;

        int get() const { return fd_; }
        explicit operator bool() const { return fd_ >= 0; }
        int release();

    private:
        int fd_ = -1;
    };

    // Why a file was not opened.
    struct Refusal {
        enum class Kind { missing, link, notRegular, failed };
        Kind kind = Kind::failed;
        int error = 0;  // the system's error number, for `failed`
        std::string text() const;
    };

    // Opens `folder` itself (a link to a folder is followed: it is the caller's choice).
    static std::expected<Descriptor, Refusal> openFolder(const std::string& folder);
    // Opens `relative` below the folder open as `folder`: components separated by "/",
    // none "." or ".." (such a path is refused as `failed` with EINVAL).
    static std::expected<FolderFile, Refusal> open(int folder, std::string_view relative);

    int fd() const { return file_.get(); }
    int64_t size() const { return static_cast<int64_t>(status_.st_size); }
    // Whether the open file still has the size, modification and change times and identity
    // it had when opened, and its place below the folder still names it.
    bool unchanged() const;

private:
    FolderFile(Descriptor parent, std::string name, Descriptor file, const struct stat& status);

    Descriptor parent_;
    std::string name_;
    Descriptor file_;
    struct stat status_ {};
};

}  // namespace platform::photos
