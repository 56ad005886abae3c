#include "drive-and-files/HashMemo.h"

#include <algorithm>

namespace orrery {

namespace {

// Times without a fraction of a second come from a volume that keeps whole seconds, even
// where its type could keep more (ext4 formatted with small inodes), or once in a few
// hundred stamps by chance: either way they cannot tell a change within the second.
bool fractional(const struct ::stat& status) { return status.st_mtim.tv_nsec != 0 || status.st_ctim.tv_nsec != 0; }

}  // namespace

void HashMemo::remember(const std::string& file, const struct ::stat& status, const std::string& sha256) {
    std::scoped_lock guard(lock_);
    std::erase_if(hashed_, [&](const Hashed& known) { return known.file == file; });
    if (hashed_.size() >= kept) hashed_.erase(hashed_.begin());
    hashed_.push_back({.file = file, .status = status, .sha256 = sha256});
}

std::optional<HashMemo::Hashed> HashMemo::remembered(const std::string& file) const {
    std::scoped_lock guard(lock_);
    const auto it = std::ranges::find(hashed_, file, &Hashed::file);
    if (it == hashed_.end()) return std::nullopt;
    return *it;
}

void HashMemo::forget(const std::string& file) {
    std::scoped_lock guard(lock_);
    std::erase_if(hashed_, [&](const Hashed& known) { return known.file == file; });
}

bool HashMemo::unchanged(const struct ::stat& before, const struct ::stat& now) {
    return now.st_dev == before.st_dev && now.st_ino == before.st_ino && now.st_size == before.st_size &&
           now.st_mtim.tv_sec == before.st_mtim.tv_sec && now.st_mtim.tv_nsec == before.st_mtim.tv_nsec &&
           now.st_ctim.tv_sec == before.st_ctim.tv_sec && now.st_ctim.tv_nsec == before.st_ctim.tv_nsec;
}

bool HashMemo::statusTells(bool fineTimes, const struct ::stat& before, const struct ::stat& now) {
    return fineTimes && S_ISREG(now.st_mode) && unchanged(before, now) && fractional(now);
}

}  // namespace orrery
