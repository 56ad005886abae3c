#pragma once
// One box of the year strip: the items of one year of the library (or of none, for items
// without a creation date, or of several older years folded together), how many of them
// are on the drive and how many the next run copies.
#include <cstdint>
#include <optional>
#include <string>

namespace orrery {

struct YearBox {
    // The calendar year of the items' creation dates; none for the undated box. For a
    // folded box, the newest year folded in.
    std::optional<int64_t> year;
    int64_t items = 0;
    int64_t done = 0;     // items whose copy on the drive is complete
    int64_t copying = 0;  // items the next run copies
    bool earlier = false;  // several older years folded into one box

    // Tells the box from its siblings: "earlier", "none" for the undated box, else the year.
    std::string key() const;
    // "Up to 2019" for a folded box, "No date" for the undated one, else the year's digits.
    std::string title() const;

    friend bool operator==(const YearBox&, const YearBox&) = default;
};

}  // namespace orrery
