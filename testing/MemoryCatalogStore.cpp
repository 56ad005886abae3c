/*
 * Keeps a catalog in plain members and plays the store's contract on them. Each contract operation
 * except unlock first goes through enter, which counts the call and throws an injected failure
 * before the stored data is touched. Entries put before a layout is stored are kept, but load and
 * snapshot leave them out until setLayout is called. The test's own calls, such as entries or
 * takeElsewhere, are not counted and cannot be made to fail.
 */
#include "testing/MemoryCatalogStore.h"

#include "LarkspurKit/Json.h"
#include "OrreryCore/catalog/BackupFiles.h"
#include "OrreryCore/texts/Words.h"

#include <array>

namespace orrery::test {

namespace json = larkspur::json;

std::string_view catalogOpName(CatalogOp op) {
    // Indexed by the enumerator's value, so the names must stay in the order of CatalogOp.
    constexpr std::array<std::string_view, 14> names = {"load",      "put",    "remove",   "putAlbums", "setLayout",
                                                        "putOwn",    "reset",  "snapshot", "carry",     "setCarry",
                                                        "recent",    "setRecent", "lock",  "notePlacing"};
    return names[static_cast<size_t>(op)];
}

MemoryCatalogStore::MemoryCatalogStore(const Catalog& catalog)
    : layout_(catalog.layout), entries_(catalog.entries), albums_(catalog.albums), own_(catalog.own) {}

MemoryCatalogStore& MemoryCatalogStore::failCall(CatalogOp op, int64_t nth, DriveFailure failure) {
    std::scoped_lock hold(lock_);
    // One operation can hold several injections; when more than one is due on the same call, the
    // one added first is thrown.
    injected_.emplace(op, Injected{.from = nth, .once = true, .failure = std::move(failure)});
    return *this;
}

MemoryCatalogStore& MemoryCatalogStore::failFrom(CatalogOp op, int64_t nth, DriveFailure failure) {
    std::scoped_lock hold(lock_);
    injected_.emplace(op, Injected{.from = nth, .once = false, .failure = std::move(failure)});
    return *this;
}

int64_t MemoryCatalogStore::calls(CatalogOp op) const {
    std::scoped_lock hold(lock_);
    auto it = calls_.find(op);
    return it == calls_.end() ? 0 : it->second;
}

std::map<std::string, CatalogEntry> MemoryCatalogStore::entries() const {
    std::scoped_lock hold(lock_);
    return entries_;
}

std::optional<LayoutKind> MemoryCatalogStore::storedLayout() const {
    std::scoped_lock hold(lock_);
    return layout_;
}

void MemoryCatalogStore::enter(CatalogOp op) {
    // The call is counted before it can fail, so a failure does not shift later numbers. With
    // failFrom(put, 3) the first two puts pass and the third and all later ones throw; with
    // failCall(put, 3) the fourth passes again.
    int64_t n = ++calls_[op];
    auto [first, last] = injected_.equal_range(op);
    for (auto it = first; it != last; ++it)
        if (it->second.once ? n == it->second.from : n >= it->second.from) throw DriveError(it->second.failure);
}

std::optional<Catalog> MemoryCatalogStore::load() {
    std::scoped_lock hold(lock_);
    enter(CatalogOp::load);
    if (!layout_) return std::nullopt;
    return Catalog{.layout = *layout_, .entries = entries_, .albums = albums_, .own = own_, .placing = placing_};
}

void MemoryCatalogStore::put(const CatalogEntry& entry) {
    std::scoped_lock hold(lock_);
    enter(CatalogOp::put);
    entries_.insert_or_assign(entry.asset.id, entry);
}

void MemoryCatalogStore::remove(const std::string& assetId) {
    std::scoped_lock hold(lock_);
    enter(CatalogOp::remove);
    entries_.erase(assetId);
}

void MemoryCatalogStore::putAlbums(const std::map<std::string, CatalogAlbum>& albums) {
    std::scoped_lock hold(lock_);
    enter(CatalogOp::putAlbums);
    albums_ = albums;
}

void MemoryCatalogStore::setLayout(LayoutKind layout) {
    std::scoped_lock hold(lock_);
    enter(CatalogOp::setLayout);
    layout_ = layout;
}

void MemoryCatalogStore::putOwn(const std::map<std::string, std::string>& own) {
    std::scoped_lock hold(lock_);
    enter(CatalogOp::putOwn);
    own_ = own;
}

void MemoryCatalogStore::notePlacing(const std::string& path, const std::string& sha256) {
    std::scoped_lock hold(lock_);
    enter(CatalogOp::notePlacing);
    placing_[path] = sha256;
}

void MemoryCatalogStore::reset() {
    std::scoped_lock hold(lock_);
    enter(CatalogOp::reset);
    // The layout stays, so a load after a reset gives a catalog without entries, not the "no
    // catalog" of a fresh store.
    entries_.clear();
    albums_.clear();
    carry_.reset();
    recent_.clear();
}

std::vector<std::byte> MemoryCatalogStore::snapshot() {
    std::scoped_lock hold(lock_);
    enter(CatalogOp::snapshot);
    larkspur::Json image = larkspur::Json::object();
    // Without a layout the image has no "catalog" key, in line with load returning nothing.
    if (layout_) {
        // Works on a copy, so that dropping the record does not change the stored map.
        std::optional<std::map<std::string, std::string>> own = own_;
        if (own) own->erase(std::string(BackupFiles::catalog));
        image["catalog"] =
            json::encode(Catalog{.layout = *layout_, .entries = entries_, .albums = albums_, .own = own});
    }
    json::put(image, "carry", carry_);
    json::put(image, "recent", recent_);
    std::string text = json::dump(image);
    auto bytes = std::as_bytes(std::span(text.data(), text.size()));
    return {bytes.begin(), bytes.end()};
}

std::optional<JobCarry> MemoryCatalogStore::carry() {
    std::scoped_lock hold(lock_);
    enter(CatalogOp::carry);
    return carry_;
}

void MemoryCatalogStore::setCarry(const std::optional<JobCarry>& carry) {
    std::scoped_lock hold(lock_);
    enter(CatalogOp::setCarry);
    carry_ = carry;
}

std::vector<std::string> MemoryCatalogStore::recent() {
    std::scoped_lock hold(lock_);
    enter(CatalogOp::recent);
    return recent_;
}

void MemoryCatalogStore::setRecent(const std::vector<std::string>& assetIds) {
    std::scoped_lock hold(lock_);
    enter(CatalogOp::setRecent);
    recent_ = assetIds;
}

// Does not touch this store's own hold: a lock already taken stays, and only a later lock() is
// refused.
MemoryCatalogStore& MemoryCatalogStore::takeElsewhere(bool taken) {
    std::scoped_lock hold(lock_);
    lockedElsewhere_ = taken;
    return *this;
}

bool MemoryCatalogStore::locked() const {
    std::scoped_lock hold(lock_);
    return locked_;
}

void MemoryCatalogStore::lock() {
    std::scoped_lock hold(lock_);
    enter(CatalogOp::lock);
    // A second lock by the same store is refused as well, until unlock is called.
    if (locked_ || lockedElsewhere_) throw DriveError(DriveFailure::other(Words::folderBusy()));
    locked_ = true;
}

// Skips enter, because an injected failure thrown out of a noexcept function would end the
// program. A hold taken elsewhere stays.
void MemoryCatalogStore::unlock() noexcept {
    std::scoped_lock hold(lock_);
    locked_ = false;
}

}  // namespace orrery::test
