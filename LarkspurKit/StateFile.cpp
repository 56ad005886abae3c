/*
 * Judges a file by its stat facts and puts error numbers into words for a log.
 */
#include "LarkspurKit/StateFile.h"

#include <cerrno>
#include <system_error>

namespace larkspur::StateFile {

int refusal(const struct ::stat& facts, size_t limit) {
    if (S_ISDIR(facts.st_mode)) return EISDIR;
    if (!S_ISREG(facts.st_mode)) return EINVAL;
    // A size of exactly `limit` passes; the sign is tested before the cast to unsigned.
    if (facts.st_size < 0 || static_cast<unsigned long long>(facts.st_size) > limit) return EFBIG;
    return 0;
}

std::string describe(int error, size_t limit) {
    switch (error) {
        case ELOOP: return "a link in the file's place";
        case EINVAL: return "not a regular file";
        case EFBIG: return "larger than " + std::to_string(limit) + " bytes";
        default: return std::generic_category().message(error);
    }
}

}  // namespace larkspur::StateFile
