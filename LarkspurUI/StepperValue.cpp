/*
 * Holds a number with its range and step, and tells QML when one of them changes. Steps, typed
 * text and arrow keys end in write(), which takes a number already limited by StepperRule, stores
 * it through setValue() and then reports the edit. The property setters skip write(), so they emit
 * changed() but never edited(). The setters ignore an equal number, which keeps a two-way binding
 * from going round in circles.
 */
#include "LarkspurUI/StepperValue.h"

#include "LarkspurUI/core/StepperRule.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace larkspur::ui {
namespace {

// Omit acts on writing and Reject on reading, so what fieldText() shows is what commit() accepts.
// In a locale that groups with commas, 1234 is written "1234" and "1,234" is refused.
QLocale withoutGrouping() {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

}  // namespace

StepperValue::StepperValue(QObject* parent) : QObject(parent) {}

std::optional<qint64> StepperValue::wholeNumber(const QVariant& number) {
    switch (number.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar: return number.toLongLong();
    case QMetaType::ULongLong:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::UShort:
    case QMetaType::UChar: {
        const qulonglong whole = number.toULongLong();
        // Compared while still unsigned: cast first, a number above the signed maximum would turn
        // negative.
        return whole > qulonglong(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(whole);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double real = number.toDouble();
        if (std::isnan(real)) return std::nullopt;
        // 2^63 is the first double past the range; the lowest, -2^63, is in it.
        if (real >= 9223372036854775808.0) return std::numeric_limits<qint64>::max();
        if (real <= -9223372036854775808.0) return std::numeric_limits<qint64>::min();
        // The cast drops the fraction, so 2.7 gives 2 and -2.7 gives -2. It is undefined for a
        // number out of range, hence the checks before it.
        return qint64(real);
    }
    default: break;
    }
    return std::nullopt;
}

void StepperValue::setValue(qint64 value) {
    if (value == value_) return;
    value_ = value;
    emit changed();
}

void StepperValue::setLower(qint64 lower) {
    if (lower == lower_) return;
    lower_ = lower;
    emit changed();
}

void StepperValue::setUpper(qint64 upper) {
    if (upper == upper_) return;
    upper_ = upper;
    emit changed();
}

void StepperValue::setStep(qint64 step) {
    if (step == step_) return;
    step_ = step;
    emit changed();
}

bool StepperValue::canStepDown() const { return StepperRule::canStepDown(value_, lower_); }
bool StepperValue::canStepUp() const { return StepperRule::canStepUp(value_, upper_); }
QString StepperValue::text() const { return QLocale().toString(value_); }
QString StepperValue::fieldText() const { return withoutGrouping().toString(value_); }
double StepperValue::fieldWidth() const { return StepperRule::fieldWidth(upper_); }

void StepperValue::write(qint64 value) {
    // Must be worked out before setValue() overwrites value_.
    const bool moved = value != value_;
    setValue(value);
    if (moved) emit edited();
}

void StepperValue::stepUp() { write(StepperRule::stepped(value_, step_, true, lower_, upper_)); }
void StepperValue::stepDown() { write(StepperRule::stepped(value_, step_, false, lower_, upper_)); }

bool StepperValue::commit(const QString& text) {
    bool ok = false;
    const qint64 entered = withoutGrouping().toLongLong(text.trimmed(), &ok);
    if (!ok) return false;
    // A number out of range is stored as the nearest end and still counts as read, even if the
    // value does not move.
    write(StepperRule::limit(entered, lower_, upper_));
    return true;
}

bool StepperValue::arrow(int key, bool typed) {
    using Arrow = StepperRule::Arrow;
    Arrow arrow = Arrow::up;
    switch (key) {
    case Qt::Key_Left: arrow = Arrow::left; break;
    case Qt::Key_Right: arrow = Arrow::right; break;
    case Qt::Key_Up: arrow = Arrow::up; break;
    case Qt::Key_Down: arrow = Arrow::down; break;
    default: return false;
    }
    // An empty answer means the key is not the stepper's. Otherwise the key is consumed, even at
    // the end of the range where the step changes nothing.
    const auto up = StepperRule::arrowStep(arrow, typed);
    if (!up) return false;
    if (*up)
        stepUp();
    else
        stepDown();
    return true;
}

}  // namespace larkspur::ui
