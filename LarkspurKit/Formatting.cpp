/*
 * Builds the texts for sizes and percentages with ICU's number formatter and the kit's text table.
 * A byte count is scaled and rounded in integers first and reaches ICU as decimal text, so no
 * binary fraction can shift the rounding. The shared locale is the only state that changes; each
 * formatter takes a copy of it under the lock, so setLocale() may run at the same time.
 */
#include "LarkspurKit/Formatting.h"

#include "LarkspurKit/KitText.h"

#include <unicode/measunit.h>
#include <unicode/numberformatter.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <utility>

namespace larkspur::Formatting {

namespace {

std::mutex localeLock;
std::string shared = "en_US";  // guarded by localeLock

struct ByteUnit {
    icu::MeasureUnit (*unit)();
    int digits;  // the most fraction digits shown
};

const std::array<ByteUnit, 6> byteUnits = {{
    {icu::MeasureUnit::getByte, 0},
    {icu::MeasureUnit::getKilobyte, 1},
    {icu::MeasureUnit::getMegabyte, 1},
    {icu::MeasureUnit::getGigabyte, 2},
    {icu::MeasureUnit::getTerabyte, 2},
    {icu::MeasureUnit::getPetabyte, 2},
}};

uint64_t powerOfTen(int exponent) {
    uint64_t value = 1;
    while (exponent-- > 0) value *= 10;
    return value;
}

// `magnitude` / `step`, rounded half away from zero.
uint64_t dividedRounded(uint64_t magnitude, uint64_t step) {
    // Comparing the rest with step - rest avoids doubling it, which could overflow. 1550 by 100
    // gives 15 with rest 50, and 50 >= 50 rounds up to 16, shown as 1.6 KB.
    const uint64_t quotient = magnitude / step;
    const uint64_t rest = magnitude % step;
    return rest >= step - rest ? quotient + 1 : quotient;
}

// A count in one unit as decimal text exact to the unit's digits: "-1.5", "9223.37".
struct Scaled {
    size_t unit = 0;
    std::string decimal;
};

Scaled scaled(int64_t count) {
    // Negated as unsigned, because the smallest int64 has no positive counterpart: it gives
    // 9223372036854775808.
    const uint64_t magnitude = count < 0 ? 0 - static_cast<uint64_t>(count) : static_cast<uint64_t>(count);
    size_t unit = 0;
    uint64_t size = 1;  // bytes in one of the unit
    // Dividing the magnitude instead of multiplying `size` keeps the test clear of overflow. 1500
    // moves up to KB, as 1 >= 1, and stops there, as 1 < 1000.
    while (unit + 1 < byteUnits.size() && magnitude / 1000 >= size) {
        size *= 1000;
        ++unit;
    }
    uint64_t shown = 0;  // the rounded value in steps of the unit's last digit
    // Rounding can carry into the next unit: 999950 bytes are 9999.5 tenths of a KB, rounded to
    // 10000, which is not below 1000 * 10. In MB the same bytes round to 10 tenths, giving "1.0".
    while (true) {
        const uint64_t digits = powerOfTen(byteUnits[unit].digits);
        shown = dividedRounded(magnitude, size / digits);
        if (shown < 1000 * digits || unit + 1 == byteUnits.size()) break;
        size *= 1000;
        ++unit;
    }
    const int digits = byteUnits[unit].digits;
    std::string decimal = (count < 0 ? "-" : "") + std::to_string(shown / powerOfTen(digits));
    if (digits > 0) {
        std::string fraction = std::to_string(shown % powerOfTen(digits));
        // The zeros put in front keep the fraction's place value: 1050000000 bytes are 105
        // hundredths of a GB, so the rest 5 must become "05" for "1.05".
        decimal += "." + std::string(static_cast<size_t>(digits) - fraction.size(), '0') + fraction;
    }
    return Scaled{.unit = unit, .decimal = decimal};
}

icu::number::LocalizedNumberFormatter numbers() {
    return icu::number::NumberFormatter::withLocale(icu::Locale(locale().c_str()));
}

std::string utf8(const icu::number::FormattedNumber& formatted) {
    UErrorCode status = U_ZERO_ERROR;
    std::string out;
    formatted.toString(status).toUTF8String(out);
    return out;
}

}  // namespace

// Returns a copy, since a reference would be read after the lock is released.
std::string locale() {
    std::scoped_lock guard(localeLock);
    return shared;
}

void setLocale(std::string identifier) {
    std::scoped_lock guard(localeLock);
    shared = std::move(identifier);
}

std::string bytes(int64_t count) {
    if (count == 0) return KitText::text("unit.zeroKB", "0 KB");
    const Scaled value = scaled(count);
    const ByteUnit& unit = byteUnits[value.unit];
    UErrorCode status = U_ZERO_ERROR;
    // The digits are already rounded; maxFraction leaves out trailing zeros, so "1.0" appears as
    // "1".
    std::string text = utf8(numbers()
                                .unit(unit.unit())
                                .unitWidth(value.unit == 0 ? UNUM_UNIT_WIDTH_FULL_NAME : UNUM_UNIT_WIDTH_SHORT)
                                .precision(icu::number::Precision::maxFraction(unit.digits))
                                .formatDecimal(value.decimal.c_str(), status));
    // One letter replaces another, so positions stay valid while the search goes on.
    for (size_t at = text.find(" kB"); at != std::string::npos; at = text.find(" kB", at + 3)) text[at + 1] = 'K';
    return text;
}

std::string percent(int64_t value) {
    UErrorCode status = U_ZERO_ERROR;
    return utf8(numbers()
                    .unit(icu::MeasureUnit::getPercent())
                    .precision(icu::number::Precision::integer())
                    .formatInt(value, status));
}

std::optional<std::string> sizeChange(int64_t from, int64_t to) {
    if (from < 1) return std::nullopt;
    int64_t difference = 0;
    // The difference overflows for a `to` near the smallest int64, and then long double takes
    // over. From 200 to 150 is -50 / 200 * 100, that is "25% smaller".
    const double change = __builtin_sub_overflow(to, from, &difference)
                              ? static_cast<double>((static_cast<long double>(to) - from) / from * 100)
                              : static_cast<double>(difference) / static_cast<double>(from) * 100;
    // The largest double below 2^63: a rounded change beyond it would not convert to an
    // integer, so it is held there.
    constexpr double limit = 9223372036854774784.0;
    // The limit is the same on both sides, so p is never the smallest int64 and -p below cannot
    // overflow.
    const int64_t p = static_cast<int64_t>(std::clamp(std::round(change), -limit, limit));
    if (p == 0) return KitText::text("size.same", "About the same size");
    if (p < 0) return KitText::text("size.smaller", "%@ smaller", percent(-p));
    return KitText::text("size.larger", "%@ larger", percent(p));
}

}  // namespace larkspur::Formatting
