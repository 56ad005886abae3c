#pragma once
// A set of texts in which many texts are looked up at once, for sets of up to
// millions of texts: one flat table of positions (open addressing, linear probing), no
// allocation per text, and each probe's cache lines fetched a few lookups before the probe,
// so that the misses of a table far larger than the caches overlap instead of following
// one another.
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

namespace orrery {

class TextIndex {
public:
    static constexpr uint32_t none = std::numeric_limits<uint32_t>::max();

    // The texts stay the caller's while the index lives. Of equal texts the first counts.
    explicit TextIndex(std::vector<std::string_view> texts);

    // For each query, the position among the index's texts of the text equal to it, or `none`.
    std::vector<uint32_t> find(const std::vector<std::string_view>& queries) const;
    // The same for one query.
    uint32_t find(std::string_view query) const;

    // One text at a time, by its `hash`: `prefetch` fetches the cell that `contains` and
    // `add` will probe first, so that a caller can ask for it a little ahead.
    static uint64_t hash(std::string_view text);
    void prefetch(uint64_t hash) const;
    bool contains(std::string_view text, uint64_t hash) const;
    // Adds the text (the caller's, as above) unless an equal one is there; whether it was added.
    bool add(std::string_view text, uint64_t hash);
    // Room for `count` texts in all, so that adding up to them never rebuilds the table.
    void reserve(size_t count);

private:
    struct Cell {
        uint32_t tag = 0;  // the text hash's low half
        uint32_t position = none;
    };

    void makeCells(size_t count);
    bool insert(uint32_t position, uint64_t hash);
    // The position of the first cell whose tag matches, fetched ahead of `lookup`'s compare.
    uint32_t candidate(uint64_t hash) const;
    uint32_t lookup(std::string_view text, uint64_t hash) const;

    std::vector<std::string_view> texts_;
    std::vector<Cell> cells_;
    size_t mask_ = 0;
};

}  // namespace orrery
