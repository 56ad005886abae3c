/*
 * Gives the view tests fixed input and control over animation time: a one-colour PNG picture, a
 * notch view showing a moment, a check that a drawing is not blank, and a clock moved on by hand.
 * The helpers are independent of each other, and the clock is the only state, held by its
 * SteppedAnimations object.
 */
#include "Orrery/views/tests/support/SeededViews.h"

#include "testing/ui/Screenshot.h"
#include "testing/ui/StepClock.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstring>

namespace orrery::views::test {

SteppedAnimations::SteppedAnimations() : clock_(std::make_unique<larkspur::ui::test::StepClock>()) {}
// Defined where StepClock is a complete type, which the unique_ptr needs to delete it.
SteppedAnimations::~SteppedAnimations() = default;
void SteppedAnimations::advance(qint64 milliseconds) { clock_->advance(milliseconds); }

bool drawn(const QImage& image) { return bool(larkspur::ui::test::notBlank(image)); }

platform::photos::Image encodedPicture(const QColor& colour) {
    QImage drawn(160, 120, QImage::Format_RGB32);
    drawn.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    drawn.save(&buffer, "PNG");
    platform::photos::Image image{.targetWidth = 112, .targetHeight = 112};
    // The size is known only once the PNG is written.
    image.encoded.resize(static_cast<std::size_t>(bytes.size()));
    std::memcpy(image.encoded.data(), bytes.constData(), image.encoded.size());
    return image;
}

NotchView notchMoment(NotchPlan::Moment which, std::string caption, bool notched, bool look,
                      std::optional<double> share) {
    return {.mode = NotchMode::moment,
            .shape = notched ? larkspur::Size{.width = seededNotch.width + 156, .height = seededNotch.height + 30}
                             : larkspur::Size{.width = 340, .height = 64},
            .notch = notched ? seededNotch : larkspur::Size{},
            .moment = which,
            .caption = std::move(caption),
            .look = look,
            .share = share};
}

}  // namespace orrery::views::test
