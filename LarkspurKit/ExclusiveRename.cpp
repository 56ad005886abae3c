#include "LarkspurKit/ExclusiveRename.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace larkspur {
namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

}  // namespace

std::error_code renameExclusive(const std::filesystem::path& from, const std::filesystem::path& to) noexcept {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) return moveByLinking(from, to);
    return lastError();
}

std::error_code moveByLinking(const std::filesystem::path& from, const std::filesystem::path& to) noexcept {
    if (::link(from.c_str(), to.c_str()) != 0) return lastError();
    if (::unlink(from.c_str()) != 0) {
        // Leave one name, the old one, rather than two.
        const std::error_code error = lastError();
        ::unlink(to.c_str());
        return error;
    }
    return {};
}

}  // namespace larkspur
