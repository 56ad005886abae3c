#pragma once
// The glass progress bar's arithmetic: its value limited to 0...1 (what is drawn and
// spoken) and the width of its fill.

namespace larkspur::ui::ProgressFill {

// 0 for v <= 0, 1 for v > 1, else v. A value that is not a number counts as 0: it is
// drawn as the empty bar and spoken as 0, never as "NaN".
double fraction(double value);

// max(height, trackWidth × fraction(value)): the fill is never narrower than it is tall,
// so an empty bar shows a dot, and a track narrower than the height is overflown.
double width(double trackWidth, double value, double height);

}  // namespace larkspur::ui::ProgressFill
