/*
 * A linear scan that returns a copy, so the result outlives the list passed in.
 */
#include "OrreryCore/texts/Dropped.h"

namespace orrery::Dropped {

std::optional<larkspur::Url> folder(const std::vector<larkspur::Url>& urls, const IsFolder& isFolder) {
    for (const larkspur::Url& url : urls)
        if (isFolder(url)) return url;
    return std::nullopt;
}

}  // namespace orrery::Dropped
