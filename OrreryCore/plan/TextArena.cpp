#include "OrreryCore/plan/TextArena.h"

#include "LarkspurKit/LargeArray.h"

#include <algorithm>

namespace orrery {

void TextArena::Release::operator()(char* block) const noexcept { larkspur::freeLarge(block, bytes); }

std::string_view TextArena::keep(std::string_view text) {
    if (text.size() > longTextBytes) {
        // A long text gets a block of its own, leaving the current one to the short texts.
        char* at = large_.emplace_back(std::make_unique_for_overwrite<char[]>(text.size())).get();
        std::ranges::copy(text, at);
        return {at, text.size()};
    }
    if (blocks_.empty() || blockBytes_ - used_ < text.size()) {
        blockBytes_ = blocks_.empty() ? firstBlockBytes : std::min(blockBytes_ * 2, lastBlockBytes);
        blocks_.emplace_back(static_cast<char*>(larkspur::allocateLarge(blockBytes_)), Release{blockBytes_});
        used_ = 0;
    }
    char* at = blocks_.back().get() + used_;
    std::ranges::copy(text, at);
    used_ += text.size();
    return {at, text.size()};
}

}  // namespace orrery
