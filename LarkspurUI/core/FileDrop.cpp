/*
 * Passes a drop through two filters, load leaving out the empty items and deliver asking accepts_;
 * both flags change through set, so changed runs only when a value really differs.
 */
#include "LarkspurUI/core/FileDrop.h"

#include <utility>

namespace larkspur::ui {

FileDrop::FileDrop(Accepts accepts, Take take) : accepts_(std::move(accepts)), take_(std::move(take)) {}

void FileDrop::setTargeted(bool targeted) { set(targeted_, targeted); }

void FileDrop::load(const std::vector<std::optional<Url>>& items) {
    std::vector<Url> urls;
    for (const std::optional<Url>& item : items)
        if (item) urls.push_back(*item);
    deliver(urls);
}

void FileDrop::deliver(const std::vector<Url>& urls) {
    std::vector<Url> accepted;
    for (const Url& url : urls)
        if (accepts_(url)) accepted.push_back(url);
    set(refused_, !urls.empty() && accepted.empty());
    // refused_ is already up to date here, and changed already told, when take_ runs.
    if (!accepted.empty()) take_(accepted);
}

void FileDrop::set(bool& flag, bool value) {
    if (flag == value) return;
    flag = value;
    if (changed) changed();
}

}  // namespace larkspur::ui
