/*
 * Finds a user-visible text by key through the translation function the application installs,
 * falls back to the English wording, and fills in the arguments, writing counts through an
 * installed callback when there is one. The installed functions may be replaced at any time, and
 * each text uses what is installed when it is asked for. The application's name is different: the
 * first `appName()` call settles it for the life of the process, so `handOverName` has to come
 * earlier.
 */
#include "OrreryCore/Words.h"

#include "LarkspurKit/Log.h"

#include <atomic>
#include <cstdlib>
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
// Null until `setCounting` stores a function. Readers copy the pointer into a local first, so the
// null test and the call see the same value.
std::atomic<detail::CountWriter> countWriter = nullptr;
std::atomic<detail::PluralCategory> pluralRules = nullptr;
std::mutex translationsLock;
Translations installed;  // guarded by translationsLock

// What the application handed over, and whether appName() has been decided.
struct HandedOver {
    std::mutex lock;
    bool decided = false;                   // guarded by lock
    std::optional<std::string> identifier;  // guarded by lock
    std::optional<std::string> name;        // guarded by lock
};

// Built at the first call, so it is ready even when a static initializer in another source file
// asks for the name.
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

// Returns a copy so that the translation function runs with the lock released; one that asks for
// another text would otherwise deadlock on this non-recursive mutex.
Translations installedTranslations() {
    std::scoped_lock guard(translationsLock);
    return installed;
}

std::string filled(std::optional<std::string> translated, std::string_view english,
                   std::span<const larkspur::TextArg> arguments) {
    // The view points into the by-value parameter `translated`, which outlives the call it is
    // passed to.
    const auto view = translated ? std::optional<std::string_view>(*translated) : std::nullopt;
    const detail::CountWriter write = countWriter;
    if (!write) return larkspur::Placeholders::localized(view, english, arguments);
    const std::string locale = countLocale();
    return larkspur::Placeholders::localized(view, english, arguments,
                                             [&locale, write](int64_t value) { return write(value, locale); });
}

}  // namespace

// The first variable with a usable value wins. Encoding and modifier are cut off before the test,
// so LC_ALL=C.UTF-8 becomes "C" and is passed over, and LANG=de_DE.UTF-8 then gives "de_DE". An
// empty value counts as unset.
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

namespace detail {

void setCounting(CountWriter write, PluralCategory category) {
    countWriter = write;
    pluralRules = category;
}

}  // namespace detail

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
        // The plural form has its own key: for the key "photos" and the category "few",
        // "photos#few" is asked for first. Without plural rules, or when that form has no
        // translation, the plain key is tried.
        if (const detail::PluralCategory category = pluralRules)
            translated = translations(std::string(key) + "#" + category(counted.count, userLocale("LC_MESSAGES")));
        if (!translated) translated = translations(key);
    }
    // English calls exactly the whole number 1 one (ICU's rule for English, "i = 1 and v = 0").
    const bool one = counted.count == 1;
    // Counts of 0 and -1 take the general English wording, as 5 does.
    return filled(std::move(translated), one ? counted.one : english, arguments);
}

// The handed-over name counts only together with an identifier that begins with the built-in one,
// so an identifier with a suffix passes too. A missing or empty name gives the built-in name.
std::string makeAppName(std::optional<std::string_view> identifier, std::optional<std::string_view> name) {
    if (identifier && identifier->starts_with(ORRERY_APP_ID) && name && !name->empty()) return std::string(*name);
    return builtInName();
}

const std::string& appName() {
    // The static initializer runs once, and threads arriving meanwhile wait for it. `decided` is
    // set under the lock `handOverName` takes, so a name is either stored in time to be used or
    // refused with false.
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
