#pragma once
// A set of texts in which many texts are looked up at once, for sets of up to
// millions of texts: one flat table of positions (open addressing, linear probing), no
// allocation per text, and each probe's cache lines fetched a few lookups before the probe,
// so that the misses of a table far larger than the caches overlap instead of following
// one another.
#include "LarkspurKit/LargeArray.h"

#include <cstdint>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

namespace orrery {

class TextIndex {
public:
    static constexpr uint32_t none = std::numeric_limits<uint32_t>::max();

    // The index's own arrays, in whole huge pages once they are large (LargeArray.h).
    using Texts = larkspur::LargeVector<std::string_view>;
    using Hashes = larkspur::LargeVector<uint64_t>;

    // The texts stay the caller's while the index lives. Of equal texts the first counts.
    explicit TextIndex(Texts texts);
    template <class Allocator>
    explicit TextIndex(const std::vector<std::string_view, Allocator>& texts)
        : TextIndex(Texts(texts.begin(), texts.end())) {}
    // The same with each text's `hash` (as `hash` below makes it), for a caller that has
    // just read the texts and so hashes them while they are at hand.
    TextIndex(Texts texts, std::span<const uint64_t> hashes);

    // The texts, in the order given (added ones after them).
    const Texts& texts() const { return texts_; }

    // Each text given to the constructor that equals an earlier one, with the position of
    // the first of them, in ascending order of position; none when the texts all differ.
    struct Repeat {
        uint32_t position;
        uint32_t first;
    };
    const std::vector<Repeat>& repeats() const { return repeats_; }

    // Points the index at the same texts kept elsewhere, such as copies that outlive the
    // ones it was made of: `textAt(i)` is a text equal to the i-th.
    template <class TextAt>
    void rebase(TextAt textAt) {
        for (size_t i = 0; i < texts_.size(); ++i) texts_[i] = textAt(i);
    }

    // For each query, the position among the index's texts of the text equal to it, or `none`.
    std::vector<uint32_t> find(std::span<const std::string_view> queries) const;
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

    void makeCells(size_t count, std::span<const uint64_t> hashes, std::vector<Repeat>* repeats = nullptr);
    // The position of the equal text already in the cells, or `none` once it is put in.
    uint32_t insert(uint32_t position, uint64_t hash);
    // Fetches the text that a lookup of `hash` compares first; worth asking once the cell
    // `prefetch` asked for has had time to arrive.
    void prefetchText(uint64_t hash) const;
    // The position of the first cell whose tag matches, fetched ahead of `lookup`'s compare.
    uint32_t candidate(uint64_t hash) const;
    uint32_t lookup(std::string_view text, uint64_t hash) const;

    Texts texts_;
    std::vector<Repeat> repeats_;
    larkspur::LargeVector<Cell> cells_;
    size_t mask_ = 0;
};

}  // namespace orrery
