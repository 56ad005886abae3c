// The texts' counts through ICU: grouped as the user's locale groups them, and the plural
// category that picks a translation.
#include "OrreryCore/texts/IcuText.h"
#include "OrreryCore/texts/Words.h"

#include <unicode/numberformatter.h>
#include <unicode/plurrule.h>

#include <map>
#include <memory>
#include <optional>

namespace orrery::Words {

namespace {

// ICU's formatters and rules are made once per thread and locale: making them is dear,
// and the texts of a progress report are written many times a second.
const icu::number::LocalizedNumberFormatter& countFormat(std::string_view locale) {
    thread_local std::string madeFor;
    thread_local std::optional<icu::number::LocalizedNumberFormatter> format;
    if (!format || madeFor != locale) {
        madeFor = std::string(locale);
        format = icu::number::NumberFormatter::withLocale(icu::Locale(madeFor.c_str()));
    }
    return *format;
}

// The plural category ICU's rules of `locale` give the count: "one", "few", "other", ...
std::string pluralCategory(int64_t count, std::string_view locale) {
    thread_local std::map<std::string, std::unique_ptr<icu::PluralRules>, std::less<>> rules;
    auto found = rules.find(locale);
    if (found == rules.end()) {
        UErrorCode status = U_ZERO_ERROR;
        const std::string name(locale);
        std::unique_ptr<icu::PluralRules> made(icu::PluralRules::forLocale(icu::Locale(name.c_str()), status));
        if (U_FAILURE(status)) made.reset();
        found = rules.emplace(name, std::move(made)).first;
    }
    if (!found->second) return "other";
    return utf8(found->second->select(static_cast<double>(count)));
}

}  // namespace

std::string count(int64_t value, std::string_view locale) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString written = countFormat(locale).formatInt(value, status).toString(status);
    return U_FAILURE(status) ? std::to_string(value) : utf8(written);
}

std::string count(int64_t value) { return count(value, countLocale()); }

void installCounts() {
    detail::setCounting([](int64_t value, std::string_view locale) { return count(value, locale); }, &pluralCategory);
}

}  // namespace orrery::Words
