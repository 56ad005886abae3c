/*
 * Carries loop and flight calculations between QML and the core. A flight lives in QML as a map;
 * each call rebuilds a DockFlight from it, and flight and appending return maps again. No list of
 * flights is kept here, so QML holds it and passes it in each time.
 */
#include "LarkspurUI/FlowMath.h"

#include "LarkspurUI/KitEasing.h"
#include "LarkspurUI/core/DockFlight.h"
#include "LarkspurUI/core/FlowLoops.h"

#include <cmath>

namespace larkspur::ui {
namespace {

DockFlight::Rect rectOf(const QVariant& value) {
    const QRectF rect = value.toRectF();
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

QRectF toQRect(const DockFlight::Rect& rect) { return {rect.x, rect.y, rect.width, rect.height}; }

// The keys must match those in mapOf. A missing key raises no error: it reads as an empty string,
// an empty rectangle at 0,0 or false.
DockFlight flightOf(const QVariantMap& map) {
    return {.id = map.value(QStringLiteral("id")).toString().toStdString(),
            .from = rectOf(map.value(QStringLiteral("from"))),
            .to = rectOf(map.value(QStringLiteral("to"))),
            .tag = map.value(QStringLiteral("tag")).toString().toStdString(),
            .back = map.value(QStringLiteral("back")).toBool()};
}

QVariantMap mapOf(const DockFlight& flight) {
    return {{QStringLiteral("id"), QString::fromStdString(flight.id)},
            {QStringLiteral("from"), toQRect(flight.from)},
            {QStringLiteral("to"), toQRect(flight.to)},
            {QStringLiteral("tag"), QString::fromStdString(flight.tag)},
            {QStringLiteral("back"), flight.back}};
}

}  // namespace

// breathSeconds covers one way only, hence the factor 2: a value of 1.5 would give 3000. Rounding
// keeps a product just below a whole number from losing a millisecond in the cast.
int FlowMath::breathMilliseconds() const { return static_cast<int>(std::lround(2 * FlowLoops::breathSeconds * 1000)); }
double FlowMath::breathRise() const { return FlowLoops::breathRise; }
double FlowMath::breathOpacity() const { return FlowLoops::breathOpacity; }

QVariantMap FlowMath::streamLoop(double size, double gap) const {
    const auto loop = FlowLoops::streamLoop(size, gap);
    // The other keys are left out, so QML must check loops before it reads them.
    if (!loop) return {{QStringLiteral("loops"), false}};
    return {{QStringLiteral("loops"), true},
            {QStringLiteral("milliseconds"), loop->seconds * 1000},
            {QStringLiteral("from"), loop->from},
            {QStringLiteral("to"), loop->to},
            {QStringLiteral("steps"), FlowLoops::frameSteps(loop->seconds)}};
}

double FlowMath::stepped(double progress, int steps) const { return FlowLoops::stepped(progress, steps); }

double FlowMath::breath(double progress) const {
    static const QEasingCurve easing = easingOf(MotionSpec::Curve::easeInOut());
    // The frame count spans both ways, matching breathMilliseconds, as progress runs over the full
    // breath.
    static const int steps = FlowLoops::frameSteps(2 * FlowLoops::breathSeconds);
    // There in the first half, back in the second.
    const double way = 2 * FlowLoops::stepped(progress, steps);
    // Folds the way at 1, so it runs up and then back. Leaving frame steps aside, progress 0.25
    // gives 0.5, and 0.75 gives 1.5, which folds to 0.5 as well. Easing after the fold makes the
    // return mirror the rise.
    return easing.valueForProgress(way <= 1 ? way : 2 - way);
}

QVariantMap FlowMath::flight(const QRectF& from, const QRectF& to, const QString& tag, bool back) const {
    return mapOf(DockFlight::make(rectOf(from), rectOf(to), tag.toStdString(), back));
}

// The list passed in stays as it was; QML has to store the returned one.
QVariantList FlowMath::appending(const QVariantMap& flight, const QVariantList& flights, bool skip) const {
    std::vector<DockFlight> list;
    list.reserve(flights.size());
    for (const QVariant& each : flights) list.push_back(flightOf(each.toMap()));
    QVariantList result;
    // Qualified, since the method hides the core function of the same name.
    for (const DockFlight& each : larkspur::ui::appending(flightOf(flight), std::move(list), skip))
        result.push_back(mapOf(each));
    return result;
}

QVariantMap FlowMath::place(const QVariantMap& flight, double t) const {
    const FlightPlace place = flightPlace(flightOf(flight), t);
    return {{QStringLiteral("x"), place.x},
            {QStringLiteral("y"), place.y},
            {QStringLiteral("scale"), place.scale},
            {QStringLiteral("opacity"), place.opacity}};
}

}  // namespace larkspur::ui
