#pragma once
// The loader of thumbnails for the recent strip: a square rendering of an asset at a pixel
// size, or none. It runs on a worker and stops when `stop` is set.
#include "platform/photos/PhotoLibrary.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

namespace orrery {

using Thumbs =
    std::function<std::optional<platform::photos::Image>(const std::string& id, int64_t pixels, std::stop_token stop)>;

}  // namespace orrery
