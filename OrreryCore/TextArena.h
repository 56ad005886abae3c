#pragma once
// Texts kept side by side in large blocks, for the millions of short texts one pass over
// a large listing makes: one allocation per block instead of one per text, and texts
// made one after the other lie next to each other in memory.
#include <memory>
#include <string_view>
#include <vector>

namespace orrery {

class TextArena {
public:
    // A copy of the text that lives as long as the arena.
    std::string_view keep(std::string_view text);

private:
    static constexpr size_t blockBytes = size_t{1} << 20;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::vector<std::unique_ptr<char[]>> large_;
    size_t used_ = blockBytes;  // in the last block; a full one to begin with
};

}  // namespace orrery
