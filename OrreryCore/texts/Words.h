#pragma once
// The engine's text table: one function per text the user reads (Words::key, over the
// table of OrreryCore/texts/WordsTable.inc). A text is looked up by its key in the user's
// current language through the translations the application installs, and filled with
// its arguments by the kit's placeholder formatter; the English default is shown when
// there is no translation or none that fits. Nothing is cached here: a change of language
// shows at the next call. Every function may be called from any thread.
#include "LarkspurKit/Placeholders.h"
#include "OrreryCore/model/AppName.h"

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

// The text of `key`: its translation when that asks for the same arguments as `english`,
// else `english`, filled with the arguments.
std::string text(std::string_view key, std::string_view english, std::span<const larkspur::TextArg> arguments = {});

// The application's name and its rule, decided below the texts since the run writes it too.
using orrery::appName;
using orrery::handOverName;
using orrery::makeAppName;

// Why a run did not start: another run holds the backup folder or the catalog.
const std::string& folderBusy();

}  // namespace orrery::Words
