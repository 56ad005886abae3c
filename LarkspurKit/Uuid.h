#pragma once
#include <string>

namespace larkspur::Uuid {

// A new random UUID in its 36-character upper-case text form.
std::string make();

}  // namespace larkspur::Uuid
