/*
 * Keeps a QDateTime and the DateEntry that edits its segments in step. Keys, steps and selection
 * go to the entry, and what it returns passes through apply(), which stores the date and signals.
 * setDate() and setEarliest() work the other way and push their values into the entry. The entry
 * holds fields even while date_ is invalid, so segments() masks them with dashes.
 */
#include "LarkspurUI/DateFieldValue.h"

#include "LarkspurUI/core/DateEntry.h"

#include <QLocale>

namespace larkspur::ui {
namespace {

// Converts to local time before taking the parts: 23:30 UTC in a zone two hours ahead gives hour 1
// and minute 30 of the next day.
DateFields fields(const QDateTime& dateTime) {
    const QDateTime local = dateTime.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    return {.year = date.year(), .month = date.month(), .day = date.day(), .hour = time.hour(),
            .minute = time.minute(), .second = time.second(), .millisecond = time.msec()};
}

QDateTime dateTime(const DateFields& fields) {
    return QDateTime(QDate(fields.year, fields.month, fields.day),
                     QTime(fields.hour, fields.minute, fields.second, fields.millisecond), Qt::LocalTime);
}

DateLayout localeLayout(bool time) {
    const QLocale locale;
    return dateLayout(locale.dateFormat(QLocale::ShortFormat).toStdString(),
                      locale.timeFormat(QLocale::ShortFormat).toStdString(), time);
}

}  // namespace

// The date-only layout matches time_, which starts false; today's midnight gives the first step a
// date to count from.
DateFieldValue::DateFieldValue(QObject* parent) : QObject(parent), entry_(std::make_unique<DateEntry>(localeLayout(false))) {
    entry_->show(fields(QDateTime(QDate::currentDate(), QTime(0, 0))));
}

DateFieldValue::~DateFieldValue() = default;

int DateFieldValue::selected() const { return entry_->selected(); }

void DateFieldValue::stepUp() { apply(entry_->step(1)); }

void DateFieldValue::stepDown() { apply(entry_->step(-1)); }

void DateFieldValue::setDate(const QDateTime& date) {
    // QDateTime compares moments, so the same moment given in another time zone also returns here.
    if (date.isValid() && date_.isValid() && date == date_) return;
    if (!date.isValid() && !date_.isValid()) return;
    date_ = date.isValid() ? date.toLocalTime() : QDateTime();
    if (date_.isValid())
        entry_->show(fields(date_));
    else
        entry_->show(earliest_.isValid() ? fields(earliest_) : fields(QDateTime(QDate::currentDate(), QTime(0, 0))));
    emit changed();
}

void DateFieldValue::setEarliest(const QDateTime& earliest) {
    if (earliest == earliest_ && earliest.isValid() == earliest_.isValid()) return;
    earliest_ = earliest.isValid() ? earliest.toLocalTime() : QDateTime();
    // Only the entry learns the new bound; a date_ that lies before it is not moved here.
    entry_->setEarliest(earliest_.isValid() ? std::optional(fields(earliest_)) : std::nullopt);
    if (!date_.isValid() && earliest_.isValid()) entry_->show(fields(earliest_));
    emit changed();
}

void DateFieldValue::setTime(bool time) {
    if (time == time_) return;
    time_ = time;
    entry_->setLayout(localeLayout(time));
    emit changed();
}

QStringList DateFieldValue::segments() const {
    QStringList texts;
    for (int i = 0; i < int(entry_->layout().parts.size()); ++i) {
        // Without a date, only the selected segment shows its text while digits are pending. With
        // three segments and the second one being typed, the first and third stay "--".
        const bool typing = entry_->pending() && i == entry_->selected();
        if (!date_.isValid() && !typing)
            texts << QStringLiteral("--");
        else
            texts << QString::fromStdString(entry_->text(i));
    }
    return texts;
}

QStringList DateFieldValue::separators() const {
    QStringList texts;
    for (const std::string& separator : entry_->layout().separators) texts << QString::fromStdString(separator);
    return texts;
}

QString DateFieldValue::text() const {
    const QStringList parts = segments();
    const QStringList between = separators();
    QString joined;
    // The last part has no separator after it, so the index is checked: three parts and two
    // separators give part, separator, part, separator, part.
    for (int i = 0; i < parts.size(); ++i) joined += parts[i] + (i < between.size() ? between[i] : QString());
    return joined;
}

bool DateFieldValue::key(int key, const QString& text) {
    // isDigit() accepts the decimal digits of other scripts too, and digitValue() turns them into
    // 0 to 9.
    if (text.size() == 1 && text[0].isDigit()) {
        apply(entry_->digit(text[0].digitValue()));
        return true;
    }
    switch (key) {
    case Qt::Key_Up: apply(entry_->step(1)); return true;
    case Qt::Key_Down: apply(entry_->step(-1)); return true;
    case Qt::Key_Left: apply(entry_->previous()); return true;
    case Qt::Key_Right: apply(entry_->next()); return true;
    default: return false;
    }
}

void DateFieldValue::select(int index) { apply(entry_->select(index)); }

void DateFieldValue::settle() { apply(entry_->settle()); }

// Without fields, or with fields that form no valid date-time, date_ stays as it was and only
// changed() is emitted, so that segments and selection are read again.
void DateFieldValue::apply(std::optional<DateFields> edit) {
    if (edit) {
        const QDateTime written = dateTime(*edit);
        if (written.isValid()) {
            date_ = written;
            // A local time the clock skips (a daylight-saving gap) comes back moved.
            entry_->show(fields(written));
            // Both signals come after date_ and the entry are updated, so a handler of either
            // reads the new date.
            emit changed();
            emit edited();
            return;
        }
    }
    emit changed();
}

}  // namespace larkspur::ui
