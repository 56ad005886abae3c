/*
 * Hands QML the card's texts, sizes and overflow choice by passing each call on to the shared
 * rules and wordings. It holds no state of its own; the work done here is converting between Qt's
 * types and the standard ones those rules take.
 */
#include "Orrery/views/CardPieces.h"
#include "Orrery/views/QtText.h"

#include "LarkspurKit/Copy.h"
#include "Orrery/model/FilesRun.h"
#include "Orrery/views/core/CardRule.h"
#include "OrreryCore/texts/WordsHistory.h"
#include "OrreryCore/texts/WordsKey.h"

#include <QVariantMap>

#include <algorithm>
#include <string>
#include <vector>

namespace orrery::views {

QString CardPieces::more() const { return text(larkspur::Copy::Tools::more()); }
QString CardPieces::showList() const { return text(Words::key::cardShowList()); }
QString CardPieces::connected() const { return text(Words::key::cardConnected()); }
QString CardPieces::notConnected() const { return text(Words::key::cardNotConnected()); }
qreal CardPieces::actionSpacing() const { return CardRule::actionSpacing; }
qreal CardPieces::skippedListWidth() const { return CardRule::skippedListWidth; }

QVariantList CardPieces::fileSources() const {
    QVariantList sources;
    // The loop keeps the order of sourceNames, so reordering that array reorders what the user
    // sees. `name` stays the untranslated identifier, while `label` is for display only.
    for (const char* name : hub::FilesRun::sourceNames)
        sources.append(QVariantMap{{QStringLiteral("name"), QString::fromUtf8(name)},
                                   {QStringLiteral("label"), text(Words::fileSourceName(name))}});
    return sources;
}

QString CardPieces::list(const QStringList& titles) const {
    std::vector<std::string> items;
    items.reserve(titles.size());
    for (const QString& title : titles) items.push_back(title.toStdString());
    return text(larkspur::Copy::Tools::holds(items));
}

QString CardPieces::skipped(int count) const { return text(Words::key::cardSkipped(count)); }

QString CardPieces::skippedRow(const QString& name, const QString& reason) const {
    return text(Words::key::historySkippedRow(name.toStdString(), reason.toStdString()));
}

QString CardPieces::driveShow(const QString& drive) const { return text(Words::key::driveShow(drive.toStdString())); }

QString CardPieces::tickState(bool on) const {
    return text(larkspur::Copy::Ticks::state(on ? larkspur::TickState::on : larkspur::TickState::off));
}

int CardPieces::overflowPills(const QVariantList& pillWidths, qreal moreWidth, qreal width) const {
    std::vector<double> widths;
    // The order must be kept, since the result counts pills from the front. An entry that is not a
    // number converts to 0 and so counts as a pill without width.
    for (const QVariant& pill : pillWidths) widths.push_back(pill.toDouble());
    return CardRule::overflowPills(widths, moreWidth, width);
}

// Negative counts are raised to 0 before the cast: -1 turned straight into std::size_t would
// become a huge row count, while here it gives the height for no rows.
qreal CardPieces::skippedListHeight(int rows) const { return CardRule::skippedListHeight(std::size_t(std::max(rows, 0))); }

}  // namespace orrery::views
