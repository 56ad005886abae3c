#pragma once
// The order in which to fill a large unordered container: by bucket, so that its bucket
// array is written from front to back. Filled in the keys' own order, every insertion
// lands on a random bucket and, with a million keys, misses the cache on it and again on
// the list node the bucket points at; by bucket, each stretch of the array is written
// while it is in the cache.
#include <algorithm>
#include <numeric>
#include <cstdint>
#include <vector>

namespace orrery {

// The positions of `keys`, grouped by the bucket each key falls in within `container`,
// whose bucket count must be final (reserved for every key). Within a group of nearby
// buckets the keys keep their order.
template <class Container, class Keys>
std::vector<uint32_t> bucketOrder(const Container& container, const Keys& keys) {
    // A group spans a few kilobytes of the bucket array: small enough to stay in the cache.
    constexpr size_t bucketsPerGroup = 512;
    const size_t buckets = container.bucket_count();
    const size_t groups = buckets / bucketsPerGroup + 1;
    std::vector<uint32_t> groupOf(keys.size());
    std::vector<uint32_t> starts(groups + 1, 0);
    for (size_t i = 0; i < keys.size(); ++i) {
        groupOf[i] = static_cast<uint32_t>(container.bucket(keys[i]) / bucketsPerGroup);
        ++starts[groupOf[i] + 1];
    }
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    std::vector<uint32_t> order(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) order[starts[groupOf[i]]++] = static_cast<uint32_t>(i);
    return order;
}

// Fills `map` with each key and the value at the same position, in bucket order; the
// texts of the insertions a few ahead are fetched while one is made.
template <class Map, class Keys, class Values>
void fillInBucketOrder(Map& map, const Keys& keys, const Values& values) {
    constexpr size_t ahead = 16;
    map.reserve(map.size() + keys.size());
    const std::vector<uint32_t> order = bucketOrder(map, keys);
    for (size_t k = 0; k < order.size(); ++k) {
        if (k + ahead < order.size()) {
            __builtin_prefetch(&keys[order[k + ahead]]);
            __builtin_prefetch(&values[order[k + ahead]]);
        }
        if (k + ahead / 2 < order.size()) {
            const uint32_t next = order[k + ahead / 2];
            __builtin_prefetch(keys[next].data());
            __builtin_prefetch(values[next].data());
        }
        map.emplace(keys[order[k]], values[order[k]]);
    }
}

}  // namespace orrery
