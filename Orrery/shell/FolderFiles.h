#pragma once
// The file operations of the former name's folder copy, on the real file system. The copy
// goes file by file and is flushed to the medium before it reports success, so that a
// copy renamed into place is whole even after a power cut.
#include "OrreryCore/destination/Renamed.h"

namespace orrery {

class FolderFiles : public Renamed::Files {
public:
    bool exists(const Path& path) override;
    // Folders are made, files copied with their permissions, and links copied as links.
    bool copyFolder(const Path& from, const Path& to) override;
    bool rename(const Path& from, const Path& to) override;
    void remove(const Path& path) override;

protected:
    // Copies one file to the new file `to`; false when it fails.
    virtual bool copyFile(const Path& from, const Path& to);
};

}  // namespace orrery
