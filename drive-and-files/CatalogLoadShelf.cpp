#include "drive-and-files/CatalogLoadShelf.h"

#include <utility>

namespace orrery {

CatalogLoadShelf& CatalogLoadShelf::shared() {
    static CatalogLoadShelf shelf;
    return shelf;
}

std::shared_ptr<const Catalog> CatalogLoadShelf::share(std::shared_ptr<Kept> kept) {
    // Counted out under the lock as the last copy goes (never while the lock is held: the
    // share is made outside it), so that take() knows for sure no reader still reads.
    const Catalog* catalog = &kept->catalog;
    return std::shared_ptr<const Catalog>(catalog, [this, kept = std::move(kept)](const Catalog*) {
        std::scoped_lock hold(lock_);
        --kept->readers;
    });
}

std::shared_ptr<const Catalog> CatalogLoadShelf::find(const std::string& file, const std::string& version) {
    std::shared_ptr<Kept> kept;
    {
        std::scoped_lock hold(lock_);
        if (!kept_ || file != file_ || version != version_) return nullptr;
        kept = kept_;
        ++kept->readers;
    }
    return share(std::move(kept));
}

std::optional<Catalog> CatalogLoadShelf::take(const std::string& file, const std::string& version) {
    std::scoped_lock hold(lock_);
    if (!kept_ || file != file_ || version != version_) return std::nullopt;
    if (kept_->readers != 0) return kept_->catalog;
    Catalog catalog = std::move(kept_->catalog);
    kept_.reset();
    return catalog;
}

std::shared_ptr<const Catalog> CatalogLoadShelf::put(const std::string& file, const std::string& version,
                                                     Catalog catalog) {
    auto kept = std::make_shared<Kept>(Kept{.catalog = std::move(catalog), .readers = 1});
    std::shared_ptr<Kept> before;
    {
        std::scoped_lock hold(lock_);
        file_ = file;
        version_ = version;
        before = std::exchange(kept_, kept);
    }
    // The catalog kept before goes outside the lock, when no reader shares it.
    before.reset();
    return share(std::move(kept));
}

}  // namespace orrery
