#pragma once
// The elements of a large std::map in key order, as pointers in one array. Its nodes lie
// wherever they were allocated, and stepping from one to the next waits on memory at
// each node; walking from both ends at once keeps two such waits going side by side, and
// the array then lets a loop over the elements fetch the ones a few steps ahead.
#include <cstddef>
#include <map>
#include <string>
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

// Hints that the characters of each text are wanted soon.
template <class... Texts>
void fetchTexts(const Texts&... texts) {
    (__builtin_prefetch(texts.data()), ...);
}

// How far ahead of its turn an element is fetched: its node (every cache line of it)
// first, then, once the node has had time to arrive, what the node points at.
struct LookAhead {
    size_t node = 16;
    size_t texts = 8;
};

// Calls `visit(element, index)` on each element in order, having hinted that the element
// `ahead.node` steps on is wanted and called `fetch(element)` on the one `ahead.texts` steps
// on, so that a walk over scattered elements waits on memory only once per batch.
template <class T, class Fetch, class Visit>
void walkAhead(const std::vector<const T*>& elements, LookAhead ahead, Fetch fetch, Visit visit) {
    for (size_t i = 0; i < elements.size(); ++i) {
        if (i + ahead.node < elements.size()) {
            const char* node = reinterpret_cast<const char*>(elements[i + ahead.node]);
            for (size_t line = 0; line < sizeof(T); line += 64) __builtin_prefetch(node + line);
        }
        if (i + ahead.texts < elements.size()) fetch(*elements[i + ahead.texts]);
        visit(*elements[i], i);
    }
}

}  // namespace orrery
