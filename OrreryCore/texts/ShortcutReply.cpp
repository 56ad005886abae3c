/*
 * Turns facts the caller has already gathered into the sentence a shortcut answers with. Nothing
 * here starts or stops a backup, so the caller must act on `starts` itself.
 */
#include "OrreryCore/texts/ShortcutReply.h"

#include "OrreryCore/Joined.h"
#include "OrreryCore/texts/WordsKey.h"

#include <utility>

namespace orrery::ShortcutReply {

Reply start(bool running, bool started, std::string reason) {
    if (running) return {.starts = false, .line = Words::key::shortcutAlready()};
    if (!started) return {.starts = false, .line = std::move(reason)};
    return {.starts = true, .line = Words::key::axStarted()};
}

Reply stop(bool stopped) {
    return {.starts = false, .line = stopped ? Words::key::shortcutStopped() : Words::key::shortcutNothing()};
}

std::string status(std::optional<std::string> line) {
    if (line) return std::move(*line);
    return Words::key::shortcutNotBacking();
}

std::string join(const std::vector<std::string>& lines) {
    std::vector<std::string> sentences;
    sentences.reserve(lines.size());
    // Looks only for a final '.', so "Done" gives "Done." and an empty line gives a lone ".".
    for (const std::string& line : lines) sentences.push_back(line.ends_with('.') ? line : line + ".");
    return joined(sentences, " ");
}

}  // namespace orrery::ShortcutReply
