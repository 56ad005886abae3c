#pragma once
// The last few hashes the drive writer took, each with the file's status just before it was
// read: a hash stands for its file for as long as the file keeps exactly that status. A
// record writer hashes a name and replaces it soon after, so a handful is enough.
#include <sys/stat.h>

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace orrery {

class HashMemo {
public:
    struct Hashed {
        std::string file;  // the full path it was hashed at
        struct ::stat status;
        std::string sha256;
    };

    static constexpr size_t kept = 8;  // the newest; the oldest is forgotten first

    // Remembers the hash of `file`, in place of any remembered before.
    void remember(const std::string& file, const struct ::stat& status, const std::string& sha256);
    std::optional<Hashed> remembered(const std::string& file) const;
    void forget(const std::string& file);

    // The same file with the same content as far as its status tells: any write, truncation,
    // change of dates or of rights, or a new file under the name, moves one of these.
    static bool unchanged(const struct ::stat& before, const struct ::stat& now);
    // Whether a regular file whose status was `before` when hashed, and is `now`, is known
    // unchanged by its status alone: only on a volume that stamps changes in nanoseconds
    // (`fineTimes`), and only with times that have a fraction of a second.
    static bool statusTells(bool fineTimes, const struct ::stat& before, const struct ::stat& now);

private:
    mutable std::mutex lock_;
    std::vector<Hashed> hashed_;  // the newest last; guarded by lock_
};

}  // namespace orrery
