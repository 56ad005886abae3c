#pragma once
// Identifiers to small values (pointers, flags) in one flat array: open addressing with
// linear probing, the identifiers held as views. A whole library's identifiers are
// indexed with one allocation and looked up with one hash and, mostly, one cache line a
// probe, where a node-based map costs an allocation per identifier to make and to free,
// and a tree of them a string comparison and a miss on every step down.
//
// The viewed identifiers must outlive the table and stay where they are.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace orrery {

template <class Value>
class IdTable {
public:
    IdTable() = default;
    // Room for `expected` identifiers without growing.
    explicit IdTable(size_t expected) { reserve(expected); }

    // The value of `id`, `value` given to it first when it had none; and whether it was given.
    std::pair<Value*, bool> insert(std::string_view id, Value value) {
        if ((count_ + 1) * 2 > cells_.size()) grow();
        const size_t hash = hashOf(id);
        for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
            Cell& cell = cells_[i];
            if (!cell.used) {
                cell = Cell{.key = id, .tag = static_cast<uint32_t>(hash), .used = true, .value = std::move(value)};
                ++count_;
                return {&cell.value, true};
            }
            if (cell.tag == static_cast<uint32_t>(hash) && cell.key == id) return {&cell.value, false};
        }
    }

    // The value of `id`; null when it has none.
    const Value* find(std::string_view id) const {
        if (count_ == 0) return nullptr;
        const size_t hash = hashOf(id);
        for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
            const Cell& cell = cells_[i];
            if (!cell.used) return nullptr;
            if (cell.tag == static_cast<uint32_t>(hash) && cell.key == id) return &cell.value;
        }
    }

    Value* find(std::string_view id) { return const_cast<Value*>(std::as_const(*this).find(id)); }

    bool contains(std::string_view id) const { return find(id) != nullptr; }
    size_t size() const { return count_; }

private:
    struct Cell {
        std::string_view key;
        uint32_t tag = 0;
        bool used = false;
        Value value{};
    };

    static size_t hashOf(std::string_view id) { return std::hash<std::string_view>{}(id); }

    void reserve(size_t expected) {
        size_t size = 16;
        while (size < expected * 2) size <<= 1;
        if (size <= cells_.size()) return;
        std::vector<Cell> old = std::exchange(cells_, std::vector<Cell>(size));
        mask_ = size - 1;
        count_ = 0;
        for (Cell& cell : old)
            if (cell.used) insert(cell.key, std::move(cell.value));
    }

    void grow() { reserve(cells_.empty() ? 8 : cells_.size()); }

    std::vector<Cell> cells_;
    size_t mask_ = 0;
    size_t count_ = 0;
};

}  // namespace orrery
