/*
 * Bounds the proposed height first and then decides whether the change is worth making.
 */
#include "OrreryCore/texts/WindowFit.h"

#include <cmath>

namespace orrery::WindowFit {

std::optional<double> height(bool growOnly, bool userSized, double proposed, double current, double minimum,
                             double maximum) {
    if (userSized) return std::nullopt;
    double fitted = proposed <= minimum ? minimum : proposed;
    // Applied last: minimum 400, maximum 300 and proposed 350 give 400, then 300.
    if (maximum < fitted) fitted = maximum;
    if (growOnly && fitted < current) return std::nullopt;
    if (std::abs(fitted - current) < 1) return std::nullopt;
    return fitted;
}

}  // namespace orrery::WindowFit
