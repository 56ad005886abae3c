#include "drive-and-files/DriveHasher.h"

#include "LarkspurKit/Cancelled.h"
#include "LarkspurKit/Sha256.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

namespace orrery {

std::optional<size_t> DriveHasher::readSome(int fd, std::span<std::byte> buffer) {
    const ssize_t got = calls_.read(fd, buffer.data(), buffer.size());
    if (got >= 0) return static_cast<size_t>(got);
    if (errno == EINTR) return std::nullopt;
    paths_.fail(errno);
}

std::string DriveHasher::hash(int fd, int64_t size, const std::function<bool()>& isCancelled, From from,
                              Check check) {
    // The bytes were flushed: drop them from the cache so that they are read from the medium.
    if (from == From::medium) calls_.fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    larkspur::Sha256 sha;
    // Sized to the file and left as it comes: a whole chunk for a small photo would be a
    // fresh mapping of the allocator's, cleared page by page and handed back, per file.
    const size_t length = static_cast<size_t>(std::clamp<int64_t>(size + 1, 1, static_cast<int64_t>(chunk)));
    const auto storage = std::make_unique_for_overwrite<std::byte[]>(length);
    const std::span<std::byte> buffer(storage.get(), length);
    int64_t done = 0;
    for (;;) {
        if (isCancelled && isCancelled()) throw Cancelled();
        const std::optional<size_t> got = readSome(fd, buffer);
        if (!got) continue;
        if (*got == 0) break;
        sha.update(std::span(buffer.data(), *got));
        done += static_cast<int64_t>(*got);
        // A read that filled less than the buffer after the file's whole size saw its end.
        if (done == size && *got < buffer.size()) break;
    }
    if (check == Check::after) paths_.checkPresent();
    return Sealed::hex(sha.finish());
}

std::string DriveHasher::hashOverlapped(int fd, const std::function<bool()>& isCancelled, From from, Check check) {
    if (from == From::medium) calls_.fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);  // the medium, not the cache
    std::unique_ptr<OverlappedHash> sha;
    {
        std::scoped_lock guard(spareLock_);
        sha = std::move(spareHash_);
    }
    if (!sha) sha = std::make_unique<OverlappedHash>();
    for (;;) {
        if (isCancelled && isCancelled()) throw Cancelled();
        const std::span<std::byte> buffer = sha->next();
        const std::optional<size_t> got = readSome(fd, buffer);
        if (!got) continue;
        if (*got == 0) break;
        sha->add(*got);
    }
    if (check == Check::after) paths_.checkPresent();
    std::string found = Sealed::hex(sha->finish());
    // Kept for the next file: a check reads thousands, and fresh buffers and a fresh thread
    // for each cost more than the overlap wins. Only a hash that finished is clean to reuse.
    std::scoped_lock guard(spareLock_);
    spareHash_ = std::move(sha);
    return found;
}

std::optional<std::string> DriveHasher::readBack(const Entry& file, const std::function<bool()>& isCancelled,
                                                 Reading reading, From from, struct ::stat* seen, Check check) {
    const Held held = paths_.openFile(file);
    const int fd = held.fd();
    struct ::stat status {};
    if (calls_.fstat(fd, status) != 0) paths_.fail(errno);
    if (!S_ISREG(status.st_mode)) return std::nullopt;
    if (seen != nullptr) *seen = status;
    // A file of one block has nothing to overlap: a worker would only cost its start.
    if (reading == Reading::plain || status.st_size <= static_cast<off_t>(chunk))
        return hash(fd, status.st_size, isCancelled, from, check);
    return hashOverlapped(fd, isCancelled, from, check);
}

}  // namespace orrery
