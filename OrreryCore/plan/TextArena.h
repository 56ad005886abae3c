#pragma once
// Texts kept side by side in large blocks, for the millions of short texts one pass over
// a large listing makes: one allocation per block instead of one per text, and texts
// made one after the other lie next to each other in memory. The views it hands out stay
// valid when the arena is moved.
#include <memory>
#include <string_view>
#include <vector>

namespace orrery {

class TextArena {
public:
    // A copy of the text that lives as long as the arena.
    std::string_view keep(std::string_view text);

private:
    // Blocks double from the first size to the last: a few texts take little memory, and
    // the blocks of millions are large enough to lie on huge pages where the system offers
    // them, instead of being faulted in one small page at a time.
    static constexpr size_t firstBlockBytes = size_t{64} << 10;
    static constexpr size_t lastBlockBytes = size_t{8} << 20;
    // A text longer than this gets a block of its own.
    static constexpr size_t longTextBytes = size_t{128} << 10;
    // Blocks come whole huge pages at a time once they are large (LargeArray.h).
    struct Release {
        size_t bytes = 0;
        void operator()(char* block) const noexcept;
    };
    std::vector<std::unique_ptr<char[], Release>> blocks_;
    std::vector<std::unique_ptr<char[]>> large_;
    size_t blockBytes_ = 0;  // of the last block
    size_t used_ = 0;        // in the last block
};

}  // namespace orrery
