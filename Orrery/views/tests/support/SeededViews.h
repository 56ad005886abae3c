#pragma once
// Pieces the views' tests and the gallery seed their windows with: a thumbnail of one
// colour, and a notch moment on a screen with a 200 x 32 notch or as the pill.
#include "Orrery/views/core/NotchController.h"
#include "platform/photos/PhotoLibrary.h"

#include <QColor>
#include <QImage>

#include <memory>
#include <optional>
#include <string>

namespace larkspur::ui::test {
class StepClock;
}

namespace orrery::views::test {

// Qt Quick's animations on a hand-stepped clock while this lives (the harness's StepClock),
// for a program that draws pictures: made after the first window.
class SteppedAnimations {
public:
    SteppedAnimations();
    ~SteppedAnimations();
    SteppedAnimations(const SteppedAnimations&) = delete;
    SteppedAnimations& operator=(const SteppedAnimations&) = delete;
    void advance(qint64 milliseconds);

private:
    std::unique_ptr<larkspur::ui::test::StepClock> clock_;
};

// Whether `image` shows more than one colour (the harness's not-blank check).
bool drawn(const QImage& image);

inline constexpr larkspur::Size seededNotch{.width = 200, .height = 32};

// A 160 x 120 picture of `colour`, encoded as PNG, asked for at 112 x 112.
platform::photos::Image encodedPicture(const QColor& colour);

// The moment `which` with its caption, beside the notch when `notched`, else as the pill.
NotchView notchMoment(NotchPlan::Moment which, std::string caption, bool notched, bool look = false,
                      std::optional<double> share = std::nullopt);

}  // namespace orrery::views::test
