/*
 * Copies a tree of files so that a final name appears only once its content has been flushed and
 * has read back with the right hash. Copier lists the source, writes each file as a numbered part
 * in one working folder, and commits the parts in batches: flush, read back, rename, flush. A
 * checksum list of the copies closes the run. Failures throw and leave what was done so far in
 * place. Existing files are never replaced, so copying onto an earlier copy of the same tree
 * fails.
 */
#include "bench/support/FloorCopy.h"

#include "LarkspurKit/Sha256.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace orrery::bench {
namespace {

namespace fs = std::filesystem;

// Each batch costs two syncfs calls whatever its size. 130 files make batches of 64, 64 and 2, so
// six calls, and the checksum list adds a seventh.
constexpr size_t batchFiles = 64;
// With these flags, opening fails on a symbolic link or anything else that is not a folder.
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Takes the reason from errno, so it must come straight after the failed call.
[[noreturn]] void fail(const std::string& what) { throw std::system_error(errno, std::generic_category(), what); }

// A descriptor closed when it goes.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    int get() const { return fd_; }
    void reset() noexcept {
        if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    }

private:
    int fd_;
};

Fd openIn(int folder, const std::string& name, int flags, const std::string& what, mode_t mode = 0) {
    const int fd = ::openat(folder, name.c_str(), flags, mode);
    if (fd < 0) fail("can't open " + what);
    return Fd(fd);
}

// Reads without touching the access time where the system allows it (the owner's files).
Fd openToRead(int folder, const std::string& name, const std::string& what) {
    constexpr int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC;
    // Linux refuses O_NOATIME with EPERM to anyone but the file's owner or a privileged process;
    // the second try accepts that the access time may change.
    int fd = ::openat(folder, name.c_str(), flags | O_NOATIME);
    if (fd < 0 && errno == EPERM) fd = ::openat(folder, name.c_str(), flags);
    if (fd < 0) fail("can't open " + what);
    return Fd(fd);
}

// Up to `buffer`'s size from the file's start; the bytes read.
size_t readAll(int fd, std::vector<std::byte>& buffer, const std::string& what) {
    size_t done = 0;
    // Loops because a read may return less than asked. Callers give a buffer one byte larger than
    // the expected size, so a longer file shows as a count that is too high.
    while (done < buffer.size()) {
        const ssize_t got = ::read(fd, buffer.data() + done, buffer.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) fail("can't read " + what);
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return done;
}

void writeAll(int fd, std::span<const std::byte> bytes, const std::string& what) {
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) fail("can't write " + what);
        bytes = bytes.subspan(static_cast<size_t>(wrote));
    }
}

std::string hashOf(std::span<const std::byte> bytes) {
    larkspur::Sha256 sha;
    sha.update(bytes);
    return larkspur::Sha256::hex(sha.finish());
}

// The folder `relative` below the open folder `root`, made (and noted in `made`) where missing.
Fd folderBelow(int root, const std::string& relative, std::vector<std::string>& made) {
    // Duplicated so that closing `current` on the way down leaves the caller's descriptor open; an
    // empty `relative` returns just this duplicate.
    Fd current(::dup(root));
    if (current.get() < 0) fail("dup");
    std::string path;
    for (const auto& piece : fs::path(relative)) {
        const std::string name = piece.string();
        path = path.empty() ? name : path + "/" + name;
        // One step at a time, so the no-follow flag holds for each folder on the path and not just
        // the last.
        int next = ::openat(current.get(), name.c_str(), folderFlags);
        if (next < 0 && errno == ENOENT) {
            if (::mkdirat(current.get(), name.c_str(), 0755) != 0 && errno != EEXIST) fail("can't make " + path);
            made.push_back(path);
            next = ::openat(current.get(), name.c_str(), folderFlags);
        }
        if (next < 0) fail("can't open " + path);
        current = Fd(next);
    }
    return current;
}

