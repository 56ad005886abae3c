#pragma once
// What the photo library in use can hold, so that the windows offer only the options that
// apply to it and the drive's README speaks only of what the backup holds.
namespace orrery {

struct LibraryTraits {
    // Plain files in folders read as the library (a Pictures folder): no edits, no Live
    // Photos, nothing hidden, and its texts name the Pictures folder.
    bool plainFolder = false;
    // Photos kept in a cloud, which a backup downloads.
    bool cloud = true;
    // Photos the library hides.
    bool hidden = true;

    friend bool operator==(const LibraryTraits&, const LibraryTraits&) = default;
};

}  // namespace orrery
