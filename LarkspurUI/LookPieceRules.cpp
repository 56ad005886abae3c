/*
 * Translates between QML and the kit's plain C++ rules. Arguments from QML are turned into the
 * rules' own types, and results go back as strings, numbers and maps. The names and keys written
 * here are what the QML side must use: a misspelt key reads as undefined there rather than
 * failing.
 */
#include "LarkspurUI/LookPieceRules.h"

#include "LarkspurKit/Copy.h"
#include "LarkspurKit/Formatting.h"
#include "LarkspurUI/core/ActionBarKeys.h"
#include "LarkspurUI/core/MenuChipLayout.h"
#include "LarkspurUI/core/ProgressFill.h"
#include "LarkspurUI/core/TickBoxLook.h"

#include <cmath>

namespace larkspur::ui {
namespace {

TickState tickState(LookPieceRules::Tick tick) {
    switch (tick) {
    case LookPieceRules::On: return TickState::on;
    case LookPieceRules::Mixed: return TickState::mixed;
    case LookPieceRules::Off: break;
    }
    // Off ends here, as would a number outside the enumeration.
    return TickState::off;
}

// The last kind leaves the switch by break, so a string is returned on every path, and with no
// default a compiler can warn of a new enumerator that is not handled.
QString kindName(MenuChipRow::Kind kind) {
    switch (kind) {
    case MenuChipRow::Kind::divider: return QStringLiteral("divider");
    case MenuChipRow::Kind::header: return QStringLiteral("header");
    case MenuChipRow::Kind::choice: break;
    }
    return QStringLiteral("choice");
}

QString borderName(TickBoxLook::Border border) {
    switch (border) {
    case TickBoxLook::Border::white25: return QStringLiteral("white");
    case TickBoxLook::Border::primary75: return QStringLiteral("primary");
    case TickBoxLook::Border::tertiary75: break;
    }
    return QStringLiteral("tertiary");
}

QString glyphName(TickBoxLook::Glyph glyph) {
    switch (glyph) {
    case TickBoxLook::Glyph::check: return QStringLiteral("check");
    case TickBoxLook::Glyph::bar: return QStringLiteral("bar");
    case TickBoxLook::Glyph::none: break;
    }
    return QStringLiteral("none");
}

}  // namespace

QString LookPieceRules::stop() const { return QString::fromStdString(Copy::Doing::stop()); }

double LookPieceRules::progressFraction(double value) const { return ProgressFill::fraction(value); }

double LookPieceRules::progressWidth(double trackWidth, double value, double height) const {
    return ProgressFill::width(trackWidth, value, height);
}

QString LookPieceRules::progressWords(double value) const {
    // Limiting comes first, so lround never meets not-a-number or a huge value: 0.296 gives 29.6
    // and so 30, while 1.7 gives 100.
    return QString::fromStdString(Formatting::percent(std::lround(ProgressFill::fraction(value) * 100)));
}

QVariantList LookPieceRules::menuRows(const QVariantList& sections) const {
    std::vector<MenuChipSection> shapes;
    shapes.reserve(sections.size());
    for (const QVariant& section : sections) {
        const QVariantMap fields = section.toMap();
        // A missing title comes back as an invalid QVariant and a null one as a valid but null
        // QVariant; both mean no title.
        const QVariant title = fields.value(QStringLiteral("title"));
        // Only the number of choices matters for the rows; a missing list counts as 0.
        shapes.push_back({
            .title = title.isValid() && !title.isNull() ? std::optional(title.toString().toStdString()) : std::nullopt,
            .choices = static_cast<std::size_t>(fields.value(QStringLiteral("choices")).toList().size()),
        });
    }
    QVariantList rows;
    for (const MenuChipRow& row : menuChipRows(shapes))
        rows.append(QVariantMap{
            {QStringLiteral("kind"), kindName(row.kind)},
            {QStringLiteral("section"), static_cast<int>(row.section)},
            {QStringLiteral("choice"), static_cast<int>(row.choice)},
        });
    return rows;
}

QVariantMap LookPieceRules::actionBarKeys(bool busy, bool enabled, bool returnKey) const {
    const ActionBarKeys keys = ActionBarKeys::of(busy, enabled, returnKey);
    return {{QStringLiteral("returnRuns"), keys.returnRuns}, {QStringLiteral("controlReturnRuns"), keys.controlReturnRuns}};
}

QVariantMap LookPieceRules::tickBox(Tick tick, bool enabled) const {
    const TickBoxLook look = TickBoxLook::of(tickState(tick), enabled);
    return {
        {QStringLiteral("filled"), look.filled},
        {QStringLiteral("border"), borderName(look.border)},
        {QStringLiteral("borderWidth"), look.borderWidth},
        {QStringLiteral("glyph"), glyphName(look.glyph)},
    };
}

// Goes through the same tickState() as tickBox(), so the words and the look agree on a tick's
// state.
QString LookPieceRules::tickWords(Tick tick) const { return QString::fromStdString(Copy::Ticks::state(tickState(tick))); }

}  // namespace larkspur::ui
