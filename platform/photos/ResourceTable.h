#pragma once
// What a library file says of every asset's resources, kept in a few flat arrays rather
// than a list per asset with its own texts: a large library opens and closes without an
// allocation for every resource.
#include "platform/photos/PhotoLibrary.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::photos {

class ResourceTable {
public:
    // A text kept in the table.
    struct Text {
        uint32_t offset = 0;
        uint32_t size = 0;
    };
    // One resource of an asset.
    struct Entry {
        int64_t type = 0;
        int64_t dataSize = 0;
        Text filename;
        Text file;  // relative to the folder, checked to stay inside it
        int32_t failure = -1;  // the error every read of it fails with, when not negative
        bool hasFilename = false;
        bool hasDataSize = false;
        bool cloud = false;
    };

    void reserve(size_t assets, size_t resources, size_t textBytes);
    // Keeps a text; its place stays valid however much is kept after it.
    Text keep(std::string_view text);
    // Starts the next asset's resources.
    void startAsset(std::optional<Text> cloudIdentifier);
    // Adds a resource to the asset started last.
    void add(const Entry& entry) { entries_.push_back(entry); }
    int32_t keepFailure(Error failure);
    // The tables' assets one after the other, with their resources, texts and failures.
    static ResourceTable joined(std::vector<ResourceTable>&& parts);

    size_t assetCount() const { return assets_.size(); }
    // The resources of the asset at `position`, in the library's order.
    std::span<const Entry> of(size_t position) const;
    std::optional<std::string_view> cloudIdentifier(size_t position) const;
    // Whether an asset has a cloud identifier or a resource is only in the cloud.
    bool anyCloud() const;
    std::string_view text(Text text) const { return std::string_view(texts_).substr(text.offset, text.size); }
    const Error* failure(const Entry& entry) const { return entry.failure < 0 ? nullptr : &failures_[entry.failure]; }
    // The resource as the library tells it of the asset with that identifier.
    Resource resource(const Entry& entry, const std::string& assetIdentifier) const;
    std::optional<std::string_view> filename(const Entry& entry) const;

private:
    void append(const ResourceTable& other);

    struct AssetRow {
        uint32_t first = 0;  // its resources begin here in entries_
        Text cloudIdentifier;
        bool hasCloudIdentifier = false;
    };
    std::vector<AssetRow> assets_;
    std::vector<Entry> entries_;
    std::vector<Error> failures_;
    std::string texts_;
};

}  // namespace platform::photos
