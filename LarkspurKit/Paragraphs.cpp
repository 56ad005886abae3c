/*
 * Joins lines into paragraphs in one pass over the non-blank lines, holding at most one open
 * paragraph. Each line is compared with the last line taken in, and either extends the open
 * paragraph or closes it and starts the next. Headings are judged against a median taken over all
 * kept lines beforehand. The working structs point into the caller's lines, which must outlive the
 * call.
 */
#include "LarkspurKit/Paragraphs.h"

#include "LarkspurKit/Blanks.h"
#include "LarkspurKit/Unicode.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <optional>

namespace larkspur::Paragraphs {

namespace {

struct Line {
    std::string text;  // trimmed, not empty
    const TextLine* source = nullptr;
};

struct Building {
    std::string text;
    double size = 0;
    const TextLine* last = nullptr;
};

std::vector<Line> nonBlankLines(const std::vector<TextLine>& lines) {
    std::vector<Line> out;
    for (const TextLine& line : lines)
        if (std::string text = Blanks::trimmed(line.text); !text.empty()) out.push_back({std::move(text), &line});
    return out;
}

// The size at index count/2 of the sorted sizes (the upper middle one for an even count).
double medianSize(const std::vector<Line>& lines) {
    std::vector<double> sizes;
    for (const Line& line : lines) sizes.push_back(line.source->size);
    // A total order, so that a size that is not a number cannot break the sort.
    std::ranges::sort(sizes, [](double a, double b) { return std::strong_order(a, b) < 0; });
    // Needs at least one line; make() returns early when none is left.
    return sizes[sizes.size() / 2];
}

// Tops lie above bottoms, so y grows upwards and the distance is negative for overlapping lines.
// With a height of 10 and a gap of 1.45, lines may lie 0.45 * 10 + 0.5 = 5 points apart and the
// new one may be indented by up to 12.
bool continues(const Building& paragraph, const TextLine& line, double gap) {
    const TextLine& last = *paragraph.last;
    const double h = std::max(last.top - last.bottom, 1.0);
    const double distance = last.bottom - line.top;
    // The size compared is that of the paragraph's first line, which append() never changes, so
    // small differences cannot add up from line to line. At size 12 the difference must stay below
    // 1.8; the floor of 1 point serves small text.
    const double tolerance = std::max(0.15 * paragraph.size, 1.0);
    const double indent = line.left - last.left;
    return distance <= (gap - 1) * h + 0.5 && std::abs(paragraph.size - line.size) < tolerance && !(1.2 * h < indent);
}

// Whether the text's first user-perceived character is lower-case.
bool startsLowerCase(const std::string& text) {
    const std::vector<size_t> bounds = Unicode::graphemeBounds(text);
    // Two bounds are needed to delimit the first character, so the size check guards the access to
    // the second.
    return bounds.size() > 1 && Unicode::isLowerCase(std::string_view(text).substr(0, bounds[1]));
}

void append(Building& paragraph, const Line& line, bool joinHyphens) {
    // "exam-" followed by "ple" becomes "example"; before anything but a lower-case start the
    // hyphen stays and a space follows.
    if (joinHyphens && paragraph.text.ends_with('-') && startsLowerCase(line.text)) {
        paragraph.text.pop_back();
    } else {
        paragraph.text += ' ';
    }
    paragraph.text += line.text;
    paragraph.last = line.source;
}

}  // namespace

std::vector<Paragraph> make(const std::vector<TextLine>& lines, const ParagraphSettings& settings) {
    const std::vector<Line> kept = nonBlankLines(lines);
    if (kept.empty()) return {};
    // Sizes 10, 10, 10 and 14 have the median 10, so the threshold is 13 and only the last line is
    // large enough for a heading.
    const double threshold = 1.3 * medianSize(kept);
    std::vector<Paragraph> out;
    std::optional<Building> current;
    const auto close = [&] {
        // Leaves the paragraph in place: the caller either replaces it at once or is finished.
        if (current) out.push_back({current->text, current->size, current->size >= threshold});
    };
    for (const Line& line : kept) {
        if (current && !settings.keepLines && continues(*current, *line.source, settings.gap)) {
            append(*current, line, settings.joinHyphens);
            continue;
        }
        close();
        current = Building{line.text, line.source->size, line.source};
    }
    // The last paragraph has no following line to close it.
    close();
    return out;
}

}  // namespace larkspur::Paragraphs
