#include "OrreryCore/BackupFiles.h"

#include "LarkspurKit/Unicode.h"

#include <unicode/uchar.h>

namespace orrery::BackupFiles {

bool isDetailsFile(std::string_view name) {
    constexpr std::string_view plain = "Photo details.csv";
    constexpr std::string_view head = "Photo details (";
    constexpr std::string_view tail = ").csv";
    if (name == plain) return true;
    if (!name.starts_with(head) || !name.ends_with(tail) || name.size() <= head.size() + tail.size()) return false;
    std::string_view number = name.substr(head.size(), name.size() - head.size() - tail.size());
    for (char32_t c : larkspur::Unicode::scalars(number))
        if (u_charType(static_cast<UChar32>(c)) != U_DECIMAL_DIGIT_NUMBER) return false;
    return true;
}

}  // namespace orrery::BackupFiles
