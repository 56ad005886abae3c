/*
 * Passes blocks through a ring of three buffers from one reading caller to one hashing worker. The
 * caller repeats next and add, then calls finish; the worker hashes the oldest block and frees its
 * buffer. One mutex and one condition variable serve both sides, and a hashing failure is kept and
 * rethrown from next and finish.
 */
#include "drive-and-files/OverlappedHash.h"

namespace orrery {

OverlappedHash::OverlappedHash() {
    for (auto& block : blocks_) block = std::make_unique_for_overwrite<std::byte[]>(blockSize);
    worker_ = larkspur::WorkerTask([this] { work(); });
}

OverlappedHash::~OverlappedHash() {
    {
        std::scoped_lock guard(lock_);
        closing_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

std::span<std::byte> OverlappedHash::next() {
    std::unique_lock guard(lock_);
    changed_.wait(guard, [&] { return queued_ < depth || failure_; });
    if (failure_) std::rethrow_exception(failure_);
    return {blocks_[(first_ + queued_) % depth].get(), blockSize};
}

void OverlappedHash::add(size_t length) {
    {
        std::scoped_lock guard(lock_);
        // The same buffer next gave, even if the worker finished a block meanwhile: first_ rises
        // as queued_ falls, so (0 + 2) % 3 and (1 + 1) % 3 both give 2.
        lengths_[(first_ + queued_) % depth] = length;
        ++queued_;
    }
    changed_.notify_all();
}

larkspur::Sha256::Digest OverlappedHash::finish() {
    std::unique_lock guard(lock_);
    changed_.wait(guard, [&] { return queued_ == 0 || failure_; });
    if (failure_) std::rethrow_exception(failure_);
    return sha_.finish();  // starts the hash over
}

void OverlappedHash::work() {
    std::unique_lock guard(lock_);
    for (;;) {
        changed_.wait(guard, [&] { return queued_ > 0 || closing_; });
        if (closing_) return;
        const std::span<const std::byte> block(blocks_[first_].get(), lengths_[first_]);
        // The block still counts as queued while unlocked, so next cannot hand out its buffer.
        guard.unlock();
        std::exception_ptr failed;
        try {
            sha_.update(block);
        } catch (...) {
            failed = std::current_exception();
        }
        guard.lock();
        if (failed) {
            failure_ = failed;
        } else {
            first_ = (first_ + 1) % depth;
            --queued_;
        }
        changed_.notify_all();
        if (failed) return;
    }
}

}  // namespace orrery
