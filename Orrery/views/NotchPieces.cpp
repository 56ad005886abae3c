/*
 * Lets QML use the typed notch rules: the strings and maps NotchViewState exposes are turned back
 * into modes, moments and live states, NotchLook answers, and the answer goes out as text, number
 * or map. It keeps no state, so calls may come in any order. The names read here must match the
 * ones NotchViewState writes, or the fallbacks apply without a warning.
 */
#include "Orrery/views/NotchPieces.h"
#include "Orrery/views/QtText.h"

#include "Orrery/views/core/NotchLook.h"
#include "OrreryCore/texts/WordsKey.h"

#include <QVariantMap>

namespace orrery::views {

namespace {

// Compares with the same caseName that NotchViewState::mode() writes; a name that fits no mode
// reads as idle.
NotchMode modeNamed(const QString& name) {
    for (const NotchMode mode : {NotchMode::idle, NotchMode::live, NotchMode::moment, NotchMode::card})
        if (name == QString::fromUtf8(caseName(mode))) return mode;
    return NotchMode::idle;
}

std::optional<NotchPlan::Moment> momentNamed(const QVariant& name) {
    // An undefined value converts to an empty string, which matches no name and so gives no
    // moment.
    const QString given = name.toString();
    if (given == QLatin1String("start")) return NotchPlan::Moment::start;
    if (given == QLatin1String("finished")) return NotchPlan::Moment::finished;
    if (given == QLatin1String("stopped")) return NotchPlan::Moment::stopped;
    if (given == QLatin1String("checked")) return NotchPlan::Moment::checked;
    return std::nullopt;
}

// NotchViewState's map back into the live state; still for anything else.
NotchPlan::Live liveOf(const QVariant& value) {
    // A value that is not a map becomes an empty one, whose kind matches nothing and so reads as
    // still; a missing fraction reads as 0.
    const QVariantMap map = value.toMap();
    const QString kind = map.value(QStringLiteral("kind")).toString();
    const double fraction = map.value(QStringLiteral("fraction")).toDouble();
    if (kind == QLatin1String("share")) return NotchPlan::Live::share(fraction);
    if (kind == QLatin1String("waiting")) return NotchPlan::Live::waiting(fraction);
    if (kind == QLatin1String("paused")) return NotchPlan::Live::paused(fraction);
    return NotchPlan::Live::still();
}

}  // namespace

QString NotchPieces::stopTitle() const { return text(Words::key::progressStop()); }
QString NotchPieces::stopName() const { return text(Words::key::notchStop()); }
QString NotchPieces::openTitle() const { return text(Words::key::menuOpen()); }

QVariantMap NotchPieces::corners(const QString& mode, const QSizeF& notch) const {
    const auto corners = NotchLook::corners(modeNamed(mode), {.width = notch.width(), .height = notch.height()});
    return {{QStringLiteral("top"), corners.top}, {QStringLiteral("bottom"), corners.bottom}};
}

qreal NotchPieces::ringSweep(qreal share) const { return NotchLook::ringSweep(share); }

QVariant NotchPieces::livePercent(const QVariant& live) const { return text(NotchLook::livePercent(liveOf(live))); }

QVariant NotchPieces::startPercent(const QVariant& moment, const QVariant& share) const {
    const auto named = momentNamed(moment);
    if (!named) return {};
    // Undefined and 0 differ: an undefined share is passed as none, a share of 0 as the number 0.
    return text(NotchLook::startPercent(*named, share.isValid() ? std::optional(share.toDouble()) : std::nullopt));
}

QString NotchPieces::mark(const QVariant& moment, bool look) const {
    // No moment, or an unknown name, is marked as finished.
    switch (NotchLook::mark(momentNamed(moment).value_or(NotchPlan::Moment::finished), look)) {
        case NotchLook::Mark::glyph: return QStringLiteral("glyph");
        case NotchLook::Mark::check: return QStringLiteral("check");
        case NotchLook::Mark::warning: return QStringLiteral("warning");
    }
    return {};
}

QString NotchPieces::pauseName(const QString& title) const { return text(NotchLook::pauseName(title.toStdString())); }

}  // namespace orrery::views
