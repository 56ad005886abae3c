#pragma once
// The photos and videos in a folder and its subfolders, found by a walk from a descriptor
// of the folder. Names that begin with "." are passed over (hidden files and folders,
// thumbnail caches, AppleDouble files, trash folders); links are never followed, to files
// or to folders, so that the walk never loops and never leaves the folder; of the regular
// files, those whose extension (without regard to case) is in a fixed table of image and
// video formats are taken, and XMP sidecars (".xmp", without regard to case: the tags and
// edits digiKam, darktable and others keep beside a photo) are found apart from them; every
// other file is passed over. Each folder's entries are taken in code-point order of their
// NFC names.
//
// A file's identifier is made from its path's bytes as stored, with its size and
// modification time: two names that read alike (one composed, one decomposed) are two
// files, and a file rewritten in place is a new photo, backed up beside the copy of what it
// was, which stays.
#include "platform/photos/PhotoLibrary.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct stat;

namespace platform::photos::PicturesWalk {

// One photo or video file.
struct File {
    std::string id;    // fileId of its path, size and modification time
    std::string path;  // the same path as spelled on the disk
    std::string name;  // its own name, NFC
    MediaType mediaType = MediaType::image;
    int64_t size = 0;
    int64_t modifiedNs = 0;  // modification time, nanoseconds since the Unix epoch
    uint64_t inode = 0;
    int32_t folder = -1;  // where it lies in `folders`; -1 for the folder walked itself
};

// An XMP sidecar: a file of a photo's tags and edits beside it ("IMG_1.JPG.xmp" or
// "IMG_1.xmp"), no asset of its own.
struct Sidecar {
    std::string path;  // as spelled on the disk
    std::string name;  // its own name, NFC
    int64_t size = 0;
    int64_t modifiedNs = 0;  // modification time, nanoseconds since the Unix epoch
    int32_t folder = -1;     // where it lies in `folders`; -1 for the folder walked itself
};

// A subfolder of the folder walked.
struct Folder {
    std::string path;   // pathId of its path relative to the folder walked
    std::string title;  // its own name, NFC
    int32_t parent = -1;  // where its parent lies in `folders`; -1 for the folder walked
};

struct Found {
    std::vector<File> files;        // in walk order
    std::vector<Folder> folders;    // each after its parent
    std::vector<Sidecar> sidecars;  // in walk order
};

// Folders deeper than this below the folder walked are not read.
inline constexpr int maxDepth = 128;

// The media type of a file by its name's extension; none for a file of no format taken.
std::optional<MediaType> mediaTypeOf(std::string_view name);
// Whether a file of this name is an XMP sidecar: ".xmp" after a name, without regard to case.
bool isSidecar(std::string_view name);

// The identity of a path relative to the folder walked, as its bytes are stored: the path
// itself when it is UTF-8 in composed form (NFC), as nearly every path is; else a dot, the
// bytes in hexadecimal, a space and the path composed (bytes that are not UTF-8 read as
// U+FFFD). Texts read back from the catalog come back composed: these never change there.
std::string pathId(std::string_view raw);

// A file's identifier: pathId of its path, "#", its size in bytes, "-" and its modification
// time in nanoseconds since the Unix epoch. A changed file has another: the catalog entry of
// its earlier bytes is left to the copy already made.
std::string fileId(std::string_view raw, int64_t size, int64_t modifiedNs);

// Told every answer of the system the walk goes by, in the order the walk gets them: a
// walk given the same answers again takes the same files and folders (PicturesRecheck).
class Witness {
public:
    virtual ~Witness() = default;
    // A name the folder being read lists (every one, "." and ".." too), with its type.
    virtual void listed(std::string_view raw, unsigned char type) = 0;
    // The status of the name listed last, when the walk asked for it; none when it failed.
    virtual void status(const struct stat* status) = 0;
    // The folder's list has ended.
    virtual void listEnded() = 0;
    // A subfolder of the folder being read, opened to be walked or not; when it opened, its
    // walk's answers follow, up to its `left`.
    virtual void entered(std::string_view raw, bool opened) = 0;
    // The folder being read is walked.
    virtual void left() = 0;
};

// Walks the folder open as `folder`, telling `witness` what it goes by.
Found walk(int folder, Witness* witness = nullptr);

}  // namespace platform::photos::PicturesWalk
