/*
 * Finds the user's language tag in the locale variables and lists the shorter tags to try after
 * it. preferred() takes the environment as a function, so it can run over other values than the
 * process's; current() gives it getenv. preferred() does not check the tag's characters:
 * fallbacks() does, and answers a malformed tag with an empty list.
 */
#include "LarkspurKit/Language.h"

#include <algorithm>
#include <cstdlib>

namespace larkspur::Language {

std::string preferred(const Environment& environment) {
    for (std::string_view variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        auto value = environment(variable);
        if (!value) continue;
        std::string_view rest = *value;
        while (true) {
            // LANGUAGE is a list separated by ":"; the others hold one locale name.
            auto colon = variable == "LANGUAGE" ? rest.find(':') : std::string_view::npos;
            std::string_view candidate = rest.substr(0, colon);
            // Cuts off the encoding and the modifier: "sv_SE@euro" leaves "sv_SE".
            candidate = candidate.substr(0, candidate.find_first_of(".@"));
            // An empty or "C" entry moves on to the next in the list, then to the next variable:
            // "C:de_DE" gives "de-DE".
            if (!candidate.empty() && candidate != "C" && candidate != "POSIX") {
                std::string language(candidate);
                std::replace(language.begin(), language.end(), '_', '-');
                return language;
            }
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    return "en";
}

std::string current() {
    return preferred([](std::string_view name) -> std::optional<std::string> {
        // getenv needs a terminated string, which a string_view does not promise, hence the copy.
        const char* value = std::getenv(std::string(name).c_str());
        if (!value) return std::nullopt;
        return std::string(value);
    });
}

std::vector<std::string> fallbacks(std::string_view tag) {
    const bool wellFormed = !tag.empty() && tag.front() != '-' && tag.back() != '-' &&
                            tag.find("--") == std::string_view::npos &&
                            std::all_of(tag.begin(), tag.end(), [](char c) {
                                return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                       c == '-';
                            });
    std::vector<std::string> chain;
    if (!wellFormed) return chain;
    // Drops the last part each round and stops after the one without a "-", so the bare language
    // is always the last entry.
    for (std::string_view rest = tag;; rest = rest.substr(0, rest.rfind('-'))) {
        chain.emplace_back(rest);
        if (rest.find('-') == std::string_view::npos) break;
    }
    return chain;
}

}  // namespace larkspur::Language
