#pragma once
// The engine's text table: one function per text the user reads (Words::key, over the
// table of OrreryCore/texts/WordsTable.inc). A text is looked up by its key in the user's
// current language through the translations the application installs, and filled with
// its arguments by the kit's placeholder formatter; the English default is shown when
// there is no translation or none that fits. Nothing is cached here: a change of language
// shows at the next call. Every function may be called from any thread.
#include "LarkspurKit/Placeholders.h"
#include "OrreryCore/model/AppName.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orrery::Words {

// The translation of a key in the user's current language; none when there is none.
using Translations = std::function<std::optional<std::string>(std::string_view key)>;

// Makes `translations` the source of every text's translation from the next call on, as
// the application does once at start-up over the engine's resource folder. Without one,
// every text is English.
void installTranslations(Translations translations);

// Whether the library read is a Pictures folder: the texts that name the photo library
// then name the Pictures folder. Set by the application at start-up; false until then.
void installPicturesFolder(bool picturesFolder);
bool picturesFolder();

// The text of `key`: its translation when that asks for the same arguments as `english`,
// else `english`, filled with the arguments, each integer grouped as count() writes it.
std::string text(std::string_view key, std::string_view english, std::span<const larkspur::TextArg> arguments = {});

// The count that decides the noun of a text, and the text's English for a count of one.
struct Counted {
    int64_t count = 0;
    std::string_view one;
};
// The same for a text that counts a noun. Its translation is asked for under the key and
// the count's plural category in the user's language first ("check.missing#one",
// "check.missing#few", ... by ICU's plural rules for userLocale("LC_MESSAGES")), then under
// the key alone. The English is `counted.one` when English calls the count one, else
// `english`.
std::string text(std::string_view key, std::string_view english, std::span<const larkspur::TextArg> arguments,
                 Counted counted);

// The user's locale for the texts of `category` ("LC_TIME", "LC_NUMERIC", ...): the first
// of LC_ALL, the category and LANG that names one ("de_DE.UTF-8" gives "de_DE"); "en_US"
// when none does (also for "C" and "POSIX").
std::string userLocale(std::string_view category);
// The locale counts are written in, userLocale("LC_NUMERIC").
std::string countLocale();
// A count as the locale groups its digits: "20,000" in US English, "20.000" in German.
std::string count(int64_t value, std::string_view locale);
std::string count(int64_t value);
// Makes the texts write their counts with count() and ask a translation of a counted text
// under its plural category first, as the application does once at start-up. Until then
// counts are plain decimal and a translation is asked under its key alone. (Kept apart so
// that a program that shows no count, the `orrery` command, does not load ICU.)
void installCounts();

namespace detail {
using CountWriter = std::string (*)(int64_t value, std::string_view locale);
using PluralCategory = std::string (*)(int64_t count, std::string_view locale);
void setCounting(CountWriter write, PluralCategory category);
}  // namespace detail

// The application's name and its rule, decided below the texts since the run writes it too.
using orrery::appName;
using orrery::handOverName;
using orrery::makeAppName;

// Why a run did not start: another run holds the backup folder or the catalog.
const std::string& folderBusy();

}  // namespace orrery::Words
