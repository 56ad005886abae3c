/*
 * Turns loosely typed QML values into optionals and AreaBusy, passes them to the shared rules and
 * formatters, and converts the results to Qt types. busyOf and wholeOf hold the reading of those
 * values, so the methods agree on what counts as absent. Nothing is kept between calls.
 */
#include "LarkspurUI/FlowAreaRules.h"

#include "LarkspurKit/Formatting.h"
#include "LarkspurUI/core/FlowAreas.h"

#include <QJSValue>

#include <cmath>
#include <optional>

namespace larkspur::ui {

namespace {

namespace Rules = AreaSidebarRules;

// QML passes absent values as an invalid variant, null or an undefined script value.
QVariant plain(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QJSValue>()) return value.value<QJSValue>().toVariant();
    return value;
}

bool absent(const QVariant& value) { return !value.isValid() || value.isNull(); }

// Strings are caught before the number test, because "0.5" would otherwise convert to a number; so
// not just "unknown" but every other string gives the unknown state too. A value that does not
// convert, such as a list, is also unknown. 0 is a measured state, not an absent one.
std::optional<AreaBusy> busyOf(const QVariant& given) {
    const QVariant value = plain(given);
    if (absent(value)) return std::nullopt;
    if (value.typeId() == QMetaType::QString) return AreaBusy::unknown();
    bool number = false;
    const double done = value.toDouble(&number);
    return number ? AreaBusy::fraction(done) : AreaBusy::unknown();
}

// A whole count from a QML number; none when absent or not a finite number.
std::optional<int64_t> wholeOf(const QVariant& given) {
    const QVariant value = plain(given);
    if (absent(value)) return std::nullopt;
    bool number = false;
    // Numeric strings convert as well, so "12" counts as 12; 2.5 is rounded to 3 below.
    const double count = value.toDouble(&number);
    if (!number || !std::isfinite(count)) return std::nullopt;
    return int64_t(std::llround(count));
}

QString qt(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

double FlowAreaRules::width() const { return Rules::width; }
double FlowAreaRules::tileWidth() const { return Rules::tileWidth; }
double FlowAreaRules::tileHeight() const { return Rules::tileHeight; }

bool FlowAreaRules::isBusy(const QVariant& busy) const { return busyOf(busy).has_value(); }

bool FlowAreaRules::isFraction(const QVariant& busy) const {
    const auto state = busyOf(busy);
    return state && !state->isUnknown();
}

double FlowAreaRules::fillWidth(const QVariant& busy) const {
    const auto state = busyOf(busy);
    // Absent and unknown states both pass 0 here; isBusy and isFraction tell them apart.
    return Rules::fillWidth(state && !state->isUnknown() ? state->done() : 0);
}

QString FlowAreaRules::spokenValue(const QVariant& busy, const QVariant& count, const QString& countSpoken) const {
    return qt(Rules::spokenValue(busyOf(busy), wholeOf(count), countSpoken.toStdString()));
}

bool FlowAreaRules::showsCount(const QVariant& count) const { return Rules::showsCount(wholeOf(count)); }

QString FlowAreaRules::shortcut(int index) const {
    // This comes before the cast, since -1 as a size_t would become a huge index.
    if (index < 0) return {};
    const auto digit = Rules::shortcutDigit(size_t(index));
    return digit ? QStringLiteral("Ctrl+") + QChar(*digit) : QString();
}

QString FlowAreaRules::bytes(double count) const {
    // NaN and the infinities have no whole value to round to, so they are shown as 0 bytes.
    return qt(Formatting::bytes(std::isfinite(count) ? int64_t(std::llround(count)) : 0));
}

QString FlowAreaRules::suggestionLabel(const QString& title, const QVariant& size, const QString& reason) const {
    // The call is qualified because the method hides the free function of the same name.
    return qt(larkspur::ui::suggestionLabel(title.toStdString(), wholeOf(size), reason.toStdString()));
}

QString FlowAreaRules::openLabel(const QString& openTitle, const QString& title) const {
    return qt(suggestionOpenLabel(openTitle.toStdString(), title.toStdString()));
}

}  // namespace larkspur::ui
