/*
 * Fills flat arrays asset by asset and reads them back by position. An asset's row holds only
 * where its resources begin; they end where the next asset's begin, so its resources must be added
 * before the next asset is started. Texts are places in one string and failures are indexes, so
 * tables filled apart are joined by shifting these numbers by what the joined table already holds.
 */
#include "platform/photos/ResourceTable.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace platform::photos {

void ResourceTable::reserve(size_t assets, size_t resources, size_t textBytes) {
    assets_.reserve(assets);
    entries_.reserve(resources);
    texts_.reserve(textBytes);
}

// The total stays within 32 bits here and in `append`, so the subtraction cannot wrap. With 10
// bytes kept, "ab" gets offset 10 and size 2. The place outlasts later growth; a view got from
// `text` may not, as the string can move.
ResourceTable::Text ResourceTable::keep(std::string_view text) {
    if (text.size() > std::numeric_limits<uint32_t>::max() - texts_.size())
        throw std::length_error("the library's texts exceed 4 GiB");
    const Text kept{static_cast<uint32_t>(texts_.size()), static_cast<uint32_t>(text.size())};
    texts_.append(text);
    return kept;
}

// An asset given no resources shares its start with the next one, which `of` reads as an empty
// span.
void ResourceTable::startAsset(std::optional<Text> cloudIdentifier) {
    if (entries_.size() > std::numeric_limits<uint32_t>::max()) throw std::length_error("too many resources");
    assets_.push_back({.first = static_cast<uint32_t>(entries_.size()),
                       .cloudIdentifier = cloudIdentifier.value_or(Text{}),
                       .hasCloudIdentifier = cloudIdentifier.has_value()});
}

// Indexes are signed because a negative one in an entry means no failure.
int32_t ResourceTable::keepFailure(Error failure) {
    if (failures_.size() >= static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw std::length_error("too many failing resources");
    failures_.push_back(std::move(failure));
    return static_cast<int32_t>(failures_.size() - 1);
}

// The order of the parts sets the positions of the assets. A single part is moved whole, without
// copying; no parts give an empty table.
ResourceTable ResourceTable::joined(std::vector<ResourceTable>&& parts) {
    if (parts.size() == 1) return std::move(parts.front());
    ResourceTable out;
    size_t assets = 0, entries = 0, texts = 0, failures = 0;
    for (const ResourceTable& part : parts) {
        assets += part.assets_.size();
        entries += part.entries_.size();
        texts += part.texts_.size();
        failures += part.failures_.size();
    }
    // The sum may pass what 32-bit offsets can reach. `append` then throws, so no more than that
    // limit is reserved.
    out.reserve(assets, entries, std::min<size_t>(texts, std::numeric_limits<uint32_t>::max()));
    out.failures_.reserve(failures);
    for (ResourceTable& part : parts) {
        out.append(part);
        part = ResourceTable();  // let go of each part once it is copied
    }
    return out;
}

// The three limits are checked before anything is added, so a table that would not fit leaves this
// one as it was.
void ResourceTable::append(const ResourceTable& other) {
    if (other.texts_.size() > std::numeric_limits<uint32_t>::max() - texts_.size())
        throw std::length_error("the library's texts exceed 4 GiB");
    if (other.entries_.size() > std::numeric_limits<uint32_t>::max() - entries_.size())
        throw std::length_error("too many resources");
    if (other.failures_.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()) - failures_.size())
        throw std::length_error("too many failing resources");
    const auto textShift = static_cast<uint32_t>(texts_.size());
    const auto entryShift = static_cast<uint32_t>(entries_.size());
    const auto failureShift = static_cast<int32_t>(failures_.size());
    // With 100 bytes already here, a text at offset 5 moves to 105; an unset text keeps size 0 and
    // still reads as empty.
    const auto shifted = [textShift](Text text) { return Text{text.offset + textShift, text.size}; };
    texts_.append(other.texts_);
    for (const AssetRow& row : other.assets_)
        assets_.push_back({.first = row.first + entryShift,
                           .cloudIdentifier = shifted(row.cloudIdentifier),
                           .hasCloudIdentifier = row.hasCloudIdentifier});
    for (Entry entry : other.entries_) {
        entry.filename = shifted(entry.filename);
        entry.file = shifted(entry.file);
        // The -1 for no failure must stay negative: shifted by 4 it would become 3, another
        // resource's error.
        if (entry.failure >= 0) entry.failure += failureShift;
        entries_.push_back(entry);
    }
    failures_.insert(failures_.end(), other.failures_.begin(), other.failures_.end());
}

// With starts 0, 2, 2 and five entries, asset 0 has entries 0 and 1, asset 1 none, asset 2 the
// last three. A position past the end throws; the span holds only until entries are added.
std::span<const ResourceTable::Entry> ResourceTable::of(size_t position) const {
    const size_t first = assets_.at(position).first;
    const size_t end = position + 1 < assets_.size() ? assets_[position + 1].first : entries_.size();
    return std::span(entries_).subspan(first, end - first);
}

bool ResourceTable::anyCloud() const {
    return std::ranges::any_of(assets_, [](const AssetRow& row) { return row.hasCloudIdentifier; }) ||
           std::ranges::any_of(entries_, [](const Entry& entry) { return entry.cloud; });
}

// The flag, not the text's size, tells an asset without an identifier from one whose identifier is
// empty.
std::optional<std::string_view> ResourceTable::cloudIdentifier(size_t position) const {
    const AssetRow& row = assets_.at(position);
    if (!row.hasCloudIdentifier) return std::nullopt;
    return text(row.cloudIdentifier);
}

std::optional<std::string_view> ResourceTable::filename(const Entry& entry) const {
    if (!entry.hasFilename) return std::nullopt;
    return text(entry.filename);
}

// The entry's file, failure and cloud mark are not carried over; callers read those from the
// entry.
Resource ResourceTable::resource(const Entry& entry, const std::string& assetIdentifier) const {
    Resource out{.assetLocalIdentifier = assetIdentifier, .type = entry.type};
    if (entry.hasFilename) out.filename = std::string(text(entry.filename));
    if (entry.hasDataSize) out.dataSize = entry.dataSize;
    return out;
}

}  // namespace platform::photos
