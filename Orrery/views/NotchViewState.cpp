/*
 * Holds the latest NotchView and presents it to QML, with names for enum values and undefined for
 * values that are absent. take() replaces the whole view and then signals the fields that changed,
 * so bindings on the others are not run again.
 */
#include "Orrery/views/NotchViewState.h"
#include "Orrery/views/QtText.h"

#include <QVariantMap>

namespace orrery::views {

namespace {

// momentNamed in NotchPieces.cpp reads these exact strings back, so both must change together.
QString momentName(NotchPlan::Moment moment) {
    switch (moment) {
        case NotchPlan::Moment::start: return QStringLiteral("start");
        case NotchPlan::Moment::finished: return QStringLiteral("finished");
        case NotchPlan::Moment::stopped: return QStringLiteral("stopped");
        case NotchPlan::Moment::checked: return QStringLiteral("checked");
    }
    return {};
}

}  // namespace

NotchViewState::NotchViewState(QObject* parent) : QObject(parent) {}

QString NotchViewState::mode() const { return QString::fromUtf8(caseName(view_.mode)); }

QVariant NotchViewState::live() const {
    QVariantMap map{{QStringLiteral("kind"), QString::fromUtf8(view_.live.caseName())}};
    if (const auto fraction = view_.live.fraction()) map.insert(QStringLiteral("fraction"), *fraction);
    return map;
}

QVariant NotchViewState::files() const { return text(view_.files); }
QVariant NotchViewState::size() const { return text(view_.size); }
QVariant NotchViewState::pause() const { return text(view_.pause); }

QVariant NotchViewState::moment() const { return view_.moment ? QVariant(momentName(*view_.moment)) : QVariant(); }

// A share of 0 is present and comes out as 0; only an absent one is undefined.
QVariant NotchViewState::share() const { return view_.share ? QVariant(*view_.share) : QVariant(); }

void NotchViewState::take(const NotchView& view) {
    // The new view is stored in full before the first signal, so a handler reads new values even
    // for fields announced later. If just the live fraction moves from 0.41 to 0.42, liveChanged
    // is the single signal; an equal view gives none.
    const NotchView old = std::exchange(view_, view);
    // The motion first: the shape's animation reads it when the shape changes.
    if (old.motion != view.motion) emit motionChanged();
    if (old.mode != view.mode) emit modeChanged();
    if (old.shape != view.shape) emit shapeChanged();
    if (old.notch != view.notch) emit notchChanged();
    if (old.live != view.live) emit liveChanged();
    if (old.line != view.line) emit lineChanged();
    if (old.files != view.files) emit filesChanged();
    if (old.size != view.size) emit sizeChanged();
    if (old.pause != view.pause) emit pauseChanged();
    if (old.moment != view.moment) emit momentChanged();
    if (old.caption != view.caption) emit captionChanged();
    if (old.look != view.look) emit lookChanged();
    if (old.share != view.share) emit shareChanged();
}

}  // namespace orrery::views
