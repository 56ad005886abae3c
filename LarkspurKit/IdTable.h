#pragma once
// Identifiers to small values (pointers, positions, flags) in one flat array: open
// addressing with linear probing. A whole library's identifiers are indexed with one
// allocation and looked up with one hash and, mostly, one cache line a probe, where a
// node-based map costs an allocation per identifier to make and to free, and a tree of
// them a string comparison and a miss on every step down.
//
// The identifiers are held as views, which must outlive the table and stay where they
// are. Where each value leads to its identifier (a position in a list of records), a
// `KeyOf` callable from value to identifier lets the cells hold only the value and a tag:
// a cell of a 32-bit position then takes 8 bytes instead of 32, and more of the table fits
// in the cache.
//
// For walks over many identifiers the hash can be taken by the caller (`hash`) and handed
// to the calls, so that the cell a later probe needs is fetched ahead (`prefetch`) and the
// record of its likely value too (`candidate`).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace larkspur {

template <class Value, class KeyOf = void>
class IdTable {
    static constexpr bool keysHeld = std::is_void_v<KeyOf>;
    struct NoKeyOf {};
    using KeyFunction = std::conditional_t<keysHeld, NoKeyOf, KeyOf>;

public:
    IdTable() = default;
    // Room for `expected` identifiers without growing.
    explicit IdTable(size_t expected) requires keysHeld { reserve(expected); }
    IdTable(size_t expected, KeyFunction keyOf) requires(!keysHeld) : keyOf_(std::move(keyOf)) { reserve(expected); }

    static size_t hash(std::string_view id) { return std::hash<std::string_view>{}(id); }

    // Hints that the cell where a probe for `hash` starts is wanted soon.
    void prefetch(size_t hash) const {
        if (!cells_.empty()) __builtin_prefetch(&cells_[hash & mask_]);
    }

    // The value of `id`, `value` given to it first when it had none; and whether it was given.
    std::pair<Value*, bool> insert(std::string_view id, Value value) { return insert(id, hash(id), std::move(value)); }
    std::pair<Value*, bool> insert(std::string_view id, size_t hash, Value value) {
        if ((count_ + 1) * 2 > cells_.size()) grow();
        const uint32_t tag = tagOf(hash);
        for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
            Cell& cell = cells_[i];
            if (cell.tag == 0) {
                cell.tag = tag;
                if constexpr (keysHeld) cell.key = id;
                cell.value = std::move(value);
                ++count_;
                return {&cell.value, true};
            }
            if (cell.tag == tag && keyOf(cell) == id) return {&cell.value, false};
        }
    }

    // The value of `id`; null when it has none.
    const Value* find(std::string_view id) const { return find(id, hash(id)); }
    const Value* find(std::string_view id, size_t hash) const {
        if (count_ == 0) return nullptr;
        const uint32_t tag = tagOf(hash);
        for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
            const Cell& cell = cells_[i];
            if (cell.tag == 0) return nullptr;
            if (cell.tag == tag && keyOf(cell) == id) return &cell.value;
        }
    }
    Value* find(std::string_view id) { return const_cast<Value*>(std::as_const(*this).find(id)); }

    // The value of the first cell on the probe for `hash` whose tag matches: most likely
    // that of the identifier, to be fetched before `find` compares identifiers. Null when
    // the identifier surely has none.
    const Value* candidate(size_t hash) const {
        if (count_ == 0) return nullptr;
        const uint32_t tag = tagOf(hash);
        for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
            const Cell& cell = cells_[i];
            if (cell.tag == 0) return nullptr;
            if (cell.tag == tag) return &cell.value;
        }
    }

    bool contains(std::string_view id) const { return find(id) != nullptr; }
    size_t size() const { return count_; }

private:
    struct CellWithKey {
        std::string_view key;
        uint32_t tag = 0;  // 0: the cell is empty
        Value value{};
    };
    struct CellOfValue {
        uint32_t tag = 0;  // 0: the cell is empty
        Value value{};
    };
    using Cell = std::conditional_t<keysHeld, CellWithKey, CellOfValue>;

    // The hash's low bits with the lowest set, so that no identifier's tag marks an empty cell.
    static uint32_t tagOf(size_t hash) { return static_cast<uint32_t>(hash) | 1u; }

    std::string_view keyOf(const Cell& cell) const {
        if constexpr (keysHeld)
            return cell.key;
        else
            return keyOf_(cell.value);
    }

    void reserve(size_t expected) {
        size_t size = 16;
        while (size < expected * 2) size <<= 1;
        if (size <= cells_.size()) return;
        std::vector<Cell> old = std::exchange(cells_, std::vector<Cell>(size));
        mask_ = size - 1;
        count_ = 0;
        for (Cell& cell : old)
            if (cell.tag != 0) insert(keyOf(cell), std::move(cell.value));
    }

    void grow() { reserve(cells_.empty() ? 8 : cells_.size()); }

    std::vector<Cell> cells_;
    size_t mask_ = 0;
    size_t count_ = 0;
    [[no_unique_address]] KeyFunction keyOf_{};
};

}  // namespace larkspur
