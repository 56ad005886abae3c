#include "OrreryCore/texts/Words.h"

#include <mutex>
#include <utility>

namespace orrery::Words {

namespace {

std::mutex translationsLock;
Translations installed;  // guarded by translationsLock

}  // namespace

void installTranslations(Translations translations) {
    std::scoped_lock guard(translationsLock);
    installed = std::move(translations);
}

std::string text(std::string_view key, std::string_view english, std::span<const larkspur::TextArg> arguments) {
    Translations translations;
    {
        std::scoped_lock guard(translationsLock);
        translations = installed;
    }
    const auto translated = translations ? translations(key) : std::nullopt;
    const auto view = translated ? std::optional<std::string_view>(*translated) : std::nullopt;
    return larkspur::Placeholders::localized(view, english, arguments);
}

const std::string& folderBusy() {
    static const std::string text = "Another backup is writing to this folder.";
    return text;
}

}  // namespace orrery::Words
