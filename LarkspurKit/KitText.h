#pragma once
// The lookup behind every text of the kit's own table (Copy, and the words around
// Formatting's numbers): the translation of a key in the user's current language, filled
// with the arguments, or the English default when there is none that fits. Nothing is
// cached but the translation files, so a change of language shows at the next call.
#include "LarkspurKit/Placeholders.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace larkspur::KitText {

// Where a key's translation comes from; none when there is none.
using Translator = std::function<std::optional<std::string>(std::string_view key)>;

// The translation of `key`: by the translator installed, else from the kit's resource
// folder (Bundle::kitModule) in Language::current(). May be called from any thread.
std::optional<std::string> translation(std::string_view key);

// Makes `translator` the one the kit's texts are translated by, as tests do with a table
// of their own, and returns the one it replaces; an empty one puts the kit's folder back.
Translator install(Translator translator);

// One lookup of `key`, filled with the arguments.
template <Placeholders::Argument... Args>
std::string text(std::string_view key,
                 Placeholders::English<Placeholders::kindOf<std::type_identity_t<Args>>...> english,
                 const Args&... arguments) {
    const auto translated = translation(key);
    const auto view = translated ? std::optional<std::string_view>(*translated) : std::nullopt;
    return Placeholders::text<Args...>(view, english, arguments...);
}

}  // namespace larkspur::KitText
