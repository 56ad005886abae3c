#pragma once
// The settings' Schedule tab over the central model, for QML:
//   ScheduleSettingsValue { id: schedule; model: tab.model }
// which rows show, the schedule's fields, the timed switch's title, the choices of the
// chips (the weekdays in the order of the user's week) and their labels, the tab's fixed
// texts, each announced by `changed` once a turn when what it reads differs; and the setters,
// each applied at once through the model.
#include "Orrery/model/Concerns.h"
#include "Orrery/views/BoundHub.h"
#include "Orrery/views/ModelDerived.h"
#include "OrreryCore/run/Schedule.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <cstdint>

namespace orrery::views {

class ScheduleSettingsValue : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The central model (the hub); anything else reads as no model.
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY modelChanged)
    // Which rows show, by name: needsFolder, onConnect, switches, repeats, weekday, day,
    // after, hourlyNote (ScheduleSettingsRule::rows).
    Q_PROPERTY(QVariantMap rows READ rows NOTIFY changed)
    Q_PROPERTY(bool onConnect READ onConnect NOTIFY changed)
    Q_PROPERTY(bool nightly READ nightly NOTIFY changed)
    // The repeat by its stored name ("hourly", "daily", "weekly" or "monthly").
    Q_PROPERTY(QString repeats READ repeats NOTIFY changed)
    Q_PROPERTY(qint64 weekday READ weekday NOTIFY changed)
    Q_PROPERTY(qint64 day READ day NOTIFY changed)
    Q_PROPERTY(qint64 hour READ hour NOTIFY changed)
    // The timed switch's title, which names the repeat.
    Q_PROPERTY(QString timedTitle READ timedTitle NOTIFY changed)
    // The repeats in the order the chip offers them, by stored name.
    Q_PROPERTY(QStringList repeatChoices READ repeatChoices CONSTANT)
    // The weekday numbers (1 Sunday ... 7 Saturday) from the first day of the user's week,
    // read from the locale each time the value changes.
    Q_PROPERTY(QVariantList weekdays READ weekdays NOTIFY changed)
    // 1 to 28, and 0 to 23.
    Q_PROPERTY(QVariantList days READ days CONSTANT)
    Q_PROPERTY(QVariantList hours READ hours CONSTANT)
    // The tab's fixed texts by name: title, needsFolder, onConnect, repeats, weekday, day,
    // after, hourlyNote, whileOpen.
    Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

public:
    explicit ScheduleSettingsValue(QObject* parent = nullptr);

    QObject* model() const;
    void setModel(QObject* model);
    QVariantMap rows() const;
    bool onConnect() const;
    bool nightly() const;
    QString repeats() const;
    qint64 weekday() const;
    qint64 day() const;
    qint64 hour() const;
    QString timedTitle() const;
    QStringList repeatChoices() const;
    QVariantList weekdays() const;
    QVariantList days() const;
    QVariantList hours() const;
    QVariantMap texts() const;

    // The chips' labels: a repeat's name, a weekday's stand-alone name, a day of the month
    // in the locale's digits, an hour as a short time of day.
    Q_INVOKABLE QString repeatName(const QString& repeats) const;
    Q_INVOKABLE QString weekdayName(qint64 weekday) const;
    Q_INVOKABLE QString dayName(qint64 day) const;
    Q_INVOKABLE QString hourName(qint64 hour) const;

    // The on-connect switch, shared with the card's tick (ScheduleTicksValue::setOnConnect).
    Q_INVOKABLE void setOnConnect(bool on);
    // The model's own: the timed switch and the repeat; an unknown repeat is refused (logged).
    Q_INVOKABLE void setNightly(bool on);
    Q_INVOKABLE void setRepeat(const QString& repeats);
    Q_INVOKABLE void setWeekday(qint64 weekday);
    Q_INVOKABLE void setDay(qint64 day);
    Q_INVOKABLE void setHour(qint64 hour);

    // The weekday or the day of the month, limited to its range, and the hour as given,
    // become the model's schedule. A new weekday or day moves the timed schedule's start to
    // now while it is on; a new hour never does.
    static void setWeekday(const hub::Concerns& concerns, int64_t weekday);
    static void setDay(const hub::Concerns& concerns, int64_t day);
    static void setHour(const hub::Concerns& concerns, int64_t hour);

signals:
    void modelChanged();
    void changed();

private:
    // What the tab shows of the model.
    struct Read {
        bool hasDestination = false;
        bool onOwnDisk = false;
        Schedule schedule;
        bool operator==(const Read&) const = default;
    };
    static Read readFrom(const hub::Concerns& concerns);
    // The schedule shown; none without a model.
    const Schedule* schedule() const { return read_.get() ? &read_.get()->schedule : nullptr; }

    BoundHub model_;
    // The concerns of the hub followed; none without one.
    const hub::Concerns* concerns() const { return model_.concerns(); }
    ModelDerived<Read> read_;
};

}  // namespace orrery::views
