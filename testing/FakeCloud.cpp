/*
 * Simulates cloud storage by overwriting real files: an item's true content is held in memory
 * while its files on disk carry inverted bytes. A download request just marks the item as started;
 * later state() calls count reads and move its status on, and setStatus() swaps the file contents
 * when the item becomes local or stops being so. Public calls take lock_, whereas item(), itemAt()
 * and setStatus() expect it to be held already, since the mutex is not recursive.
 */
#include "testing/FakeCloud.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace orrery::test {

namespace fs = std::filesystem;

namespace {

// Rewrites the file's content and keeps its modification date.
void rewrite(const fs::path& file, const std::string& bytes) {
    struct ::stat before {};
    if (::lstat(file.c_str(), &before) != 0) throw std::runtime_error("cannot look at " + file.string());
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + file.string());
    }
    // The dates go back after the inner block has closed the stream, as a later flush would set a
    // new modification time.
    const struct ::timespec dates[2] = {before.st_atim, before.st_mtim};
    ::utimensat(AT_FDCWD, file.c_str(), dates, AT_SYMLINK_NOFOLLOW);
}

std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Inverting twice gives the original, so the same function makes a placeholder and undoes it: 0x41
// becomes 0xBE, then 0x41 again.
std::string placeholderOf(std::string bytes) {
    for (char& byte : bytes) byte = static_cast<char>(~byte);
    return bytes;
}

}  // namespace

// The folder is resolved here but itemAt() compares paths as text, so callers must pass paths
// below the resolved folder.
FakeCloud::FakeCloud(const fs::path& folder) : folder_(fs::weakly_canonical(folder)) {}

std::map<fs::path, std::string> FakeCloud::contentsOf(const std::string& relative) const {
    std::map<fs::path, std::string> out;
    const fs::path at = folder_ / relative;
    // symlink_status doesn't follow links, so a link to a folder isn't walked, and links inside a
    // package are left out.
    if (fs::is_directory(fs::symlink_status(at))) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(at)) {
            if (fs::is_regular_file(entry.symlink_status())) out[entry.path()] = contentOf(entry.path());
        }
    } else {
        out[at] = contentOf(at);
    }
    return out;
}

void FakeCloud::keepInCloud(const std::string& relative, Behaviour behaviour) {
    // The files must hold their real bytes now: what is read here is what a later download
    // restores.
    Item item{.behaviour = behaviour, .bytes = contentsOf(relative)};
    for (const auto& [file, bytes] : item.bytes) rewrite(file, placeholderOf(bytes));
    std::scoped_lock guard(lock_);
    items_[relative] = std::move(item);
}

void FakeCloud::keepAgain(const std::string& relative, Behaviour behaviour, bool local) {
    Item item{.behaviour = behaviour, .bytes = contentsOf(relative)};
    if (!local) {
        // A placeholder is its bytes inverted, so it tells the real bytes.
        for (auto& [file, bytes] : item.bytes) bytes = placeholderOf(std::move(bytes));
    }
    std::scoped_lock guard(lock_);
    if (local) {
        item.status = DownloadStatus::current;
        // The item enters as current without passing through setStatus(), so the local counts are
        // raised by hand.
        mostLocal_ = std::max(mostLocal_, ++local_);
    }
    items_[relative] = std::move(item);
}

void FakeCloud::keepInCloud(const std::string& relative) { keepInCloud(relative, Behaviour{}); }

const FakeCloud::Item& FakeCloud::item(const std::string& relative) const {
    const auto found = items_.find(relative);
    // Counters exist for the exact name given to keepInCloud() or keepAgain(); a path inside a
    // package ends here.
    if (found == items_.end()) throw std::logic_error(relative + " is not kept in the cloud");
    return found->second;
}

int FakeCloud::statusReads(const std::string& relative) const {
    std::scoped_lock guard(lock_);
    return item(relative).reads;
}

int FakeCloud::downloadsStarted(const std::string& relative) const {
    std::scoped_lock guard(lock_);
    return item(relative).starts;
}

int FakeCloud::evictions(const std::string& relative) const {
    std::scoped_lock guard(lock_);
    return item(relative).evictions;
}

bool FakeCloud::isLocalNow(const std::string& relative) const {
    std::scoped_lock guard(lock_);
    return item(relative).status != DownloadStatus::notDownloaded;
}

int FakeCloud::localNow() const {
    std::scoped_lock guard(lock_);
    return local_;
}

int FakeCloud::mostLocalAtOnce() const {
    std::scoped_lock guard(lock_);
    return mostLocal_;
}

FakeCloud::Item* FakeCloud::itemAt(const std::string& path) {
    const std::string relative = fs::path(path).lexically_relative(folder_).generic_string();
    for (auto& [name, item] : items_) {
        // The added slash keeps siblings apart: "a.pkg/x" belongs to "a.pkg", but "a.pkg2" does
        // not.
        if (relative == name || relative.starts_with(name + "/")) return &item;
    }
    return nullptr;
}

void FakeCloud::setStatus(Item& item, DownloadStatus status) {
    const bool wasLocal = item.status != DownloadStatus::notDownloaded;
    const bool local = status != DownloadStatus::notDownloaded;
    item.status = status;
    // A change between downloaded and current leaves the files and counts alone, as both are
    // local.
    if (wasLocal == local) return;
    for (const auto& [file, bytes] : item.bytes) rewrite(file, local ? bytes : placeholderOf(bytes));
    local_ += local ? 1 : -1;
    mostLocal_ = std::max(mostLocal_, local_);
}

std::optional<platform::cloud::ItemState> FakeCloud::state(const std::string& path) {
    std::scoped_lock guard(lock_);
    Item* item = itemAt(path);
    if (item == nullptr) return platform::cloud::ItemState{.isCloudItem = false, .status = DownloadStatus::current};
    ++item->reads;
    // Time is measured in status reads: with currentAfter 2, the first read after a start reports
    // meanwhile and the second current. With no currentAfter it stays at meanwhile.
    if (item->started && item->status != DownloadStatus::current) {
        ++item->readsSinceStart;
        const std::optional<int> after = item->behaviour.currentAfter;
        setStatus(*item, after && item->readsSinceStart >= *after ? DownloadStatus::current : item->behaviour.meanwhile);
    }
    return platform::cloud::ItemState{.isCloudItem = true, .status = item->status};
}

void FakeCloud::startDownload(const std::string& path) {
    std::scoped_lock guard(lock_);
    Item* item = itemAt(path);
    if (item == nullptr) return;  // a local item: nothing to fetch
    // Counted before the failure check, so downloadsStarted() includes requests that failed.
    ++item->starts;
    if (item->behaviour.downloadFails)
        throw std::system_error(std::make_error_code(std::errc::network_unreachable), path);
    item->started = true;
    // A repeated request before the item is current starts the count over.
    item->readsSinceStart = 0;
}

void FakeCloud::evict(const std::string& path) {
    std::scoped_lock guard(lock_);
    Item* item = itemAt(path);
    if (item == nullptr) throw std::system_error(std::make_error_code(std::errc::operation_not_supported), path);
    if (item->behaviour.evictFails) throw std::system_error(std::make_error_code(std::errc::io_error), path);
    // Reached only by evictions that succeed, unlike the count of download starts.
    ++item->evictions;
    // Without this the next state() call would go on with the old download and could make the item
    // local again.
    item->started = false;
    setStatus(*item, DownloadStatus::notDownloaded);
}

}  // namespace orrery::test
