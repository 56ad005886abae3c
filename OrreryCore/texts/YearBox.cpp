/*
 * Both functions test the folded flag first, because a folded box carries a year too and would
 * otherwise pass for that year's own box.
 */
#include "OrreryCore/texts/YearBox.h"

#include "OrreryCore/texts/WordsKey.h"

namespace orrery {

std::string YearBox::key() const {
    if (earlier) return "earlier";
    return year ? std::to_string(*year) : "none";
}

std::string YearBox::title() const {
    if (earlier) return Words::key::yearsEarlier(std::to_string(year.value_or(0)));
    return year ? std::to_string(*year) : Words::key::yearsUndated();
}

}  // namespace orrery
