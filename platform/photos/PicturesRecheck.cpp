#include "platform/photos/PicturesRecheck.h"

#include "LarkspurKit/FolderWalk.h"
#include "LarkspurKit/SplitWork.h"
#include "platform/photos/FolderFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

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

// The statuses a look asks for, gathered folder by folder and asked once enough wait, on
// as many threads as their number is worth. Each folder stays open until its statuses are
// asked; a batch holds a bounded number of folders. Given a list of changes, every status
// is asked and each one that differs goes there; else the asking ends at the first.
class PicturesRecheck::Statuses {
public:
    Statuses(const Step* first, std::vector<Changed>* changed) : first_(first), changed_(changed) {}

    // Whether every status asked so far was the one recorded (with a list of changes:
    // whether they could be asked); false also when `folder` could not be held open.
    bool add(int folder, const std::string& path, std::vector<const Step*> steps) {
        FolderFile::Descriptor held(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
        if (!held) return false;
        waiting_ += steps.size();
        folders_.push_back({std::move(held), path, std::move(steps)});
        return (waiting_ < batchStatuses && folders_.size() < batchFolders) || ask();
    }

    // Asks what waits; whether every status was the one recorded (with a list of changes:
    // true, the differences gathered).
    bool ask() {
        std::vector<std::pair<const Folder*, const Step*>> items;
        items.reserve(waiting_);
        for (const Folder& folder : folders_)
            for (const Step* step : folder.steps) items.emplace_back(&folder, step);
        const size_t ranges = larkspur::rangesFor(items.size(), perThread);
        std::vector<std::vector<Changed>> found(ranges);
        std::atomic<bool> differs = false;
        larkspur::splitWork(items.size(), ranges, [&](size_t range, size_t begin, size_t end) {
            for (size_t i = begin; i < end && (changed_ || !differs.load(std::memory_order_relaxed)); ++i) {
                const auto& [folder, step] = items[i];
                struct stat status {};
                const bool there = ::fstatat(folder->fd.get(), step->raw.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
                if (sameStatus(*step, there ? &status : nullptr)) continue;
                differs.store(true, std::memory_order_relaxed);
                if (changed_)
                    found[range].push_back({.path = folder->path.empty() ? step->raw : folder->path + "/" + step->raw,
                                            .step = static_cast<size_t>(step - first_),
                                            .now = statusOf(there ? &status : nullptr)});
            }
        });
        folders_.clear();
        waiting_ = 0;
        if (!changed_) return !differs;
        for (std::vector<Changed>& part : found)
            for (Changed& change : part) changed_->push_back(std::move(change));
        return true;
    }

private:
    static constexpr size_t batchStatuses = 8192;
    static constexpr size_t batchFolders = 128;
    // Fewer statuses than twice this are asked on the calling thread.
    static constexpr size_t perThread = 1024;

    struct Folder {
        FolderFile::Descriptor fd;
        std::string path;
        std::vector<const Step*> steps;
    };
    const Step* first_;
    std::vector<Changed>* changed_;
    std::vector<Folder> folders_;
    size_t waiting_ = 0;
};

void PicturesRecheck::listed(std::string_view raw, unsigned char type) {
    steps_.push_back({.kind = Step::Kind::listed, .type = type, .raw = std::string(raw)});
}

void PicturesRecheck::status(const struct stat* status) {
    Step& step = steps_.back();
    const Status now = statusOf(status);
    step.status = now.found ? Step::Status::found : Step::Status::missing;
    step.format = now.format;
    step.size = now.size;
    step.modifiedNs = now.modifiedNs;
    step.inode = now.inode;
}

void PicturesRecheck::listEnded() { steps_.push_back({.kind = Step::Kind::listEnded}); }

void PicturesRecheck::entered(std::string_view raw, bool opened) {
    steps_.push_back({.kind = Step::Kind::entered, .opened = opened, .raw = std::string(raw)});
}

void PicturesRecheck::left() { steps_.push_back({.kind = Step::Kind::left}); }

bool PicturesRecheck::unchanged(int folder, Look look) const {
    size_t at = 0;
    Statuses statuses(steps_.data(), nullptr);
    return !steps_.empty() && same(folder, "", at, look, statuses) && at == steps_.size() && statuses.ask();
}

std::optional<std::vector<PicturesRecheck::Changed>> PicturesRecheck::changedStatuses(int folder) const {
    std::vector<Changed> changed;
    size_t at = 0;
    Statuses statuses(steps_.data(), &changed);
    if (steps_.empty() || !same(folder, "", at, Look::everything, statuses) || at != steps_.size() || !statuses.ask())
        return std::nullopt;
    // Each batch's threads gather apart: back into the walk's order.
    std::ranges::sort(changed, {}, &Changed::step);
    return changed;
}

void PicturesRecheck::accept(const std::vector<Changed>& changed) {
    for (const Changed& change : changed) {
        Step& step = steps_.at(change.step);
        step.status = change.now.found ? Step::Status::found : Step::Status::missing;
        step.format = change.now.format;
        step.size = change.now.size;
        step.modifiedNs = change.now.modifiedNs;
        step.inode = change.now.inode;
    }
}

PicturesRecheck::Status PicturesRecheck::statusOf(const struct stat* status) {
    if (!status) return {};
    Status out{.found = true, .format = status->st_mode & S_IFMT};
    // A folder's own times move with its list, which its walk compares; only a file's
    // size, time and inode go into what the walk makes of it.
    if (!S_ISREG(status->st_mode)) return out;
    out.size = static_cast<int64_t>(status->st_size);
    out.modifiedNs = nanoseconds(status->st_mtim);
    out.inode = static_cast<uint64_t>(status->st_ino);
    return out;
}

bool PicturesRecheck::sameStatus(const Step& step, const struct stat* status) {
    if (!status) return step.status == Step::Status::missing;
    if (step.status != Step::Status::found || (status->st_mode & S_IFMT) != step.format) return false;
    return !S_ISREG(status->st_mode) ||
           (static_cast<int64_t>(status->st_size) == step.size && nanoseconds(status->st_mtim) == step.modifiedNs &&
            static_cast<uint64_t>(status->st_ino) == step.inode);
}

bool PicturesRecheck::same(int folder, const std::string& path, size_t& at, Look look, Statuses& statuses) const {
    const auto next = [&](Step::Kind kind) -> const Step* {
        return at < steps_.size() && steps_[at].kind == kind ? &steps_[at++] : nullptr;
    };
    std::vector<const Step*> asked;
    {
        Listing listing(folder);
        while (const dirent* item = listing.next()) {
            const Step* step = next(Step::Kind::listed);
            if (!step || step->raw != item->d_name || step->type != item->d_type) return false;
            if (step->status == Step::Status::notAsked) continue;
            if (look == Look::listings && step->type != DT_UNKNOWN) continue;
            asked.push_back(step);
        }
    }
    if (!next(Step::Kind::listEnded)) return false;
    if (!asked.empty() && !statuses.add(folder, path, std::move(asked))) return false;
    while (const Step* step = next(Step::Kind::entered)) {
        FolderFile::Descriptor child(larkspur::FolderWalk::step(larkspur::liveFileCalls(), folder, step->raw, false));
        if (static_cast<bool>(child) != step->opened) return false;
        if (child && !same(child.get(), path.empty() ? step->raw : path + "/" + step->raw, at, look, statuses))
            return false;
    }
    return next(Step::Kind::left) != nullptr;
}

}  // namespace platform::photos
