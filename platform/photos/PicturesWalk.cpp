#include "platform/photos/PicturesWalk.h"

#include "LarkspurKit/FolderWalk.h"
#include "LarkspurKit/Unicode.h"
#include "platform/photos/FolderFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>

namespace platform::photos::PicturesWalk {

namespace {

constexpr std::array<std::string_view, 20> imageExtensions = {
    "jpg", "jpeg", "heic", "heif", "avif", "png", "gif", "tif", "tiff", "webp",
    "dng", "cr2",  "cr3",  "nef",  "arw",  "orf", "rw2", "raf", "pef",  "srw"};
constexpr std::array<std::string_view, 8> videoExtensions = {"mov", "mp4", "m4v", "3gp", "avi", "mkv", "mts", "m2ts"};

std::string nfc(std::string_view text) {
    return larkspur::Unicode::isAscii(text) ? std::string(text) : larkspur::Unicode::nfc(text);
}

struct Entry {
    std::string raw;
    std::string name;  // NFC
    bool folder = false;
    std::optional<MediaType> type;
    bool sidecar = false;
    struct stat status {};
};

// The entries of the folder open as `fd` that the walk takes, in order. Two spellings of one
// name (composed and decomposed, or bytes that are not UTF-8 read alike) are two entries:
// they are two files, each with its own bytes.
std::vector<Entry> entriesOf(int fd, Witness* witness) {
    std::vector<Entry> out;
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    DIR* dir = own < 0 ? nullptr : ::fdopendir(own);
    if (dir == nullptr) {
        if (own >= 0) ::close(own);
        if (witness) witness->listEnded();
        return out;
    }
    while (const dirent* item = ::readdir(dir)) {
        const std::string_view raw = item->d_name;
        if (witness) witness->listed(raw, item->d_type);
        if (raw.empty() || raw.front() == '.') continue;
        if (item->d_type == DT_LNK) continue;
        Entry entry{.raw = std::string(raw)};
        if (item->d_type != DT_DIR) {
            entry.type = mediaTypeOf(raw);
            entry.sidecar = !entry.type && isSidecar(raw);
            if (!entry.type && !entry.sidecar && item->d_type != DT_UNKNOWN) continue;
        }
        // The kind the entry has now; a link is never followed.
        const bool found = ::fstatat(fd, entry.raw.c_str(), &entry.status, AT_SYMLINK_NOFOLLOW) == 0;
        if (witness) witness->status(found ? &entry.status : nullptr);
        if (!found) continue;
        entry.folder = S_ISDIR(entry.status.st_mode);
        if (!entry.folder && !(S_ISREG(entry.status.st_mode) && (entry.type || entry.sidecar))) continue;
        entry.name = nfc(raw);
        out.push_back(std::move(entry));
    }
    ::closedir(dir);
    if (witness) witness->listEnded();
    std::ranges::sort(out, [](const Entry& a, const Entry& b) {
        return a.name != b.name ? a.name < b.name : a.raw < b.raw;
    });
    return out;
}

class Walker {
public:
    Found found;
    Witness* witness = nullptr;

    void walk(int fd, const std::string& path, int32_t folder, int depth) {
        for (Entry& entry : entriesOf(fd, witness)) {
            const std::string childPath = path.empty() ? entry.raw : path + "/" + entry.raw;
            if (!entry.folder) {
                const int64_t size = static_cast<int64_t>(entry.status.st_size);
                const int64_t modifiedNs =
                    static_cast<int64_t>(entry.status.st_mtim.tv_sec) * 1'000'000'000 + entry.status.st_mtim.tv_nsec;
                if (entry.sidecar) {
                    found.sidecars.push_back({.path = childPath,
                                              .name = std::move(entry.name),
                                              .size = size,
                                              .modifiedNs = modifiedNs,
                                              .folder = folder});
                    continue;
                }
                found.files.push_back({.id = fileId(childPath, size, modifiedNs),
                                       .path = childPath,
                                       .name = std::move(entry.name),
                                       .mediaType = *entry.type,
                                       .size = size,
                                       .modifiedNs = modifiedNs,
                                       .inode = static_cast<uint64_t>(entry.status.st_ino),
                                       .folder = folder});
                continue;
            }
            if (depth >= maxDepth) continue;
            FolderFile::Descriptor child(larkspur::FolderWalk::step(larkspur::liveFileCalls(), fd, entry.raw, false));
            if (witness) witness->entered(entry.raw, static_cast<bool>(child));
            if (!child) continue;  // gone, unreadable, or swapped for a link meanwhile
            const auto at = static_cast<int32_t>(found.folders.size());
            found.folders.push_back({.path = pathId(childPath), .title = std::move(entry.name), .parent = folder});
            walk(child.get(), childPath, at, depth + 1);
        }
        if (witness) witness->left();
    }
};

}  // namespace

std::optional<MediaType> mediaTypeOf(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || name.size() - dot - 1 > 4) return std::nullopt;
    std::string extension(name.substr(dot + 1));
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (std::ranges::find(imageExtensions, extension) != imageExtensions.end()) return MediaType::image;
    if (std::ranges::find(videoExtensions, extension) != videoExtensions.end()) return MediaType::video;
    return std::nullopt;
}

bool isSidecar(std::string_view name) {
    constexpr std::string_view xmp = ".xmp";
    if (name.size() <= xmp.size()) return false;
    const std::string_view tail = name.substr(name.size() - xmp.size());
    for (size_t i = 0; i < xmp.size(); ++i) {
        const char c = tail[i] >= 'A' && tail[i] <= 'Z' ? static_cast<char>(tail[i] - 'A' + 'a') : tail[i];
        if (c != xmp[i]) return false;
    }
    return true;
}

std::string pathId(std::string_view raw) {
    std::string composed = nfc(raw);
    if (composed == raw) return composed;
    // Only the bytes tell such a path from its twins. The walk takes no name that begins
    // with a dot, so an identifier that does is no plain path's; the composed text after the
    // bytes keeps it readable.
    static constexpr char digits[] = "0123456789abcdef";
    std::string out = ".";
    out.reserve(1 + raw.size() * 2 + 1 + composed.size());
    for (const char c : raw) {
        const auto byte = static_cast<unsigned char>(c);
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out + " " + composed;
}

std::string fileId(std::string_view raw, int64_t size, int64_t modifiedNs) {
    return pathId(raw) + "#" + std::to_string(size) + "-" + std::to_string(modifiedNs);
}

Found walk(int folder, Witness* witness) {
    Walker walker;
    walker.witness = witness;
    walker.walk(folder, "", -1, 0);
    return std::move(walker.found);
}

}  // namespace platform::photos::PicturesWalk
