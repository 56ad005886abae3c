#pragma once
// The year strip under the cards: which of the backup's year boxes show at a given width,
// and what each box says, offers and draws. The strip lays its boxes out in columns at
// least 104 points wide with 12 points between them, two rows at most; older years beyond
// that fold into one "earlier" box.
#include "OrreryCore/texts/YearBox.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orrery::views::YearStripRules {

constexpr double columnMinimum = 104;
constexpr double gap = 12;
constexpr int64_t rows = 2;

// Columns that fit in `width`: max(1, ⌊(width + 12) / 116⌋).
int64_t columns(double width);
// How many boxes fit in `width`: two rows of columns.
int64_t limit(double width);
// The width of one column when `width` is shared among columns(width) columns.
double columnWidth(double width);

// The boxes shown at `width`: the model's shown years folded to limit(width); none before
// the width is measured (0 or less).
std::vector<YearBox> boxes(const std::vector<YearBox>& shownYears, double width);

// A box holds something and all of it is on the drive.
bool complete(const YearBox& box);
// At least one of `boxes` is not complete.
bool someIncomplete(const std::vector<YearBox>& boxes);
// The box is drawn subdued: it is complete while another is not.
bool quiet(const YearBox& box, bool someIncomplete);
// The progress line shows: the box is partly on the drive.
bool partlyDone(const YearBox& box);
// The progress line's value: done / items, 0 for a box without items.
double progress(const YearBox& box);

// The arguments the spoken label is made from.
struct Spoken {
    std::string title;
    int64_t items = 0;
    int64_t done = 0;
    std::string drive;
    // The running backup still copies items of this box.
    bool copyingNow = false;

    friend bool operator==(const Spoken&, const Spoken&) = default;
};
Spoken spoken(const YearBox& box, const std::string& drive, bool running);
// What assistive technologies read for the box.
std::string label(const YearBox& box, const std::string& drive, bool running);
// The box's help tip and accessibility hint: it opens the year's folder. Empty for the
// folded box and the undated one, whose click opens another folder than a year's.
std::string hint(const YearBox& box);
// The box opens its folder on the drive when clicked: the drive has a verdict and the box
// has something on it.
bool opens(const YearBox& box, bool driveJudged);

// Whether a box draws its check in, watched over the box's life: the check is drawn when
// the box turns complete while a backup runs, never when it first shows (already complete
// or not), and once drawn it stays so for as long as the box shows.
class CheckWatch {
public:
    // The box's completeness now, and whether a backup runs now.
    void see(bool complete, bool running);
    bool drew() const { return drew_; }

private:
    bool seen_ = false;
    bool complete_ = false;
    bool drew_ = false;
};

// Everything one box view shows, from the strip's state.
struct BoxFace {
    YearBox box;
    std::string key;
    std::string title;
    std::string itemsLine;
    bool complete = false;
    bool quiet = false;
    bool partlyDone = false;
    double progress = 0;
    std::string label;
    std::string hint;
    bool opens = false;

    friend bool operator==(const BoxFace&, const BoxFace&) = default;
};

// The faces of the boxes shown at `width`, in order.
std::vector<BoxFace> faces(const std::vector<YearBox>& shownYears, double width, const std::string& drive,
                           bool running, bool driveJudged);

}  // namespace orrery::views::YearStripRules
