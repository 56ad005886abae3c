/*
 * Finds the position of a text by probing a flat table from the cell its hash picks until an equal
 * text or an empty cell turns up. Cells hold only a tag and a position into `texts_`, so a rebuild
 * needs just the texts and their hashes. Constructors, `add` and `reserve` keep at least two cells
 * per text, which guarantees the empty cell that ends every unsuccessful probe.
 */
#include "OrreryCore/plan/TextIndex.h"

#include <functional>
#include <stdexcept>

namespace orrery {

namespace {

// How many lookups ahead a cell is fetched; its text is fetched half as far ahead.
constexpr size_t ahead = 16;

TextIndex::Hashes hashesOf(std::span<const std::string_view> texts) {
    TextIndex::Hashes hashes(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) hashes[i] = TextIndex::hash(texts[i]);
    return hashes;
}

// Cells hash from their high bits and tag with their low ones, so that a tag tells apart
// texts that share a cell.
size_t cellOf(uint64_t hash, size_t mask) { return (hash >> 32) & mask; }

}  // namespace

TextIndex::TextIndex(Texts texts) : texts_(std::move(texts)) { makeCells(texts_.size(), hashesOf(texts_), &repeats_); }

TextIndex::TextIndex(Texts texts, std::span<const uint64_t> hashes)
    : texts_(std::move(texts)) {
    // Only the number of hashes is checked; their values must come from `hash`, since lookups and
    // rebuilds compute them that way.
    if (hashes.size() != texts_.size()) throw std::invalid_argument("one hash for each text");
    makeCells(texts_.size(), hashes, &repeats_);
}

// Cells for `count` texts, at most half of them taken, holding every text of `texts_`
// (whose hashes are `hashes`); the texts equal to an earlier one go to `repeats` when given.
void TextIndex::makeCells(size_t count, std::span<const uint64_t> hashes, std::vector<Repeat>* repeats) {
    // Keeps every position below `none`, which marks an empty cell.
    if (count >= none / 2) throw std::length_error("too many texts to index");
    // A power of two, so that `mask_` can replace a division; even an empty index gets 16 cells to
    // probe.
    size_t size = 16;
    while (size < count * 2) size <<= 1;
    cells_.assign(size, Cell{});
    mask_ = size - 1;
    for (size_t i = 0; i < texts_.size(); ++i) {
        if (i + ahead < hashes.size()) __builtin_prefetch(&cells_[cellOf(hashes[i + ahead], mask_)]);
        // Going in ascending position makes the first of equal texts the one that holds the cell,
        // after a rebuild too.
        const uint32_t first = insert(static_cast<uint32_t>(i), hashes[i]);
        if (first != none && repeats != nullptr)
            repeats->push_back(Repeat{.position = static_cast<uint32_t>(i), .first = first});
    }
}

uint32_t TextIndex::insert(uint32_t position, uint64_t hash) {
    // The mask wraps the probe: in 16 cells, 15 is followed by 0.
    for (size_t i = cellOf(hash, mask_);; i = (i + 1) & mask_) {
        Cell& cell = cells_[i];
        if (cell.position == none) {
            cell = Cell{.tag = static_cast<uint32_t>(hash), .position = position};
            return none;
        }
        // The tag goes first, so that most differing texts are never read.
        if (cell.tag == static_cast<uint32_t>(hash) && texts_[cell.position] == texts_[position]) return cell.position;
    }
}

uint64_t TextIndex::hash(std::string_view text) { return std::hash<std::string_view>{}(text); }

void TextIndex::prefetch(uint64_t hash) const { __builtin_prefetch(&cells_[cellOf(hash, mask_)]); }

void TextIndex::prefetchText(uint64_t hash) const {
    const uint32_t near = candidate(hash);
    if (near != none) __builtin_prefetch(texts_[near].data());
}

bool TextIndex::contains(std::string_view text, uint64_t hash) const { return lookup(text, hash) != none; }

bool TextIndex::add(std::string_view text, uint64_t hash) {
    if (lookup(text, hash) != none) return false;
    texts_.push_back(text);
    // The rebuild also puts in the text just appended. A ninth text outgrows 16 cells: 18 are
    // asked for, giving 64, so rebuilds stay rare.
    if (texts_.size() * 2 > cells_.size()) makeCells(texts_.size() * 2, hashesOf(texts_));
    else insert(static_cast<uint32_t>(texts_.size() - 1), hash);
    return true;
}

void TextIndex::reserve(size_t count) {
    texts_.reserve(count);
    // Being true, this also means `count` exceeds the texts held, so they all fit.
    if (count * 2 > cells_.size()) makeCells(count, hashesOf(texts_));
}

uint32_t TextIndex::candidate(uint64_t hash) const {
    for (size_t i = cellOf(hash, mask_);; i = (i + 1) & mask_) {
        const Cell& cell = cells_[i];
        // May be another text with the same tag, hence good for prefetching only.
        if (cell.position == none || cell.tag == static_cast<uint32_t>(hash)) return cell.position;
    }
}

uint32_t TextIndex::lookup(std::string_view text, uint64_t hash) const {
    for (size_t i = cellOf(hash, mask_);; i = (i + 1) & mask_) {
        const Cell& cell = cells_[i];
        if (cell.position == none) return none;
        if (cell.tag == static_cast<uint32_t>(hash) && texts_[cell.position] == text) return cell.position;
    }
}

uint32_t TextIndex::find(std::string_view query) const { return lookup(query, hash(query)); }

std::vector<uint32_t> TextIndex::find(std::span<const std::string_view> queries) const {
    const Hashes hashes = hashesOf(queries);
    std::vector<uint32_t> found(queries.size(), none);
    for (size_t i = 0; i < queries.size(); ++i) {
        if (i + ahead < queries.size()) __builtin_prefetch(&cells_[cellOf(hashes[i + ahead], mask_)]);
        // Eight lookups ahead, the cell asked for eight rounds earlier can be read with little
        // waiting to learn which text to fetch.
        if (i + ahead / 2 < queries.size()) prefetchText(hashes[i + ahead / 2]);
        found[i] = lookup(queries[i], hashes[i]);
    }
    return found;
}

}  // namespace orrery
