#include "LarkspurKit/ExclusiveRename.h"

#include <cerrno>

namespace larkspur {
namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

}  // namespace

std::error_code renameExclusive(const std::filesystem::path& from, const std::filesystem::path& to) noexcept {
    return renameExclusive(liveFileCalls(), from.native(), to.native());
}

std::error_code moveByLinking(const std::filesystem::path& from, const std::filesystem::path& to) noexcept {
    return moveByLinking(liveFileCalls(), from.native(), to.native());
}

std::error_code renameExclusive(FileCalls& calls, const std::string& from, const std::string& to) noexcept {
    if (calls.renameExclusive(from, to) == 0) return {};
    if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) return moveByLinking(calls, from, to);
    return lastError();
}

std::error_code moveByLinking(FileCalls& calls, const std::string& from, const std::string& to) noexcept {
    if (calls.link(from, to) != 0) return lastError();
    if (calls.unlink(from) != 0) {
        // Leave one name, the old one, rather than two.
        const std::error_code error = lastError();
        calls.unlink(to);
        return error;
    }
    return {};
}

}  // namespace larkspur
