#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace larkspur {

// A set of small non-negative numbers that count up from zero (ids, counters):
// one bit each, where a tree would hold a node of some fifty bytes for each number.
class NumberFlags {
public:
    // Whether `number` was not in the set before.
    bool insert(int64_t number) {
        const auto at = index(number);
        if (at >= bits_.size()) bits_.resize(at + 1, false);
        if (bits_[at]) return false;
        bits_[at] = true;
        return true;
    }
    // Whether `number` was in the set.
    bool erase(int64_t number) {
        const auto at = index(number);
        if (at >= bits_.size() || !bits_[at]) return false;
        bits_[at] = false;
        return true;
    }
    bool contains(int64_t number) const {
        const auto at = index(number);
        return at < bits_.size() && bits_[at];
    }

private:
    static size_t index(int64_t number) {
        if (number < 0) throw std::out_of_range("a negative number in a set of counted numbers");
        return static_cast<size_t>(number);
    }
    std::vector<bool> bits_;
};

}  // namespace larkspur
