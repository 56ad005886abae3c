/*
 * Finds and fills the texts the user reads from state shared by the whole process: the translation
 * source behind a mutex, the count functions and the folder flag as atomics. Each text() call
 * takes a copy of the source, asks it for the key and passes the answer with the English to
 * filled().
 */
#include "OrreryCore/texts/Words.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <utility>

namespace orrery::Words {

namespace {

std::atomic<bool> picturesFolderRead = false;
std::atomic<detail::CountWriter> countWriter = nullptr;
std::atomic<detail::PluralCategory> pluralRules = nullptr;
std::mutex translationsLock;
Translations installed;  // guarded by translationsLock

// Returns a copy so that the source is called after the lock is released; one that itself called
// installTranslations() would otherwise lock the same mutex twice.
Translations installedTranslations() {
    std::scoped_lock guard(translationsLock);
    return installed;
}

std::string filled(std::optional<std::string> translated, std::string_view english,
                   std::span<const larkspur::TextArg> arguments) {
    const auto view = translated ? std::optional<std::string_view>(*translated) : std::nullopt;
    // Read once, so that the test and the lambda below use the same function even if setCounting()
    // runs in between.
    const detail::CountWriter write = countWriter;
    if (!write) return larkspur::Placeholders::localized(view, english, arguments);
    const std::string locale = countLocale();
    return larkspur::Placeholders::localized(view, english, arguments,
                                             [&locale, write](int64_t value) { return write(value, locale); });
}

}  // namespace

std::string userLocale(std::string_view category) {
    for (const std::string& variable : {std::string("LC_ALL"), std::string(category), std::string("LANG")}) {
        const char* value = std::getenv(variable.c_str());
        if (!value || !*value) continue;
        std::string_view name = value;
        // Cuts off the encoding and the modifier: "de_DE@euro" gives "de_DE", and "C.UTF-8"
        // becomes "C", which the next test skips. Without either mark the whole name stays.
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
    // Empty until a source is installed, and calling an empty std::function throws, hence the test
    // below.
    const Translations translations = installedTranslations();
    return filled(translations ? translations(key) : std::nullopt, english, arguments);
}

std::string text(std::string_view key, std::string_view english, std::span<const larkspur::TextArg> arguments,
                 Counted counted) {
    const Translations translations = installedTranslations();
    std::optional<std::string> translated;
    if (translations) {
        if (const detail::PluralCategory category = pluralRules)
            translated = translations(std::string(key) + "#" + category(counted.count, userLocale("LC_MESSAGES")));
        // Reached when no category function is set or the key with its category has no
        // translation.
        if (!translated) translated = translations(key);
    }
    // English calls exactly the whole number 1 one (ICU's rule for English, "i = 1 and v = 0").
    const bool one = counted.count == 1;
    return filled(std::move(translated), one ? counted.one : english, arguments);
}

const std::string& folderBusy() {
    // Made at the first call, once even when several threads arrive together, so the returned
    // reference stays good between calls.
    static const std::string text = "Another backup is writing to this folder.";
    return text;
}

}  // namespace orrery::Words
