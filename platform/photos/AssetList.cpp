#include "platform/photos/AssetList.h"

#include <algorithm>
#include <stdexcept>

namespace platform::photos {

bool fetchIncludes(const FetchOptions& options, const Asset& asset) {
    if (asset.isHidden && !options.includeHiddenAssets) return false;
    if (asset.burstIdentifier && !asset.representsBurst && !options.includeAllBurstAssets) return false;
    return true;
}

AssetList::AssetList(std::vector<Asset> assets, std::function<void(int64_t, int64_t)> onRead)
    : assets_(std::move(assets)), onRead_(std::move(onRead)) {}

std::vector<Asset> AssetList::filtered(const std::vector<Asset>& all, const FetchOptions& options) {
    std::vector<Asset> out;
    std::copy_if(all.begin(), all.end(), std::back_inserter(out),
                 [&](const Asset& asset) { return fetchIncludes(options, asset); });
    return out;
}

int64_t AssetList::count() const { return static_cast<int64_t>(assets_.size()); }

std::vector<Asset> AssetList::objects(int64_t begin, int64_t end) const {
    if (begin < 0 || end < begin || end > count()) throw std::out_of_range("fetch result index range out of bounds");
    if (onRead_) onRead_(begin, end);
    return {assets_.begin() + begin, assets_.begin() + end};
}

}  // namespace platform::photos
