#pragma once
// The cloud-item service as a platform service: for a path on this computer, whether it is
// an item a cloud keeps (and may hold only in the cloud), how far its download has come,
// and the requests to download it and to hand its local copy back. Every answer is read
// afresh; nothing is cached between calls.
//
// Linux has no such service. NoCloud is the live backend: nothing is a cloud item, so
// every item is local and current. Tests use a fake that keeps chosen items in the cloud.
#include <memory>
#include <optional>
#include <string>

namespace platform::cloud {

enum class DownloadStatus {
    notDownloaded,  // only in the cloud
    downloaded,     // on this computer, but a newer version is in the cloud
    current,        // on this computer, the latest version
};

struct ItemState {
    bool isCloudItem = false;
    std::optional<DownloadStatus> status;  // none when the service gave none
};

class CloudItems {
public:
    virtual ~CloudItems() = default;

    // The item's state now; none when it cannot be read.
    virtual std::optional<ItemState> state(const std::string& path) = 0;

    // Asks for the item's download to start and returns; throws the request's error.
    virtual void startDownload(const std::string& path) = 0;

    // Removes the item's local copy (it stays in the cloud); throws the service's error.
    virtual void evict(const std::string& path) = 0;
};

// The live backend on a computer without a cloud-item service.
class NoCloud final : public CloudItems {
public:
    std::optional<ItemState> state(const std::string& path) override;
    // Nothing to download: every item is already current.
    void startDownload(const std::string& path) override;
    // Fails: only a cloud item can be handed back.
    void evict(const std::string& path) override;
};

// The process's NoCloud.
std::shared_ptr<CloudItems> noCloud();

}  // namespace platform::cloud
