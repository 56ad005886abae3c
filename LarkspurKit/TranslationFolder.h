#pragma once
// The translations of a text table: a folder holding one file per language, named after
// the language's tag ("de.json", "pt-BR.json"), each a JSON object from key to text.
// A file is read once, on first use, and kept; members that are not texts are passed over,
// and a missing or unreadable file translates nothing.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace larkspur {

class TranslationFolder {
public:
    explicit TranslationFolder(std::filesystem::path folder);

    TranslationFolder(const TranslationFolder&) = delete;
    TranslationFolder& operator=(const TranslationFolder&) = delete;

    const std::filesystem::path& folder() const { return folder_; }

    // The text of `key` in `language`, else in the languages it falls back to ("de-DE",
    // then "de"); none when none of them has one. May be called from any thread.
    std::optional<std::string> find(std::string_view language, std::string_view key) const;

    // A key's translation in the user's language of the moment (Language::current()).
    using Translator = std::function<std::optional<std::string>(std::string_view key)>;

    // The translator a text table installs over the folder, which is read from as long as
    // the translator lives; without a folder it translates nothing.
    static Translator translator(std::optional<std::filesystem::path> folder);

private:
    using Table = std::map<std::string, std::string, std::less<>>;

    // The table of one language, read on first use.
    std::shared_ptr<const Table> table(const std::string& language) const;

    std::filesystem::path folder_;
    mutable std::mutex lock_;
    mutable std::map<std::string, std::shared_ptr<const Table>> tables_;  // guarded by lock_
};

}  // namespace larkspur
