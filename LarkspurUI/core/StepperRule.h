#pragma once
// The glass stepper's arithmetic: every value it writes is limited to its closed range,
// a step past the 64-bit range stops at that range's end (and so at the bound), and
// which arrow keys step it with or without its typed number field.
#include <cstdint>
#include <optional>

namespace larkspur::ui::StepperRule {

// min(max(value, lower), upper).
int64_t limit(int64_t value, int64_t lower, int64_t upper);

// limit(value + step) (`up`) or limit(value - step), saturating instead of overflowing.
int64_t stepped(int64_t value, int64_t step, bool up, int64_t lower, int64_t upper);

// Whether the minus (plus) button can act: the value lies above the lower (below the
// upper) bound.
bool canStepDown(int64_t value, int64_t lower);
bool canStepUp(int64_t value, int64_t upper);

// The typed number field's width: max(n, 3) x 9 + 8, n being the characters of the upper
// bound in decimal (a minus sign counts).
double fieldWidth(int64_t upper);

enum class Arrow { left, right, up, down };

// The direction an arrow key steps (true: up), or none when the key is left to the typed
// number field. A key that steps is consumed even when the value sits at the bound.
std::optional<bool> arrowStep(Arrow arrow, bool typed);

}  // namespace larkspur::ui::StepperRule
