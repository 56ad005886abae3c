#pragma once
// The floor of a first backup: a copier that keeps the backup run's durability order and
// does nothing else, the yardstick the user's road measures our first backup against.
//
// Every photo goes through a part file in "Backup info/In progress", in batches of 64: each
// part written and its write-back started (sync_file_range), then one syncfs for the batch,
// every part read back from the medium (its cached pages dropped) against the hash taken as
// it was written, each part renamed to its final name without ever replacing a file (the
// rename fails when the name is taken), and a second syncfs, which carries the names and the
// folders made for them to the medium. At the end every folder it made is flushed, and a
// sha256sum-compatible checksum list of the copies is written whole through a part, flushed,
// read back from the medium and named the same way, with a last syncfs.
//
// It keeps no catalog, no manifest, no progress and no second thread: what our run does
// beyond it is what our code costs.
#include <cstdint>
#include <filesystem>

namespace orrery::bench {

struct FloorCopied {
    int64_t files = 0;
    int64_t bytes = 0;  // the photos' bytes
    int64_t syncs = 0;  // the syncfs calls made
};

// Copies every regular file below `from` (links and other kinds passed over) into `to`,
// made when missing, with the same relative paths. Throws std::system_error on any failure,
// std::runtime_error when a copy reads back otherwise than it was written.
FloorCopied floorCopy(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace orrery::bench
