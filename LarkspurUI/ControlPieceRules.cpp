/*
 * Hands the texts and the cut worked out by BulkBar and Copy to QML, as strings and as maps whose
 * keys the QML side reads by name. It keeps no state, so each call builds its bar afresh.
 */
#include "LarkspurUI/ControlPieceRules.h"

#include "LarkspurKit/Copy.h"
#include "LarkspurUI/core/BulkBar.h"

#include <algorithm>

namespace larkspur::ui {

QString ControlPieceRules::tickAllShown() const { return QString::fromStdString(Copy::Ticks::tickAllShown()); }
QString ControlPieceRules::clear() const { return QString::fromStdString(Copy::Shortcuts::clear()); }

QVariantMap ControlPieceRules::tickBar(qint64 ticked, qint64 total, const QString& size, Untick untick) const {
    const BulkBar bar = BulkBar::ticks(ticked, total, size.isEmpty() ? std::nullopt : std::optional(size.toStdString()),
                                       untick == Shown ? BulkBar::Untick::shown : BulkBar::Untick::all, {}, {});
    return {{QStringLiteral("line"), QString::fromStdString(bar.line)},
            {QStringLiteral("untickTitle"), QString::fromStdString(bar.untickTitle)},
            {QStringLiteral("canUntick"), bar.canUntick}};
}

// A negative count becomes 0, because cast to size_t it would ask for a huge vector. Only the
// number of actions left is read back: if the bar keeps 3 of 5, shown is 3.
QVariantMap ControlPieceRules::selectionBar(qint64 selected, int actionCount) const {
    // The actions are the caller's script objects: the bar cuts them by place.
    const BulkBar bar = BulkBar::selection(selected, std::vector<BulkBar::Action>(size_t(std::max(actionCount, 0))));
    return {{QStringLiteral("line"), QString::fromStdString(bar.line)},
            {QStringLiteral("shown"), qsizetype(bar.actions.size())}};
}

}  // namespace larkspur::ui
