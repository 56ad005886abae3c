#pragma once
// The engine's port to a folder of the user's files (the files backup's source), and the
// values it speaks in.
//
// Paths given to and returned by a source are relative to its root, use "/" between
// components and carry no leading "/". They are text as it enters the engine (valid UTF-8,
// NFC) that still tells every name on disk apart: a name that is not such text is spelled
// by its bytes (SourceNames), and a source opens a listed path again by that text. An item
// is the unit a file is downloaded and handed back with: the package that holds the file,
// else the file itself.
//
// `list`, `download` and `read` block and take a std::stop_token; a stop ends them with
// Cancelled. Other failures come through as the platform reported them.
#include "LarkspurKit/Date.h"
#include "OrreryCore/Bytes.h"

#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

namespace orrery {

using larkspur::Date;

// One regular file of a source.
struct SourceFile {
    // The date of a file whose source does not know it: before every real date, the same
    // from run to run (0001-01-01 00:00:00 UTC).
    static constexpr Date distantPast{-63113904000.0};

    std::string path;                 // relative to the source's root
    std::string item;                 // the package holding the file, else `path`
    int64_t size = 0;                 // bytes; 0 when the source did not know it
    Date modified = distantPast;      // content modification date
    bool local = false;               // the file's item was on this computer when listed

    friend bool operator==(const SourceFile&, const SourceFile&) = default;
};

// What a listing found.
struct SourceListing {
    std::vector<SourceFile> files;  // in listing order
    // Every entry of the source could be read: only a complete listing may mark files gone.
    bool complete = true;

    friend bool operator==(const SourceListing&, const SourceListing&) = default;
};

class FileSource {
public:
    // Receives one block of a file's bytes; may throw, which ends the read with exactly
    // that exception.
    using Chunk = std::function<void(ByteView)>;

    virtual ~FileSource() = default;

    // The source's name: its top folder on the drive and its key in the files catalog and
    // the download ledger.
    virtual const std::string& name() const = 0;

    // Every regular file of the source, a package's files under the package as their item.
    // Throws what listing the root folder itself failed with.
    virtual SourceListing list(std::stop_token stop) = 0;

    // Whether the item's bytes are on this computer now (asked afresh). Never fails:
    // an item whose state cannot be read counts as local.
    virtual bool isLocal(const std::string& item) = 0;

    // Whether the root folder can be listed. Never fails.
    virtual bool canRead() = 0;

    // Brings the item's current bytes to this computer; returns once they are there.
    // Throws the download request's error, FileError::readUnknown() when the item is not
    // current after ten minutes, or Cancelled.
    virtual void download(const std::string& item, std::stop_token stop) = 0;

    // Hands a downloaded item back: its local copy goes, the item stays in the cloud.
    virtual void evict(const std::string& item) = 0;

    // Hands the file's bytes to `chunk` in order (an empty file never calls it), no more than
    // the size the file had when opened, and answers the file's modification date as found
    // after the read, or `file.modified` when none is found. Throws the first of the open
    // error, the read error or the consumer's failure, and fails a read during which the
    // file changed without a new date.
    virtual Date read(const SourceFile& file, const Chunk& chunk, std::stop_token stop) = 0;
};

}  // namespace orrery
