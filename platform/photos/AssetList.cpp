/*
 * Picks assets by the fetch options and serves them by index range. A list reads either its whole
 * vector or, through a table of positions, part of a vector shared with others; counting and
 * reading both go through that table when there is one.
 */
#include "platform/photos/AssetList.h"

#include <algorithm>
#include <stdexcept>

namespace platform::photos {

bool fetchIncludes(const FetchOptions& options, const Asset& asset) {
    if (asset.isHidden && !options.includeHiddenAssets) return false;
    // An asset without a burst identifier passes whatever representsBurst says.
    if (asset.burstIdentifier && !asset.representsBurst && !options.includeAllBurstAssets) return false;
    return true;
}

AssetList::AssetList(std::vector<Asset> assets, std::function<void(int64_t, int64_t)> onRead)
    : assets_(std::make_shared<const std::vector<Asset>>(std::move(assets))), onRead_(std::move(onRead)) {}

// Each position must be below the size of `all`, as objects() indexes with it directly. onRead_
// stays empty, so reads of such a list are not reported.
AssetList::AssetList(std::shared_ptr<const std::vector<Asset>> all, std::optional<std::vector<size_t>> positions)
    : assets_(std::move(all)), positions_(std::move(positions)) {}

std::vector<Asset> AssetList::filtered(const std::vector<Asset>& all, const FetchOptions& options) {
    std::vector<Asset> out;
    std::copy_if(all.begin(), all.end(), std::back_inserter(out),
                 [&](const Asset& asset) { return fetchIncludes(options, asset); });
    return out;
}

std::shared_ptr<const AssetList> AssetList::filtered(std::shared_ptr<const std::vector<Asset>> all,
                                                     const FetchOptions& options) {
    std::vector<size_t> positions;
    for (size_t i = 0; i < all->size(); ++i)
        if (fetchIncludes(options, (*all)[i])) positions.push_back(i);
    // With nothing left out the table is dropped, and reads copy one straight range.
    if (positions.size() == all->size()) return std::make_shared<AssetList>(std::move(all), std::nullopt);
    return std::make_shared<AssetList>(std::move(all), std::move(positions));
}

int64_t AssetList::count() const {
    return static_cast<int64_t>(positions_ ? positions_->size() : assets_->size());
}

std::vector<Asset> AssetList::objects(int64_t begin, int64_t end) const {
    // The end is exclusive: of 5 assets, (5, 5) gives none and (3, 6) throws, before onRead_ hears
    // of it.
    if (begin < 0 || end < begin || end > count()) throw std::out_of_range("fetch result index range out of bounds");
    if (onRead_) onRead_(begin, end);
    if (!positions_) return {assets_->begin() + begin, assets_->begin() + end};
    std::vector<Asset> out;
    out.reserve(static_cast<size_t>(end - begin));
    // With positions {0, 2, 5}, the range (1, 3) copies assets 2 and 5.
    for (auto i = static_cast<size_t>(begin); i < static_cast<size_t>(end); ++i)
        out.push_back((*assets_)[(*positions_)[i]]);
    return out;
}

}  // namespace platform::photos
