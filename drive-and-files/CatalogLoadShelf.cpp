#include "drive-and-files/CatalogLoadShelf.h"

namespace orrery {

CatalogLoadShelf& CatalogLoadShelf::shared() {
    static CatalogLoadShelf shelf;
    return shelf;
}

std::shared_ptr<const CatalogLoadShelf::Loaded> CatalogLoadShelf::find(const std::string& file,
                                                                        const std::string& version) {
    std::scoped_lock hold(lock_);
    return file == file_ && version == version_ ? loaded_ : nullptr;
}

void CatalogLoadShelf::put(const std::string& file, const std::string& version, std::shared_ptr<const Loaded> loaded) {
    std::scoped_lock hold(lock_);
    file_ = file;
    version_ = version;
    loaded_ = std::move(loaded);
}

}  // namespace orrery
