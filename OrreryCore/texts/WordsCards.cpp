/*
 * Compares the numbers to choose which text of the table to fill, for the next run's size and for
 * a year box's label.
 */
#include "OrreryCore/texts/WordsCards.h"

#include "OrreryCore/texts/WordsKey.h"

#include "LarkspurKit/Formatting.h"

namespace orrery::Words {

std::string runToCopy(int64_t items, int64_t bytes) {
    const std::string size = larkspur::Formatting::bytes(bytes);
    if (items < 1) return key::runToCopyEdits(size);
    return key::runToCopy(items, size);
}

std::string yearsAx(std::string_view year, int64_t items, int64_t done, std::string_view drive, bool copyingNow) {
    const std::string itemsText = key::yearsItems(items);
    // Tested before `copyingNow`, so 5 of 5 reads as all there during a copy; 0 of 0 does too.
    if (done >= items) return key::yearsAxAll(year, itemsText, drive);
    if (copyingNow) return key::yearsAxCopying(year, itemsText, done, drive);
    if (done != 0) return key::yearsAxSome(year, itemsText, done, drive);
    return key::yearsAxNone(year, itemsText, drive);
}

}  // namespace orrery::Words
