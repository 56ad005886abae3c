#include "platform/photos/PicturesRecheck.h"

#include "LarkspurKit/FolderWalk.h"
#include "platform/photos/FolderFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::photos {

namespace {

int64_t nanoseconds(const timespec& time) { return static_cast<int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec; }

// A folder's listing, read as the walk reads it.
class Listing {
public:
    explicit Listing(int folder) {
        const int own = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
        dir_ = own < 0 ? nullptr : ::fdopendir(own);
        if (dir_ == nullptr && own >= 0) ::close(own);
    }
    ~Listing() {
        if (dir_ != nullptr) ::closedir(dir_);
    }
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;

    const dirent* next() { return dir_ == nullptr ? nullptr : ::readdir(dir_); }

private:
    DIR* dir_ = nullptr;
};

}  // namespace

void PicturesRecheck::listed(std::string_view raw, unsigned char type) {
    steps_.push_back({.kind = Step::Kind::listed, .type = type, .raw = std::string(raw)});
}

void PicturesRecheck::status(const struct stat* status) {
    Step& step = steps_.back();
    step.status = status ? Step::Status::found : Step::Status::missing;
    if (!status) return;
    step.format = status->st_mode & S_IFMT;
    // A folder's own times move with its list, which its walk compares; only a file's
    // size, time and inode go into what the walk makes of it.
    if (!S_ISREG(status->st_mode)) return;
    step.size = static_cast<int64_t>(status->st_size);
    step.modifiedNs = nanoseconds(status->st_mtim);
    step.inode = static_cast<uint64_t>(status->st_ino);
}

void PicturesRecheck::listEnded() { steps_.push_back({.kind = Step::Kind::listEnded}); }

void PicturesRecheck::entered(std::string_view raw, bool opened) {
    steps_.push_back({.kind = Step::Kind::entered, .opened = opened, .raw = std::string(raw)});
}

void PicturesRecheck::left() { steps_.push_back({.kind = Step::Kind::left}); }

bool PicturesRecheck::unchanged(int folder, Look look) const {
    size_t at = 0;
    return !steps_.empty() && same(folder, at, look) && at == steps_.size();
}

bool PicturesRecheck::sameStatus(const Step& step, const struct stat* status) {
    if (!status) return step.status == Step::Status::missing;
    if (step.status != Step::Status::found || (status->st_mode & S_IFMT) != step.format) return false;
    return !S_ISREG(status->st_mode) ||
           (static_cast<int64_t>(status->st_size) == step.size && nanoseconds(status->st_mtim) == step.modifiedNs &&
            static_cast<uint64_t>(status->st_ino) == step.inode);
}

bool PicturesRecheck::same(int folder, size_t& at, Look look) const {
    const auto next = [&](Step::Kind kind) -> const Step* {
        return at < steps_.size() && steps_[at].kind == kind ? &steps_[at++] : nullptr;
    };
    {
        Listing listing(folder);
        while (const dirent* item = listing.next()) {
            const Step* step = next(Step::Kind::listed);
            if (!step || step->raw != item->d_name || step->type != item->d_type) return false;
            if (step->status == Step::Status::notAsked) continue;
            if (look == Look::listings && step->type != DT_UNKNOWN) continue;
            struct stat status {};
            const bool found = ::fstatat(folder, item->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0;
            if (!sameStatus(*step, found ? &status : nullptr)) return false;
        }
    }
    if (!next(Step::Kind::listEnded)) return false;
    while (const Step* step = next(Step::Kind::entered)) {
        FolderFile::Descriptor child(larkspur::FolderWalk::step(larkspur::liveFileCalls(), folder, step->raw, false));
        if (static_cast<bool>(child) != step->opened) return false;
        if (child && !same(child.get(), at, look)) return false;
    }
    return next(Step::Kind::left) != nullptr;
}

}  // namespace platform::photos
