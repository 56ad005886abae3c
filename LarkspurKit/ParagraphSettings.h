#pragma once
// How lines are joined into paragraphs.
#include "LarkspurKit/JsonFwd.h"

namespace larkspur {

struct ParagraphSettings {
    // The line spacing, as a multiple of the line height, up to which two lines belong to
    // one paragraph: they may lie (gap − 1) line heights and half a point apart.
    double gap = 1.45;
    // Rejoin a word split by a hyphen at a line end.
    bool joinHyphens = true;
    // Every line a paragraph of its own.
    bool keepLines = false;

    friend bool operator==(const ParagraphSettings&, const ParagraphSettings&) = default;
};

// {"gap":…,"joinHyphens":…,"keepLines":…}, every key required.
void to_json(Json& out, const ParagraphSettings& settings);
void from_json(const Json& in, ParagraphSettings& settings);

}  // namespace larkspur
