#include "platform/photos/FileDelivery.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>
#include <vector>

namespace platform::photos::FileDelivery {

namespace {

// A failure to read with what went wrong in words, which is what the user is told.
Error unreadable(std::string description) {
    Error error = Error::make(cocoaErrorDomain, fileReadUnknownCode);
    error.description = std::move(description);
    return error;
}

}  // namespace

Error openFailure(const FolderFile::Refusal& refusal) {
    const bool missing = refusal.kind == FolderFile::Refusal::Kind::missing;
    Error error = Error::make(cocoaErrorDomain, missing ? fileReadNoSuchFileCode : fileReadUnknownCode);
    error.description = refusal.text();
    return error;
}

std::optional<Error> deliver(int folder, std::string_view relative, int64_t pieceBytes,
                             const std::function<void(Bytes)>& data, const std::atomic<bool>& cancelled,
                             const Watch& watch) {
    auto file = FolderFile::open(folder, relative);
    if (!file) return openFailure(file.error());
    const int64_t total = file->size();

    // Never more room than the file holds: a large piece size costs nothing for a small file.
    std::vector<char> buffer(static_cast<size_t>(std::clamp<int64_t>(total, 1, pieceBytes)));
    int64_t done = 0;
    // Up to the size the file had when opened; one that grew since is told by its status
    // below, so its end needs no read of its own.
    while (done < total || total == 0) {
        if (cancelled) return Error::make(photosErrorDomain, userCancelledCode);
        if (watch.interruption)
            if (auto stop = watch.interruption()) return stop;
        const ssize_t got = ::read(file->fd(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return unreadable(std::strerror(errno));
        if (got == 0) break;
        // More bytes than the file held when it was opened: it grows while it is read, and
        // might never end.
        if (got > total - done) return unreadable(changedWhileRead);
        data(std::as_bytes(std::span(buffer.data(), static_cast<size_t>(got))));
        done += got;
        if (watch.progress) watch.progress(done, total);
    }
    // Bytes of a file that changed while they were read match neither its old bytes nor its new.
    if (done != total || !file->unchanged()) return unreadable(changedWhileRead);
    return std::nullopt;
}

std::optional<std::vector<std::byte>> readUpTo(int folder, std::string_view relative, int64_t limit,
                                               const std::atomic<bool>& cancelled) {
    constexpr int64_t pieceBytes = int64_t{1} << 20;
    auto file = FolderFile::open(folder, relative);
    if (!file || file->size() > limit) return std::nullopt;
    std::vector<std::byte> bytes(static_cast<size_t>(file->size()));
    size_t done = 0;
    while (done < bytes.size()) {
        if (cancelled) return std::nullopt;
        const size_t piece = std::min(bytes.size() - done, static_cast<size_t>(pieceBytes));
        const ssize_t got = ::read(file->fd(), bytes.data() + done, piece);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return std::nullopt;
        done += static_cast<size_t>(got);
    }
    if (cancelled || !file->unchanged()) return std::nullopt;
    return bytes;
}

}  // namespace platform::photos::FileDelivery
