#pragma once
// A catalog store held in memory, for the engine's tests: the CatalogStoring contract
// (no catalog until a layout is stored; reset keeps the layout and the own map), with
// failures injected on chosen calls and a count of the calls made.
//
// Thread-safe: every operation runs under one lock.
#include "OrreryCore/catalog/CatalogStoring.h"
#include "OrreryCore/model/Failures.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orrery::test {

enum class CatalogOp {
    load, put, remove, putAlbums, setLayout, putOwn, reset, snapshot, carry, setCarry, recent, setRecent, lock, notePlacing
};

std::string_view catalogOpName(CatalogOp op);

class MemoryCatalogStore : public CatalogStoring {
public:
    MemoryCatalogStore() = default;
    // A store that already holds `catalog`.
    explicit MemoryCatalogStore(const Catalog& catalog);

    // The n-th call of `op` (counting from 1, every call counted) throws
    // DriveError{failure} before it changes anything.
    MemoryCatalogStore& failCall(CatalogOp op, int64_t nth, DriveFailure failure);
    // Every call of `op` from the n-th on throws DriveError{failure}.
    MemoryCatalogStore& failFrom(CatalogOp op, int64_t nth, DriveFailure failure);

    // Another run takes the catalog, or lets it go.
    MemoryCatalogStore& takeElsewhere(bool taken = true);
    // Whether this store holds its catalog now.
    bool locked() const;

    // How many times `op` was called, failed calls included.
    int64_t calls(CatalogOp op) const;
    // The stored entries as they are now, without going through load().
    std::map<std::string, CatalogEntry> entries() const;
    std::optional<LayoutKind> storedLayout() const;

    std::optional<Catalog> load() override;
    void put(const CatalogEntry& entry) override;
    void remove(const std::string& assetId) override;
    void putAlbums(const std::map<std::string, CatalogAlbum>& albums) override;
    void setLayout(LayoutKind layout) override;
    void putOwn(const std::map<std::string, std::string>& own) override;
    void notePlacing(const std::string& path, const std::string& sha256) override;
    void reset() override;
    // The stored catalog (without the own record of the copy itself), carry and recent list
    // as JSON text.
    std::vector<std::byte> snapshot() override;
    std::optional<JobCarry> carry() override;
    void setCarry(const std::optional<JobCarry>& carry) override;
    std::vector<std::string> recent() override;
    void setRecent(const std::vector<std::string>& assetIds) override;
    void lock() override;
    void unlock() noexcept override;

private:
    struct Injected {
        int64_t from = 0;
        bool once = false;
        DriveFailure failure;
    };
    // Counts the call and throws an injected failure due now; lock held.
    void enter(CatalogOp op);

    mutable std::mutex lock_;
    std::optional<LayoutKind> layout_;
    std::map<std::string, CatalogEntry> entries_;
    std::map<std::string, CatalogAlbum> albums_;
    std::optional<std::map<std::string, std::string>> own_;
    std::map<std::string, std::string> placing_;
    std::optional<JobCarry> carry_;
    std::vector<std::string> recent_;
    std::map<CatalogOp, int64_t> calls_;
    std::multimap<CatalogOp, Injected> injected_;
    bool locked_ = false;
    bool lockedElsewhere_ = false;
};

}  // namespace orrery::test
