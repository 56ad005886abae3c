/*
 * Splits a path at its slashes into views of the caller's text, which must outlive them.
 */
#include "OrreryCore/model/PathPieces.h"

namespace orrery {

std::vector<std::string_view> pathPieces(std::string_view path) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        // In "a//b" the second slash gives end equal to start, so nothing is added.
        if (end > start) out.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

}  // namespace orrery
