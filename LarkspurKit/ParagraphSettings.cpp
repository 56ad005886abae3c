/*
 * Writes and reads the settings as JSON under the same three key names in both directions, so a
 * key renamed in one function has to be renamed in the other.
 */
#include "LarkspurKit/ParagraphSettings.h"

#include "LarkspurKit/Json.h"

namespace larkspur {

void to_json(Json& out, const ParagraphSettings& settings) {
    json::put(out, "gap", settings.gap);
    json::put(out, "joinHyphens", settings.joinHyphens);
    json::put(out, "keepLines", settings.keepLines);
}

void from_json(const Json& in, ParagraphSettings& settings) {
    settings.gap = json::required<double>(in, "gap");
    settings.joinHyphens = json::required<bool>(in, "joinHyphens");
    settings.keepLines = json::required<bool>(in, "keepLines");
}

}  // namespace larkspur
