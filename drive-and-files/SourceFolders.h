#pragma once
// Walking and finding within a file source's folder, for LiveFileSource.
//
// Names on disk are bytes: they may be decomposed, not valid UTF-8, or two spellings of one
// text. Paths given out are repaired NFC text; `find` takes each component of such a path
// by its exact spelling, else the first entry of its folder (in listing order) whose
// repaired NFC form equals it, so that every listed path opens again.
#include "LarkspurKit/Date.h"
#include "OrreryCore/FileSource.h"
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
// nor entered, names beginning with "." are left out outside packages, a package is one
// item. An entry or folder that cannot be read leaves `complete` false. Throws Cancelled
// when the stop is requested.
SourceListing walk(const std::string& root, std::vector<std::string> names, SystemCalls& calls,
                   platform::cloud::CloudItems& cloud, std::stop_token stop);

// What is at a relative path, found without following links.
struct Found {
    std::string path;         // on disk
    struct ::stat status {};  // of the entry itself, not followed
};

// The entry at `relative` below `root`, or the error number finding it failed with:
// EINVAL for a path that is empty, absolute, or has an empty, "." or ".." component;
// ENOENT when a component matches nothing; ENOTDIR or ELOOP when a folder on the way is
// not a real folder.
std::expected<Found, int> find(const std::string& root, const std::string& relative, SystemCalls& calls);

}  // namespace orrery::SourceFolders
