#pragma once
// What was read from the files of a Pictures folder, kept between snapshots in a SQLite
// file in the application's cache folder: per file (by its identifier) the size,
// modification time in nanoseconds and inode it had when read, with the date and place
// found, or that reading failed. An entry counts only while all three still match the file:
// a file whose reading failed is not read again until it changes. The index is a cache:
// a damaged or foreign file is replaced by an empty one, and when none can be kept every
// snapshot simply reads every file.
#include "platform/photos/FileMetadata.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;

namespace platform::photos {

class PicturesIndex {
public:
    struct Entry {
        int64_t size = 0;
        int64_t modifiedNs = 0;
        uint64_t inode = 0;
        FileMetadata metadata;
    };

    // Opens the index at `file` (its folder is made when missing) for the folder `root`;
    // entries kept for another folder are dropped.
    PicturesIndex(std::filesystem::path file, std::string root);
    ~PicturesIndex();
    PicturesIndex(const PicturesIndex&) = delete;
    PicturesIndex& operator=(const PicturesIndex&) = delete;

    // Every entry, by file identifier; none when the index cannot be read.
    std::unordered_map<std::string, Entry> load();
    // The entries of `ids` that the index holds.
    std::unordered_map<std::string, Entry> load(const std::vector<std::string>& ids);
    // Records `changed` and forgets `gone`, in one transaction.
    void update(const std::vector<std::pair<std::string, Entry>>& changed, const std::vector<std::string>& gone);

private:
    // Opens the file, made afresh first when `fresh`; false when it is no usable index.
    bool open(bool fresh);
    // Opens it, replacing a damaged file once.
    void openOrReplace();
    void close();

    std::filesystem::path file_;
    std::string root_;
    sqlite3* db_ = nullptr;
};

}  // namespace platform::photos
