#pragma once
// The year strip under the hero band: one box per year of the library with how many of
// its items are on the drive and how many the next run copies, newest year first and the
// undated box last; and the folding of a long strip into a fixed number of boxes.
#include "OrreryCore/model/Calendar.h"
#include "OrreryCore/texts/YearBox.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace orrery {
struct AssetRow;
struct CatalogEntry;
struct Plan;
}  // namespace orrery

namespace orrery::YearStrip {

// The boxes of a strip, counted from the library's rows `assets` (the shown ones, or all
// with `includeHidden`; the first row of each identifier), or, when `assets` is null, from
// the rows of the catalog's entries that are not gone (and not hidden, unless
// `includeHidden`). An item the plan copies counts as copying; otherwise one whose entry
// is complete, not gone and not `queued` (asset identifiers) counts as done. Years are
// those of the creation dates in `calendar`. Linear in rows and entries.
std::vector<YearBox> count(const std::vector<AssetRow>* assets, const std::map<std::string, CatalogEntry>& entries,
                           const Plan* plan, bool includeHidden, const Calendar& calendar,
                           const std::set<std::string>& queued);

// A counted strip folded to `limit` boxes: the newest dated boxes that leave room, one
// "earlier" box summing the older ones (with the newest year among them), then the
// undated box. A strip of at most `limit` boxes, or a `limit` below 2, stays as it is.
std::vector<YearBox> boxes(const std::vector<YearBox>& boxes, int64_t limit);

}  // namespace orrery::YearStrip
