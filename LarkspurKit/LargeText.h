#pragma once
// Room for a text of tens of megabytes that is about to be written for the first time.
// Every first write to a fresh small page of memory costs the kernel a fault, and a text
// that large takes thousands of them; backed by huge pages it takes a handful.
#include <cstddef>
#include <string>

namespace larkspur::LargeText {

// Asks that the whole huge pages inside [data, data + size) be backed by huge pages when
// first written. Only a hint: where the kernel declines, nothing changes but the speed.
void preferHugePages(char* data, size_t size);

// Reserves room for `size` bytes in an empty text, on huge pages where that helps.
void reserve(std::string& text, size_t size);

}  // namespace larkspur::LargeText
