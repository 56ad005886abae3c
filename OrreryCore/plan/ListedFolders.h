#pragma once
// Whether paths are on the drive, for a caller that asks about many files of the same
// folders in turn (a files run with nothing changed asks about every file it backs up).
//
// Each folder is listed once through the drive's `names`, so that a file costs no call of
// its own; a name the listing holds is there. A name it lacks is asked of the drive
// itself, so that the answer is never "missing" where `exists` would find the file (a
// volume that folds case, a name the listing repaired, a folder that cannot be listed).
// The last few folders listed are kept: paths taken in ascending order leave a folder
// only for its subfolders and come back to it after them.
#include "OrreryCore/model/Drive.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace orrery {

class ListedFolders {
public:
    explicit ListedFolders(DriveReader& drive) : drive_(drive) {}

    // Whether anything is at the path, as DriveReader::exists answers; fails as the drive's
    // listing fails when the drive left.
    bool exists(const std::string& path);

private:
    // The names of the folder, listed now or kept from before; none when it cannot be listed.
    const std::set<std::string>* namesOf(const std::string& folder);

    DriveReader& drive_;
    // The folders listed, the one asked last first; at most `kept` of them.
    std::vector<std::pair<std::string, std::set<std::string>>> listed_;
};

}  // namespace orrery
