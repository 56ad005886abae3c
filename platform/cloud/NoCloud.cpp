/*
 * Answers alike for every path without looking at the disk: the state is a fixed value, a download
 * request does nothing, and an eviction throws.
 */
#include "platform/cloud/CloudItems.h"

#include <system_error>

namespace platform::cloud {

std::optional<ItemState> NoCloud::state(const std::string& /*path*/) {
    return ItemState{.isCloudItem = false, .status = DownloadStatus::current};
}

void NoCloud::startDownload(const std::string& /*path*/) {}

void NoCloud::evict(const std::string& path) {
    throw std::system_error(std::make_error_code(std::errc::operation_not_supported), path + ": not a cloud item");
}

std::shared_ptr<CloudItems> noCloud() {
    // Made on the first call and shared by later callers.
    static const auto live = std::make_shared<NoCloud>();
    return live;
}

}  // namespace platform::cloud
