#pragma once
// ICU's text as UTF-8, for the texts that ICU's formatters and rules write.
#include <unicode/unistr.h>

#include <string>

namespace orrery::Words {

inline std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace orrery::Words
