#pragma once
// A fetch result over assets held in memory, and the rule by which fetch options pick
// assets; shared by the backends.
#include "platform/photos/PhotoLibrary.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::photos {

// Whether a fetch with `options` returns `asset`: hidden assets only when asked, and of a
// burst only the photo that represents it unless every burst photo is asked for.
bool fetchIncludes(const FetchOptions& options, const Asset& asset);

class AssetList : public FetchResult {
public:
    // `onRead`, when given, learns every index range read.
    explicit AssetList(std::vector<Asset> assets, std::function<void(int64_t, int64_t)> onRead = {});
    // The assets of `all` at `positions` (all of them, in order, when none), read from the
    // shared list instead of copied out of it.
    AssetList(std::shared_ptr<const std::vector<Asset>> all, std::optional<std::vector<size_t>> positions);

    // The assets of `all` that a fetch with `options` returns, in their order.
    static std::vector<Asset> filtered(const std::vector<Asset>& all, const FetchOptions& options);
    // The same, sharing `all`.
    static std::shared_ptr<const AssetList> filtered(std::shared_ptr<const std::vector<Asset>> all,
                                                     const FetchOptions& options);

    int64_t count() const override;
    std::vector<Asset> objects(int64_t begin, int64_t end) const override;

private:
    std::shared_ptr<const std::vector<Asset>> assets_;
    std::optional<std::vector<size_t>> positions_;
    std::function<void(int64_t, int64_t)> onRead_;
};

}  // namespace platform::photos
