/*
 * Passes QML's slider calls straight to the core's SliderRule and keeps no state, turning an
 * absent result into undefined.
 */
#include "LarkspurUI/SliderRuleQml.h"

#include "LarkspurUI/core/SliderRule.h"

namespace larkspur::ui {
namespace {

// A present 0 stays a number, so QML must compare with undefined and not test for truth.
QVariant orUndefined(const std::optional<double>& value) { return value ? QVariant(*value) : QVariant(); }

}  // namespace

QVariant SliderRuleQml::stepped(double candidate, double lower, double upper, double step) const {
    return orUndefined(SliderRule::stepped(candidate, lower, upper, step));
}

QVariant SliderRuleQml::dragCandidate(double pointer, double width, double lower, double upper) const {
    return orUndefined(SliderRule::dragCandidate(pointer, width, lower, upper));
}

double SliderRuleQml::knobOffset(double value, double width, double lower, double upper) const {
    return SliderRule::knobOffset(value, width, lower, upper);
}

}  // namespace larkspur::ui
