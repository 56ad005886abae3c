// One file being written by the drive writer: its bytes straight to the part file, hashed as
// they go, and for a part read back early sent out to the drive window by window.
#include "drive-and-files/FileDriveWriter.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

namespace orrery {

namespace {

constexpr int64_t window = EarlyReadBack::window;

}  // namespace

FileDriveWriter::Part::Part(Token, std::string path, std::shared_ptr<FileDriveWriter> writer, Held folder, int fd,
                            bool readsBackEarly)
    : path_(std::move(path)), writer_(std::move(writer)), folder_(std::move(folder)), fd_(fd), sending_(readsBackEarly) {}

FileDriveWriter::Part::~Part() { close(); }

void FileDriveWriter::Part::write(ByteView bytes) {
    std::scoped_lock guard(lock_);
    if (!sending_) {
        append(bytes);
        return;
    }
    // In pieces that end at window edges, so that each whole window goes out once written.
    while (!bytes.empty()) {
        const size_t toEdge = static_cast<size_t>(window - size_ % window);
        const size_t now = std::min(bytes.size(), toEdge);
        append(bytes.first(now));
        bytes = bytes.subspan(now);
        if (now == toEdge) sendOut();
    }
}

void FileDriveWriter::Part::append(ByteView bytes) {
    // Straight from the caller's bytes to the file: no copy on the way.
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = writer_->calls_->write(fd_, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            const int error = errno;
            if (error == EINTR) continue;
            throw DriveError(driveFailure(error));
        }
        if (wrote == 0) throw DriveError(driveFailure(EIO));
        done += static_cast<size_t>(wrote);
    }
    if (writer_->ejectPressed()) throw DriveError(DriveFailure::gone());
    sha_.update(bytes);
    size_ += static_cast<int64_t>(bytes.size());
}

void FileDriveWriter::Part::sendOut() noexcept {
    if (!sending_) return;
    // Only started here; the early read-back waits for it to finish.
    if (writer_->calls_->syncRange(fd_, sent_, size_ - sent_, SYNC_FILE_RANGE_WRITE) != 0) {
        sending_ = false;
        return;
    }
    sent_ = size_;
    try {
        if (!early_) early_ = std::make_unique<EarlyReadBack>(*writer_->calls_, writer_->paths_, writer_->hasher_,
                                                     writer_->beforeReadBack_, path_);
        early_->sentOut(sent_);
    } catch (const std::exception&) {
        sending_ = false;  // no thread: the seal reads back whatever was not read early
    }
}

void FileDriveWriter::Part::close() noexcept {
    std::scoped_lock guard(lock_);
    early_.reset();  // a read-back of a part that is not sealed fully ends unheard
    if (fd_ == -1) return;
    writer_->closeHeld(fd_);
    fd_ = -1;
}

}  // namespace orrery
