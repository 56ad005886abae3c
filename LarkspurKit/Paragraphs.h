#pragma once
// Lines taken from a laid-out page joined back into paragraphs: words split by a hyphen at
// a line end rejoined, and headings told from body text by their size.
#include "LarkspurKit/Paragraph.h"
#include "LarkspurKit/ParagraphSettings.h"
#include "LarkspurKit/TextLine.h"

#include <vector>

namespace larkspur::Paragraphs {

// The paragraphs of the lines, taken in the order given (reading order; never re-sorted by
// position). Blanks (Zs and tab) at a line's ends are dropped and blank lines skipped. A
// line continues the paragraph above when it lies close enough below its last line, has
// about its size and is not indented much further; a paragraph at least 1.3 times the
// median line size is a heading.
std::vector<Paragraph> make(const std::vector<TextLine>& lines, const ParagraphSettings& settings);

}  // namespace larkspur::Paragraphs
