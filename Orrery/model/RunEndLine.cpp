/*
 * Turns the facts of an ended run into one log entry, as a sentence and as separate fields. Both
 * come from the same Facts and share the helpers for the end's name and the seconds, so they agree
 * on these. The functions keep no state, and text() can be called without writing anything.
 */
#include "Orrery/model/RunEndLine.h"

#include "LarkspurKit/Log.h"

#include <cstdio>
#include <variant>

namespace orrery::RunEndLine {

namespace {

std::string secondsText(double seconds) {
    // Three decimals give milliseconds, so 2.5 becomes "2.500"; snprintf cuts a longer text to the
    // buffer instead of overrunning it.
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

// The end's name: "finished", the stop's case, or what asked for the stop in the user's place.
std::string endName(const Facts& facts) {
    // stoppedBy replaces only a user's stop: with "SIGTERM" a User stop is named "SIGTERM", while
    // a Failed stop keeps its own case name.
    if (!facts.stop) return "finished";
    if (facts.stoppedBy && facts.stop->is<StopReason::User>()) return *facts.stoppedBy;
    return std::string(facts.stop->caseName());
}

std::string ending(const Facts& facts) {
    if (!facts.stop) return "finished";
    std::string how = "stopped (" + endName(facts);
    // Only the sentence carries the failure's text; the ORRERY_RUN_END field gets the bare name
    // from endName.
    if (const auto* failed = std::get_if<StopReason::Failed>(&facts.stop->value)) how += ": " + failed->text;
    return how + ")";
}

std::string files(int64_t count) { return std::to_string(count) + (count == 1 ? " file" : " files"); }

}  // namespace

std::string text(const Facts& facts) {
    std::string line = "The " + facts.kind + " run ended, " + ending(facts) + ": added " + files(facts.added) + " (" +
                       std::to_string(facts.updated) + " of them new edits)";
    // The sentence drops this part at zero, though write() still sends ORRERY_CARRIED as "0". One
    // added file, nothing else and 2.5 seconds read "added 1 file (0 of them new edits), skipped
    // 0, left 0, in 2.500 s".
    if (facts.carried > 0) line += ", with " + std::to_string(facts.carried) + " of the stopped run before";
    return line + ", skipped " + std::to_string(facts.skipped) + ", left " + std::to_string(facts.left) + ", in " +
           secondsText(facts.seconds) + " s";
}

void write(const std::string& subsystem, const Facts& facts) {
    larkspur::Log(subsystem, "run").write(larkspur::Log::Level::notice, text(facts),
                                          {{"ORRERY_RUN_KIND", facts.kind},
                                           {"ORRERY_RUN_END", endName(facts)},
                                           {"ORRERY_ADDED", std::to_string(facts.added)},
                                           {"ORRERY_CARRIED", std::to_string(facts.carried)},
                                           {"ORRERY_UPDATED", std::to_string(facts.updated)},
                                           {"ORRERY_SKIPPED", std::to_string(facts.skipped)},
                                           {"ORRERY_LEFT", std::to_string(facts.left)},
                                           {"ORRERY_SECONDS", secondsText(facts.seconds)}});
}

}  // namespace orrery::RunEndLine
