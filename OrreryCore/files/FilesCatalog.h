#pragma once
// The files backup's record of every file it copied into one backup, for all its sources.
#include "LarkspurKit/Date.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace orrery {

struct FilesCatalog {
    // One copied file.
    struct Entry {
        std::string source;      // the source's name
        std::string sourcePath;  // the file's path in the source
        int64_t size = 0;        // bytes written to the drive
        larkspur::Date modified;  // the file's modification date when it was copied
        std::string sha256;      // of the bytes written
        // Missing from a complete listing of its source; its copy stays on the drive.
        bool gone = false;

        friend bool operator==(const Entry&, const Entry&) = default;
    };

    // By the file's path on the drive relative to the backup folder: the source's name,
    // "/", then the file's path there. Keys are NFC, as the drive paths and the file's
    // decoding make them, so that byte equality is canonical equivalence.
    std::map<std::string, Entry> entries;

    // The state file's compact JSON: {"entries":{<key>:{"source":…,"sourcePath":…,"size":…,
    // "modified":<seconds>,"sha256":…,"gone":…},…}}.
    std::string encoded() const;
    // The same handed to `write` piece by piece, in order, so that a large catalog's file
    // is written without its whole text in memory.
    void encode(const std::function<void(std::string_view)>& write) const;
    // The catalog the bytes hold; the empty catalog when they are no such object (not JSON,
    // a member missing or of the wrong type anywhere). Unknown members are passed over.
    static FilesCatalog decoded(std::string_view bytes);
    // The same, but none when the bytes are no such object, so that a damaged file can be
    // told from an empty catalog.
    static std::optional<FilesCatalog> decodedIfSound(std::string_view bytes);

    friend bool operator==(const FilesCatalog&, const FilesCatalog&) = default;
};

}  // namespace orrery
