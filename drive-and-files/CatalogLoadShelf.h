#pragma once
// The catalog last loaded in this process, with the settled state it was read in
// (CatalogStoring::SettledState, which every change made here or by another process moves
// on). A load that finds the catalog in that same state takes it from here rather than
// reading and decoding every row again: a run that changed nothing leaves the state as it
// was, so the next run, and the preview between, read nothing. Readers share the one kept;
// a run, which changes its catalog, is handed the one kept itself when no reader shares it
// and hands it back once it proved it unchanged, so that no load copies a whole catalog.
// One catalog is kept, the last loaded, so that the memory held stays one catalog's.
// Any thread.
#include "OrreryCore/catalog/Catalog.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace orrery {

class CatalogLoadShelf {
public:
    static CatalogLoadShelf& shared();
    // What was loaded from `file` in the state `version`, shared; none when the shelf holds
    // another.
    std::shared_ptr<const Catalog> find(const std::string& file, const std::string& version);
    // The same for a caller that changes it: the one kept itself when no reader shares it
    // (the shelf then holds none), else a copy; none when the shelf holds another.
    std::optional<Catalog> take(const std::string& file, const std::string& version);
    // Keeps `catalog` as loaded from `file` in the state `version`; a share of it.
    std::shared_ptr<const Catalog> put(const std::string& file, const std::string& version, Catalog catalog);

private:
    struct Kept {
        Catalog catalog;
        int64_t readers = 0;  // shares that find() and put() handed out still held; guarded by lock_
    };
    // A share of `kept`, counted among its readers until the last copy of it goes.
    std::shared_ptr<const Catalog> share(std::shared_ptr<Kept> kept);

    std::mutex lock_;
    std::string file_;             // guarded by lock_
    std::string version_;          // guarded by lock_
    std::shared_ptr<Kept> kept_;   // guarded by lock_
};

}  // namespace orrery
