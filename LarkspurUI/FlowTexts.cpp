/*
 * Hands the texts of Copy::Flow to QML as QStrings, looked up on each call.
 */
#include "LarkspurUI/FlowTexts.h"

#include "LarkspurKit/Copy.h"

#include <cmath>

namespace larkspur::ui {

QString FlowTexts::copy() const { return QString::fromStdString(Copy::Flow::copy()); }
QString FlowTexts::changedMind() const { return QString::fromStdString(Copy::Flow::changedMind()); }
QString FlowTexts::putBack() const { return QString::fromStdString(Copy::Flow::putBack()); }

// 2.6 is counted as 3, while NaN or an infinity becomes 0 because it cannot be rounded to an
// integer.
QString FlowTexts::skipped(double count) const {
    // QML numbers are doubles; a count is whole.
    return QString::fromStdString(Copy::Flow::skipped(std::isfinite(count) ? int64_t(std::llround(count)) : 0));
}

}  // namespace larkspur::ui
