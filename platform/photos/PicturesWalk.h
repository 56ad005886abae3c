#pragma once
// The photos and videos in a folder and its subfolders, found by a walk from a descriptor
// of the folder. Names that begin with "." are passed over (hidden files and folders,
// thumbnail caches, AppleDouble files, trash folders); links are never followed, to files
// or to folders, so that the walk never loops and never leaves the folder; of the regular
// files, those whose extension (without regard to case) is in a fixed table of image and
// video formats are taken, every other file is passed over. Each folder's entries are taken
// in code-point order of their NFC names.
#include "platform/photos/PhotoLibrary.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::photos::PicturesWalk {

// One photo or video file.
struct File {
    std::string id;    // its path relative to the folder, NFC
    std::string path;  // the same path as spelled on the disk
    std::string name;  // its own name, NFC
    MediaType mediaType = MediaType::image;
    int64_t size = 0;
    int64_t modifiedNs = 0;  // modification time, nanoseconds since the Unix epoch
    uint64_t inode = 0;
    int32_t folder = -1;  // where it lies in `folders`; -1 for the folder walked itself
};

// A subfolder of the folder walked.
struct Folder {
    std::string path;   // relative to the folder walked, NFC
    std::string title;  // its own name, NFC
    int32_t parent = -1;  // where its parent lies in `folders`; -1 for the folder walked
};

struct Found {
    std::vector<File> files;      // in walk order
    std::vector<Folder> folders;  // each after its parent
};

// Folders deeper than this below the folder walked are not read.
inline constexpr int maxDepth = 128;

// The media type of a file by its name's extension; none for a file of no format taken.
std::optional<MediaType> mediaTypeOf(std::string_view name);

// Walks the folder open as `folder`.
Found walk(int folder);

}  // namespace platform::photos::PicturesWalk
