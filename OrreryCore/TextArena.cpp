#include "OrreryCore/TextArena.h"

#include <algorithm>

namespace orrery {

std::string_view TextArena::keep(std::string_view text) {
    if (text.size() > blockBytes / 8) {
        // A long text gets a block of its own, leaving the current one to the short texts.
        char* at = large_.emplace_back(std::make_unique_for_overwrite<char[]>(text.size())).get();
        std::ranges::copy(text, at);
        return {at, text.size()};
    }
    if (blockBytes - used_ < text.size()) {
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(blockBytes));
        used_ = 0;
    }
    char* at = blocks_.back().get() + used_;
    std::ranges::copy(text, at);
    used_ += text.size();
    return {at, text.size()};
}

}  // namespace orrery