// Every regular file below the open folder `fd`, by folder: (folder, name), names sorted.
void walk(int fd, const std::string& relative, std::vector<std::pair<std::string, std::string>>& files) {
    // closedir closes the descriptor given to fdopendir, while `fd` is still needed for the
    // subfolders. The duplicate shares its read position with `fd`, so a second walk over the same
    // descriptor would start where the first ended.
    const int listed = ::dup(fd);
    DIR* dir = listed < 0 ? nullptr : ::fdopendir(listed);
    if (dir == nullptr) fail("can't list " + relative);
    std::vector<std::string> names, folders;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        unsigned char type = entry->d_type;
        // Some file systems don't give the type with the entry. Links are not followed, so they
        // keep an unknown type and are left out, as are sockets and devices.
        if (type == DT_UNKNOWN) {
            struct ::stat status {};
            if (::fstatat(fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
            type = S_ISREG(status.st_mode) ? DT_REG : S_ISDIR(status.st_mode) ? DT_DIR : DT_UNKNOWN;
        }
        if (type == DT_REG) names.push_back(name);
        if (type == DT_DIR) folders.push_back(name);
    }
    ::closedir(dir);
    // Files of one folder come next to each other, before those of its subfolders; write and
    // commit rely on that to reuse an open folder between files.
    std::ranges::sort(names);
    std::ranges::sort(folders);
    for (std::string& name : names) files.emplace_back(relative, std::move(name));
    for (const std::string& name : folders) {
        const Fd below = openIn(fd, name, folderFlags, relative + "/" + name);
        walk(below.get(), relative.empty() ? name : relative + "/" + name, files);
    }
}

// A part of the batch: its file in the parts folder, where it goes, and what was written.
struct Part {
    std::string name;  // in the parts folder
    std::string folder, target;
    size_t size = 0;
    std::string sha256;
};

class Copier {
public:
    Copier(const fs::path& from, const fs::path& to) {
        fs::create_directories(to);
        source_ = Fd(::open(from.c_str(), folderFlags));
        if (source_.get() < 0) fail("can't open " + from.string());
        root_ = Fd(::open(to.c_str(), folderFlags));
        if (root_.get() < 0) fail("can't open " + to.string());
        std::vector<std::string> made;
        info_ = folderBelow(root_.get(), "Backup info", made);
        parts_ = folderBelow(info_.get(), "In progress", made);
    }

    FloorCopied run() {
        std::vector<std::pair<std::string, std::string>> files;
        walk(source_.get(), "", files);
        std::vector<Part> batch;
        for (const auto& [folder, name] : files) {
            batch.push_back(write(folder, name));
            if (batch.size() == batchFiles) commit(batch);
        }
        commit(batch);
        // The folders made for the copies: each flushed (their entries are on the medium by
        // the last batch's syncfs; this is the closing's flush of the folders it made).
        for (const std::string& relative : made_) {
            std::vector<std::string> none;
            const Fd folder = folderBelow(root_.get(), relative, none);
            if (::fsync(folder.get()) != 0) fail("can't flush " + relative);
        }
        writeChecksums();
        return copied_;
    }

private:
    // One photo into a part: read whole, hashed, written, its write-back started.
    Part write(const std::string& folder, const std::string& name) {
        if (!sourceFolder_ || sourceFolder_->first != folder) {
            sourceFolder_.reset();
            std::vector<std::string> none;
            sourceFolder_.emplace(folder, folder.empty() ? Fd(::dup(source_.get())) : folderBelow(source_.get(), folder, none));
        }
        const std::string what = folder + "/" + name;
        // The number goes on across batches, so photos of the same name from different folders
        // never meet in the parts folder.
        Part part{.name = std::to_string(++partsMade_) + ".part",
                  .folder = folder,
                  .target = name};
        struct ::timespec times[2]{};
        {
            const Fd in = openToRead(sourceFolder_->second.get(), name, what);
            struct ::stat status {};
            if (::fstat(in.get(), &status) != 0) fail("can't examine " + what);
            buffer_.resize(static_cast<size_t>(status.st_size) + 1);  // the end seen in the same read
            part.size = readAll(in.get(), buffer_, what);
            times[0] = status.st_atim;
            times[1] = status.st_mtim;
        }
        const std::span<const std::byte> bytes(buffer_.data(), part.size);
        part.sha256 = hashOf(bytes);
        // O_EXCL refuses a part left by an earlier run that stopped.
        const Fd out = openIn(parts_.get(), part.name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, part.name, 0644);
        writeAll(out.get(), bytes, part.name);
        // Set after the writing, which would change the modification time again, and before
        // commit's flush, which then covers the times too.
        if (::futimens(out.get(), times) != 0) fail("can't date " + part.name);
        // Starts write-back of the whole file (length 0 means to its end) without waiting, so less
        // is left for the batch's syncfs. It makes nothing durable by itself.
        if (::sync_file_range(out.get(), 0, 0, SYNC_FILE_RANGE_WRITE) != 0) fail("can't send out " + part.name);
        copied_.bytes += static_cast<int64_t>(part.size);
        return part;
    }

    // Reads the part back from the medium; throws unless it hashes as written.
    void readBack(int folder, const std::string& name, size_t size, const std::string& sha256) {
        const Fd in = openToRead(folder, name, name);
        // Only pages already written out can be dropped, so callers must flush first; otherwise
        // the read could be answered from memory.
        if (::posix_fadvise(in.get(), 0, 0, POSIX_FADV_DONTNEED) != 0) fail("can't drop the cache of " + name);
        buffer_.resize(size + 1);
        const size_t got = readAll(in.get(), buffer_, name);
        if (got != size || hashOf(std::span<const std::byte>(buffer_.data(), got)) != sha256)
            throw std::runtime_error("the copy " + name + " reads back otherwise than it was written");
    }

    void syncfs() {
        // Flushes the whole file system that holds the parts, which covers the targets too, as a
        // rename can't cross file systems.
        if (::syncfs(parts_.get()) != 0) fail("syncfs");
        ++copied_.syncs;
    }

    // The batch durable, read back, named without replacing anything, and the names durable.
    void commit(std::vector<Part>& batch) {
        if (batch.empty()) return;
        // Content goes first: renaming before this could leave a final name on an incomplete file
        // after a crash.
        syncfs();
        // The whole batch is checked before the first rename, so one bad part leaves the batch
        // unnamed.
        for (const Part& part : batch) readBack(parts_.get(), part.name, part.size, part.sha256);
        std::optional<std::pair<std::string, Fd>> target;
        for (const Part& part : batch) {
            if (!target || target->first != part.folder)
                target.emplace(part.folder, part.folder.empty() ? Fd(::dup(root_.get())) : folderBelow(root_.get(), part.folder, made_));
            if (::renameat2(parts_.get(), part.name.c_str(), target->second.get(), part.target.c_str(),
                            RENAME_NOREPLACE) != 0)
                fail("can't name " + part.folder + "/" + part.target);
            sums_.emplace_back(part.folder.empty() ? part.target : part.folder + "/" + part.target, part.sha256);
            ++copied_.files;
        }
        syncfs();
        batch.clear();
    }

    // The checksum list, written whole, flushed, read back and named.
    void writeChecksums() {
        // By path, unlike the walk's order: b.jpg is copied before a/x.jpg but listed after it.
        std::ranges::sort(sums_);
        std::string text;
        // The line format of sha256sum: the hash, two spaces, the path.
        for (const auto& [path, sha256] : sums_) text += sha256 + "  " + path + "\n";
        const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(text.data()), text.size());
        const std::string name = "checksums.part";
        {
            const Fd out = openIn(parts_.get(), name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, name, 0644);
            writeAll(out.get(), bytes, name);
            // The read back below needs the pages written out, and no commit follows that would
            // flush them.
            if (::fsync(out.get()) != 0) fail("can't flush " + name);
        }
        readBack(parts_.get(), name, bytes.size(), hashOf(bytes));
        if (::renameat2(parts_.get(), name.c_str(), info_.get(), "checksums.sha256", RENAME_NOREPLACE) != 0)
            fail("can't name the checksum list");
        syncfs();
    }

    Fd source_, root_, info_, parts_;
    std::optional<std::pair<std::string, Fd>> sourceFolder_;  // the source folder being read
    std::vector<std::string> made_;                            // folders made for the copies
    std::vector<std::pair<std::string, std::string>> sums_;    // path, SHA-256
    std::vector<std::byte> buffer_;
    int64_t partsMade_ = 0;
    FloorCopied copied_;
};

}  // namespace

// A new Copier for each call, since its part numbers, sums and counts only grow.
FloorCopied floorCopy(const fs::path& from, const fs::path& to) { return Copier(from, to).run(); }

}  // namespace orrery::bench
