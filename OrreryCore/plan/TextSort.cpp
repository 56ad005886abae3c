#include "OrreryCore/plan/TextSort.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace orrery {

namespace {

struct Keyed {
    uint64_t key;  // eight bytes of the text from the round's depth, big-endian, zero-padded
    uint32_t position;
};

uint64_t chunkAt(std::string_view text, size_t depth) {
    unsigned char bytes[8] = {};
    if (depth < text.size()) std::memcpy(bytes, text.data() + depth, std::min<size_t>(8, text.size() - depth));
    uint64_t key = 0;
    for (unsigned char byte : bytes) key = (key << 8) | byte;
    return key;
}

// Below this many, the tied texts are compared whole.
constexpr std::ptrdiff_t fewTexts = 16;

void sortFrom(Keyed* first, Keyed* last, size_t depth, std::span<const std::string_view> texts) {
    if (last - first < 2) return;
    if (last - first <= fewTexts) {
        std::sort(first, last, [&](const Keyed& a, const Keyed& b) {
            return texts[a.position].substr(std::min(depth, texts[a.position].size())) <
                   texts[b.position].substr(std::min(depth, texts[b.position].size()));
        });
        return;
    }
    bool tied = true;
    for (Keyed* k = first; k != last; ++k) {
        if (k + 4 < last) __builtin_prefetch(texts[k[4].position].data() + depth);
        k->key = chunkAt(texts[k->position], depth);
        tied = tied && k->key == first->key;
    }
    if (!tied) std::sort(first, last, [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    for (Keyed* run = first; run != last;) {
        Keyed* end = std::find_if(run, last, [&](const Keyed& k) { return k.key != run->key; });
        if (end - run > 1) {
            // Of texts with the same eight bytes, one that ends within them is a prefix of
            // every longer one (its padding is zeros where theirs are the same zeros), so it
            // comes first, shorter before longer; the longer ones are told apart further on.
            Keyed* longer = std::partition(
                run, end, [&](const Keyed& k) { return texts[k.position].size() <= depth + 8; });
            std::sort(run, longer,
                      [&](const Keyed& a, const Keyed& b) { return texts[a.position].size() < texts[b.position].size(); });
            sortFrom(longer, end, depth + 8, texts);
        }
        run = end;
    }
}

}  // namespace

void sortByText(std::vector<uint32_t>& positions, std::span<const std::string_view> texts) {
    std::vector<Keyed> keyed(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) keyed[i].position = positions[i];
    sortFrom(keyed.data(), keyed.data() + keyed.size(), 0, texts);
    for (size_t i = 0; i < positions.size(); ++i) positions[i] = keyed[i].position;
}

}  // namespace orrery
