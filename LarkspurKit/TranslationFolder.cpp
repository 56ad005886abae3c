/*
 * Looks a key up in per-language tables that are loaded lazily from a folder. find() walks the
 * fallback tags and takes the first table that has the key; table() serves each tag from the cache
 * or fills it, so a language's file is read only when a lookup gets that far. Tables do not change
 * once cached, which lets find() search them without holding the lock.
 */
#include "LarkspurKit/TranslationFolder.h"

#include "LarkspurKit/Json.h"
#include "LarkspurKit/Language.h"
#include "LarkspurKit/MainBundle.h"

#include <utility>

namespace larkspur {

TranslationFolder::TranslationFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::optional<std::string> TranslationFolder::find(std::string_view language, std::string_view key) const {
    for (const std::string& tag : Language::fallbacks(language)) {
        const auto loaded = table(tag);
        if (auto it = loaded->find(key); it != loaded->end()) return it->second;
    }
    return std::nullopt;
}

TranslationFolder::Translator TranslationFolder::translator(std::optional<std::filesystem::path> folder) {
    if (!folder) return [](std::string_view) { return std::optional<std::string>(); };
    auto shared = std::make_shared<const TranslationFolder>(std::move(*folder));
    // The language is asked for at each call, so a change of language needs no new translator.
    return [shared](std::string_view key) { return shared->find(Language::current(), key); };
}

std::shared_ptr<const TranslationFolder::Table> TranslationFolder::table(const std::string& language) const {
    {
        std::scoped_lock guard(lock_);
        if (auto it = tables_.find(language); it != tables_.end()) return it->second;
    }
    // Read outside the lock; should two threads read the same file, the first kept wins.
    auto read = std::make_shared<Table>();
    const auto document = MainBundle::readInfo(folder_ / (language + ".json"));
    for (const auto& [key, value] : document.items())
        if (value.is_string()) read->emplace(key, value.get<std::string>());
    std::scoped_lock guard(lock_);
    return tables_.emplace(language, std::move(read)).first->second;
}

}  // namespace larkspur
