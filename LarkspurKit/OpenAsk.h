#pragma once
// What an open panel asks the user for.
#include "LarkspurKit/Url.h"

#include <optional>
#include <string>
#include <vector>

namespace larkspur {

struct OpenAsk {
    bool folders = false;            // true: the user picks folders; false: files
    std::vector<std::string> types;  // allowed MIME types ("image/jpeg"); empty means any
    bool multiple = false;           // more than one item may be picked
    std::optional<Url> start;        // the folder the panel opens in (a file URL)
    std::optional<std::string> message;
    std::optional<std::string> prompt;  // the text of the confirm button
    bool canCreateFolders = false;

    bool operator==(const OpenAsk&) const = default;
};

}  // namespace larkspur
