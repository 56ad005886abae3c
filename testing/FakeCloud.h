#pragma once
// A cloud-item service over a real folder, for tests: chosen items of the folder are kept
// "in the cloud". While an item is not local its files are placeholders of the same size
// holding other bytes (so a read before a download shows as a wrong hash) with their
// dates kept; a download puts the real bytes back. Items that were not chosen are no cloud
// items: local and current.
#include "platform/cloud/CloudItems.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace orrery::test {

class FakeCloud final : public platform::cloud::CloudItems {
public:
    using DownloadStatus = platform::cloud::DownloadStatus;

    // How an item behaves.
    struct Behaviour {
        // Status reads after a download started until the item is current; none: never.
        std::optional<int> currentAfter = 1;
        // The status until then: `downloaded` makes the item local but never current.
        DownloadStatus meanwhile = DownloadStatus::notDownloaded;
        bool downloadFails = false;  // the download request fails
        bool evictFails = false;     // the hand-back fails
    };

    explicit FakeCloud(const std::filesystem::path& folder);

    // Keeps the item (a path relative to the folder: a file or a package) in the cloud;
    // its files become placeholders now.
    void keepInCloud(const std::string& item, Behaviour behaviour);
    void keepInCloud(const std::string& item);
    // Takes up an item that an earlier FakeCloud over the folder kept (in another process,
    // say): its files hold the placeholders, or the real bytes when it was `local`, and
    // then it counts as downloaded and current.
    void keepAgain(const std::string& item, Behaviour behaviour, bool local);

    // Status reads of the item (or of paths inside it), in all.
    int statusReads(const std::string& item) const;
    int downloadsStarted(const std::string& item) const;
    int evictions(const std::string& item) const;
    bool isLocalNow(const std::string& item) const;
    // How many kept items are local now, and the most that were local at once.
    int localNow() const;
    int mostLocalAtOnce() const;

    std::optional<platform::cloud::ItemState> state(const std::string& path) override;
    void startDownload(const std::string& path) override;
    void evict(const std::string& path) override;

private:
    struct Item {
        Behaviour behaviour;
        DownloadStatus status = DownloadStatus::notDownloaded;
        bool started = false;
        int readsSinceStart = 0;
        int reads = 0;
        int starts = 0;
        int evictions = 0;
        std::map<std::filesystem::path, std::string> bytes;  // the real content of each file
    };

    // The content of every regular file of the item at `relative`.
    std::map<std::filesystem::path, std::string> contentsOf(const std::string& relative) const;
    // The kept item holding the absolute `path`, if any.
    Item* itemAt(const std::string& path);
    const Item& item(const std::string& relative) const;
    void setStatus(Item& item, DownloadStatus status);

    std::filesystem::path folder_;
    mutable std::mutex lock_;
    std::map<std::string, Item> items_;  // by relative path; guarded by lock_
    int local_ = 0;                      // guarded by lock_
    int mostLocal_ = 0;                  // guarded by lock_
};

}  // namespace orrery::test
