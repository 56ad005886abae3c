#pragma once
// A file below a folder, opened without following a link anywhere on the way (a folder or a
// file that is a link is refused, wherever it points): in one call that resolves the whole
// path beneath the folder where the system has one, else by a walk from a descriptor of the
// folder one component at a time. Nothing is opened that could block (a FIFO is opened
// without waiting for a writer), and only a regular file is handed out: what the open finds
// is refused when its status says it is no regular file. The bytes read from it count only
// when the file is still the one opened after the read (`unchanged`): a file truncated,
// grown, rewritten or replaced meanwhile gives bytes that match neither version.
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
    // none "." or ".." (such a path is refused as `failed` with EINVAL). The file may look
    // at `folder` again (`unchanged`): it stays open as long as the file is used.
    static std::expected<FolderFile, Refusal> open(int folder, std::string_view relative);

    int fd() const { return file_.get(); }
    int64_t size() const { return static_cast<int64_t>(status_.st_size); }
    // Whether the open file still has the size, modification and change times and identity
    // it had when opened, and its place below the folder still names it.
    bool unchanged() const;

private:
    FolderFile(Descriptor ownParent, int parent, std::string name, Descriptor file, const struct stat& status);

    Descriptor ownParent_;  // the folder that holds the file, when the walk opened it
    int parent_ = -1;       // `ownParent_`, else the caller's folder
    std::string name_;      // the file's path below `parent_`
    Descriptor file_;
    struct stat status_ {};
};

}  // namespace platform::photos
