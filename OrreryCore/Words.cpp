#include "OrreryCore/Words.h"

#include "LarkspurKit/Log.h"

#include <unicode/numberformatter.h>
#include <unicode/plurrule.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#ifndef ORRERY_APP_NAME
#define ORRERY_APP_NAME "Orrery"
#endif
#ifndef ORRERY_APP_ID
#error "The build names the application's identifier in ORRERY_APP_ID"
#endif

namespace orrery::Words {

namespace {

std::atomic<bool> picturesFolderRead = false;
std::mutex translationsLock;
Translations installed;  // guarded by translationsLock

// What the application handed over, and whether appName() has been decided.
struct HandedOver {
    std::mutex lock;
    bool decided = false;                   // guarded by lock
    std::optional<std::string> identifier;  // guarded by lock
    std::optional<std::string> name;        // guarded by lock
};

HandedOver& handedOver() {
    static HandedOver facts;
    return facts;
}

const std::string& builtInName() {
    static const std::string name = [] {
        std::string built = ORRERY_APP_NAME;
        return built.empty() ? std::string("Orrery") : built;
    }();
    return name;
}

Translations installedTranslations() {
    std::scoped_lock guard(translationsLock);
    return installed;
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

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
std::string pluralCategory(int64_t count, const std::string& locale) {
    thread_local std::map<std::string, std::unique_ptr<icu::PluralRules>, std::less<>> rules;
    auto found = rules.find(locale);
    if (found == rules.end()) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::PluralRules> made(icu::PluralRules::forLocale(icu::Locale(locale.c_str()), status));
        if (U_FAILURE(status)) made.reset();
        found = rules.emplace(locale, std::move(made)).first;
    }
    if (!found->second) return "other";
    return utf8(found->second->select(static_cast<double>(count)));
}

std::string filled(std::optional<std::string> translated, std::string_view english,
                   std::span<const larkspur::TextArg> arguments) {
    const auto view = translated ? std::optional<std::string_view>(*translated) : std::nullopt;
    const std::string locale = countLocale();
    return larkspur::Placeholders::localized(view, english, arguments,
                                             [&locale](int64_t value) { return count(value, locale); });
}

}  // namespace

std::string userLocale(std::string_view category) {
    for (const std::string& variable : {std::string("LC_ALL"), std::string(category), std::string("LANG")}) {
        const char* value = std::getenv(variable.c_str());
        if (!value || !*value) continue;
        std::string_view name = value;
        name = name.substr(0, name.find_first_of(".@"));
        if (name.empty() || name == "C" || name == "POSIX") continue;
        return std::string(name);
    }
    return "en_US";
}

std::string countLocale() { return userLocale("LC_NUMERIC"); }

std::string count(int64_t value, std::string_view locale) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString written = countFormat(locale).formatInt(value, status).toString(status);
    return U_FAILURE(status) ? std::to_string(value) : utf8(written);
}

std::string count(int64_t value) { return count(value, countLocale()); }

void installPicturesFolder(bool picturesFolder) { picturesFolderRead = picturesFolder; }

bool picturesFolder() { return picturesFolderRead; }

void installTranslations(Translations translations) {
    std::scoped_lock guard(translationsLock);
    installed = std::move(translations);
}

std::string text(std::string_view key, std::string_view english, std::span<const larkspur::TextArg> arguments) {
    const Translations translations = installedTranslations();
    return filled(translations ? translations(key) : std::nullopt, english, arguments);
}

std::string text(std::string_view key, std::string_view english, std::span<const larkspur::TextArg> arguments,
                 Counted counted) {
    const Translations translations = installedTranslations();
    std::optional<std::string> translated;
    if (translations) {
        const std::string category = pluralCategory(counted.count, userLocale("LC_MESSAGES"));
        translated = translations(std::string(key) + "#" + category);
        if (!translated) translated = translations(key);
    }
    const bool one = pluralCategory(counted.count, "en") == "one";
    return filled(std::move(translated), one ? counted.one : english, arguments);
}

std::string makeAppName(std::optional<std::string_view> identifier, std::optional<std::string_view> name) {
    if (identifier && identifier->starts_with(ORRERY_APP_ID) && name && !name->empty()) return std::string(*name);
    return builtInName();
}

const std::string& appName() {
    static const std::string name = [] {
        HandedOver& facts = handedOver();
        std::scoped_lock guard(facts.lock);
        facts.decided = true;
        return makeAppName(facts.identifier, facts.name);
    }();
    return name;
}

bool handOverName(std::optional<std::string> identifier, std::optional<std::string> name) {
    HandedOver& facts = handedOver();
    std::scoped_lock guard(facts.lock);
    if (facts.decided) {
        larkspur::Log(ORRERY_APP_ID, "words")
            .write(larkspur::Log::Level::error, "the application's name came after the first text and is not used");
        return false;
    }
    facts.identifier = std::move(identifier);
    facts.name = std::move(name);
    return true;
}

const std::string& folderBusy() {
    static const std::string text = "Another backup is writing to this folder.";
    return text;
}

}  // namespace orrery::Words
