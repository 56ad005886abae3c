#pragma once
// The elements of a large std::map in key order, as pointers in one array. Its nodes lie
// wherever they were allocated, and stepping from one to the next waits on memory at
// each node; walking from both ends at once keeps two such waits going side by side, and
// the array then lets a loop over the elements fetch the ones a few steps ahead.
#include <map>
#include <vector>

namespace orrery {

template <class Key, class Value>
std::vector<const typename std::map<Key, Value>::value_type*> inKeyOrder(const std::map<Key, Value>& map) {
    std::vector<const typename std::map<Key, Value>::value_type*> out(map.size());
    auto front = map.begin();
    auto back = map.end();
    size_t low = 0;
    size_t high = out.size();
    while (low < high) {
        out[low++] = &*front++;
        if (low < high) out[--high] = &*--back;
    }
    return out;
}

}  // namespace orrery
