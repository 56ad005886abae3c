/*
 * Turns the year boxes and a width into finished faces for the strip. faces() is where it comes
 * together: boxes() folds the years to what limit() allows, someIncomplete() looks once over the
 * result, and each box then gets its texts and flags from the small rules above it. CheckWatch
 * stands apart and is the only one with memory, fed through see().
 */
#include "Orrery/views/core/YearStripRules.h"

#include "OrreryCore/texts/WordsCards.h"
#include "OrreryCore/texts/WordsKey.h"
#include "OrreryCore/texts/YearStrip.h"

#include <algorithm>
#include <cmath>

namespace orrery::views::YearStripRules {

int64_t columns(double width) {
    // n columns need 104n + 12(n - 1) points, which is 116n - 12, hence the gap added to the
    // width: 336 gives 348 / 116 = 3 columns, 335 gives 2.
    return std::max<int64_t>(1, static_cast<int64_t>(std::floor((width + gap) / (columnMinimum + gap))));
}

int64_t limit(double width) { return columns(width) * rows; }

double columnWidth(double width) {
    const auto count = static_cast<double>(columns(width));
    // At 400 points there are 3 columns of (400 - 24) / 3, about 125.3 each; the lower bound keeps
    // a negative width from giving a negative column.
    return std::max(0.0, (width - gap * (count - 1)) / count);
}

std::vector<YearBox> boxes(const std::vector<YearBox>& shownYears, double width) {
    // Written as a negation so that a NaN width gives no boxes either.
    if (!(width > 0)) return {};
    return YearStrip::boxes(shownYears, limit(width));
}

bool complete(const YearBox& box) { return box.items >= 1 && box.done >= box.items; }

bool someIncomplete(const std::vector<YearBox>& boxes) {
    return std::ranges::any_of(boxes, [](const YearBox& box) { return !complete(box); });
}

bool quiet(const YearBox& box, bool someIncomplete) { return someIncomplete && complete(box); }

bool partlyDone(const YearBox& box) {
    // Without items, a count of done other than 0 still reads as partly done, although progress()
    // gives 0 for such a box.
    if (box.items < 1) return box.done != 0;
    return box.done > 0 && box.done < box.items;
}

double progress(const YearBox& box) {
    return box.items < 1 ? 0.0 : static_cast<double>(box.done) / static_cast<double>(box.items);
}

Spoken spoken(const YearBox& box, const std::string& drive, bool running) {
    return Spoken{.title = box.title(),
                  .items = box.items,
                  .done = box.done,
                  .drive = drive,
                  .copyingNow = running && box.copying >= 1};
}

std::string label(const YearBox& box, const std::string& drive, bool running) {
    const Spoken said = spoken(box, drive, running);
    return Words::yearsAx(said.title, said.items, said.done, said.drive, said.copyingNow);
}

std::string hint(const YearBox& box) {
    if (!box.year || box.earlier) return {};
    return Words::key::yearsHint();
}

bool opens(const YearBox& box, bool driveJudged) { return driveJudged && box.done >= 1; }

void CheckWatch::see(bool complete, bool running) {
    // Must read complete_ before it is overwritten below, since the check needs the step from
    // incomplete to complete between two calls.
    if (seen_ && !complete_ && complete && running) drew_ = true;
    seen_ = true;
    complete_ = complete;
}

std::vector<BoxFace> faces(const std::vector<YearBox>& shownYears, double width, const std::string& drive,
                           bool running, bool driveJudged) {
    const std::vector<YearBox> shown = boxes(shownYears, width);
    // Judged on the folded boxes, so a box is quiet only when another one on show is incomplete.
    const bool anyIncomplete = someIncomplete(shown);
    std::vector<BoxFace> result;
    result.reserve(shown.size());
    for (const YearBox& box : shown) {
        result.push_back(BoxFace{.box = box,
                                 .key = box.key(),
                                 .title = box.title(),
                                 .itemsLine = Words::key::yearsItems(box.items),
                                 .complete = complete(box),
                                 .quiet = quiet(box, anyIncomplete),
                                 .partlyDone = partlyDone(box),
                                 .progress = progress(box),
                                 .label = label(box, drive, running),
                                 .hint = hint(box),
                                 .opens = opens(box, driveJudged)});
    }
    return result;
}

}  // namespace orrery::views::YearStripRules
