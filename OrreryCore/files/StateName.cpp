/*
 * Maps a backup identifier to a file name, the same identifier giving the same name each time.
 */
#include "OrreryCore/files/StateName.h"

#include "LarkspurKit/Sha256.h"

#include <algorithm>

namespace orrery::StateName {

namespace {

constexpr size_t longest = 128;

bool isPlainChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.';
}

bool isPlain(const std::string& id) {
    // Refusing a leading dot rules out "." and ".."; a slash already fails isPlainChar, so "a/b"
    // gets the digest form.
    return !id.empty() && id.size() <= longest && id.front() != '.' && std::ranges::all_of(id, isPlainChar);
}

}  // namespace

std::string of(const std::string& backupId) {
    if (isPlain(backupId)) return backupId;
    return "id-" + larkspur::Sha256::hexOf(std::string_view(backupId));
}

}  // namespace orrery::StateName
