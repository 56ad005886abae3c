/*
 * Turns the facts of an ended run into one log entry, made of a readable sentence and separate
 * fields. text() builds the sentence and write() logs it with the same numbers as fields; both use
 * secondsText(), so the duration reads the same in the two places.
 */
#include "Orrery/RunEndLine.h"

#include "LarkspurKit/Log.h"

#include <cstdio>
#include <variant>

namespace orrery::RunEndLine {

namespace {

// Rounds to milliseconds: 12.3456 becomes "12.346".
std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

// No stop reason means that the run came to its own end. Only a Failed reason adds its text after
// the case name, inside the parentheses.
std::string ending(const std::optional<StopReason>& stop) {
    if (!stop) return "finished";
    std::string how = "stopped (" + std::string(stop->caseName());
    if (const auto* failed = std::get_if<StopReason::Failed>(&stop->value)) how += ": " + failed->text;
    return how + ")";
}

}  // namespace

std::string text(const Facts& facts) {
    // The new edits are worded as a part of the added files: 10 added and 3 updated reads as 10
    // files, not 13.
    return "The " + facts.kind + " run ended, " + ending(facts.stop) + ": added " + std::to_string(facts.added) +
           " files (" + std::to_string(facts.updated) + " of them new edits), skipped " +
           std::to_string(facts.skipped) + ", left " + std::to_string(facts.left) + ", in " +
           secondsText(facts.seconds) + " s";
}

void write(const std::string& subsystem, const Facts& facts) {
    // ORRERY_RUN_END holds just the case name or "finished", so the text of a failure is found
    // only in the sentence.
    larkspur::Log(subsystem, "run").write(
        larkspur::Log::Level::notice, text(facts),
        {{"ORRERY_RUN_KIND", facts.kind},
         {"ORRERY_RUN_END", facts.stop ? std::string(facts.stop->caseName()) : "finished"},
         {"ORRERY_ADDED", std::to_string(facts.added)},
         {"ORRERY_UPDATED", std::to_string(facts.updated)},
         {"ORRERY_SKIPPED", std::to_string(facts.skipped)},
         {"ORRERY_LEFT", std::to_string(facts.left)},
         {"ORRERY_SECONDS", secondsText(facts.seconds)}});
}

}  // namespace orrery::RunEndLine
