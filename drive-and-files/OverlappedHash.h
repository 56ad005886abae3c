#pragma once
// Hashes blocks on one of the process's workers, in the order they are handed over, while the caller
// reads the next one into another of its few buffers: the medium keeps reading while a
// block is hashed. Only the caller reads and asks to stop; the worker only hashes. After a
// finished hash it is ready for the next file, buffers and worker kept.
#include "LarkspurKit/Sha256.h"
#include "LarkspurKit/Workers.h"

#include <array>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <span>

namespace orrery {

class OverlappedHash {
public:
    static constexpr size_t blockSize = size_t{1} << 20;  // each buffer holds one read of 1 MiB

    OverlappedHash();
    // An unfinished hash is dropped: the worker stops after its block.
    ~OverlappedHash();
    OverlappedHash(const OverlappedHash&) = delete;
    OverlappedHash& operator=(const OverlappedHash&) = delete;

    // A buffer of blockSize to read the next block into; waits while every buffer is still
    // to be hashed.
    std::span<std::byte> next();
    // Hands over the first `length` bytes of the buffer `next` gave.
    void add(size_t length);
    // Waits until every block handed over is hashed and answers the digest; the next block
    // handed over starts a new hash.
    larkspur::Sha256::Digest finish();

private:
    static constexpr size_t depth = 3;  // buffers of one block each

    void work();

    std::array<std::unique_ptr<std::byte[]>, depth> blocks_;
    larkspur::Sha256 sha_;  // used by the worker until finish() has seen every block hashed
    std::mutex lock_;
    std::condition_variable changed_;
    std::array<size_t, depth> lengths_{};  // guarded by lock_
    size_t first_ = 0;                     // the buffer hashed next; guarded by lock_
    size_t queued_ = 0;                    // buffers handed over and not yet hashed; guarded by lock_
    bool closing_ = false;                 // guarded by lock_
    std::exception_ptr failure_;           // guarded by lock_
    larkspur::WorkerTask worker_;
};

}  // namespace orrery
