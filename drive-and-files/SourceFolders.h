#pragma once
// Walking and finding within a file source's folder, for LiveFileSource.
//
// Names on disk are bytes: they may be decomposed, not valid UTF-8, or two spellings of one
// text. Paths given out carry each name's bytes (SourceNames), so that two such names are
// two files; `find` takes each component by those bytes, else (a path an older listing gave
// as repaired NFC text) the first entry of its folder whose repaired NFC form equals it.
#include "LarkspurKit/Date.h"
#include "OrreryCore/model/FileSource.h"
#include "drive-and-files/SystemCalls.h"
#include "platform/cloud/CloudItems.h"

#include <expected>
#include <stop_token>
#include <string>
#include <vector>

namespace orrery::SourceFolders {

// A file's modification date, the one way it is taken everywhere: a date listed and a date
// read after a copy are equal exactly when the file's time stamps are.
inline Date dateOf(const struct ::stat& status) {
    return Date::fromUnix(static_cast<double>(status.st_mtim.tv_sec) + static_cast<double>(status.st_mtim.tv_nsec) / 1e9);
}

// Every regular file below `root`, whose own entries are `names`: links are never listed
// nor entered (the walk goes from folder descriptors, never by path), names beginning with
// "." are left out outside packages, a package is one item. An entry or folder that cannot be read leaves `complete` false. Throws Cancelled
// when the stop is requested.
SourceListing walk(const std::string& root, std::vector<std::string> names, SystemCalls& calls,
                   platform::cloud::CloudItems& cloud, std::stop_token stop);

// What is at a relative path, found without following links.
struct Found {
    std::string path;         // on disk
    struct ::stat status {};  // of the entry itself, not followed
};

// The entry at the spelled path `spelled` below `root`, or the error number finding it
// failed with: EINVAL for a path that is not `isRelative`; ENOENT when a component matches
// nothing; ENOTDIR or ELOOP when a folder on the way is not a real folder.
std::expected<Found, int> find(const std::string& root, const std::string& spelled, SystemCalls& calls);

// Whether the bytes are a path that stays below a folder: not empty, no leading "/", and
// no empty, "." or ".." component nor a NUL.
bool isRelative(std::string_view bytes);

}  // namespace orrery::SourceFolders
