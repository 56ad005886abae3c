#pragma once
// The entries and albums of the catalog last loaded in this process, with the settled state
// they were read in (CatalogStoring::SettledState, which every change made here or by
// another process moves on). A load that finds the catalog in that same state takes a copy
// of them rather than reading and decoding every row again: a run that changed nothing
// leaves the state as it was, so the next run, and the preview between, read nothing.
// One catalog is kept, the last loaded, so that the memory held stays one catalog's.
// Any thread.
#include "OrreryCore/catalog/Catalog.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace orrery {

class CatalogLoadShelf {
public:
    struct Loaded {
        std::map<std::string, CatalogEntry> entries;
        std::map<std::string, CatalogAlbum> albums;
    };

    static CatalogLoadShelf& shared();
    // What was loaded from `file` in the state `version`; none when the shelf holds another.
    std::shared_ptr<const Loaded> find(const std::string& file, const std::string& version);
    void put(const std::string& file, const std::string& version, std::shared_ptr<const Loaded> loaded);

private:
    std::mutex lock_;
    std::string file_;                      // guarded by lock_
    std::string version_;                   // guarded by lock_
    std::shared_ptr<const Loaded> loaded_;  // guarded by lock_
};

}  // namespace orrery
