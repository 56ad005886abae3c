#pragma once
// What a save panel asks the user for.
#include "LarkspurKit/Url.h"

#include <optional>
#include <string>
#include <vector>

namespace larkspur {

struct SaveAsk {
    std::string name;                // the proposed file name
    std::vector<std::string> types;  // allowed MIME types; empty means any
    std::optional<Url> start;        // the folder the panel opens in (a file URL)

    bool operator==(const SaveAsk&) const = default;
};

}  // namespace larkspur
