#pragma once
// The Next backup card's two ticks over the central model, for QML:
//   ScheduleTicksValue { id: ticks; model: window.model }
// the timed tick's label, the on-connect tick's label and whether it shows, whether the ticks can be used (the
// model is set up), their states and the note under them, each announced by `changed`
// once a turn when they differ; and the two switches.
#include "Orrery/model/Concerns.h"
#include "Orrery/views/BoundHub.h"
#include "Orrery/views/ModelDerived.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace orrery::views {

class ScheduleTicksValue : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The central model (the hub); anything else reads as no model.
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QString timedLabel READ timedLabel NOTIFY changed)
    Q_PROPERTY(QString connectLabel READ connectLabel NOTIFY changed)
    Q_PROPERTY(bool nightly READ nightly NOTIFY changed)
    Q_PROPERTY(bool onConnect READ onConnect NOTIFY changed)
    // False for a folder on the computer's own disk, which never connects: no on-connect tick.
    Q_PROPERTY(bool connectShown READ connectShown NOTIFY changed)
    // False until the model is set up: the ticks are disabled.
    Q_PROPERTY(bool usable READ usable NOTIFY changed)
    // The note under the ticks; empty when there is none.
    Q_PROPERTY(QString note READ note NOTIFY changed)

public:
    explicit ScheduleTicksValue(QObject* parent = nullptr);

    QObject* model() const;
    void setModel(QObject* model);
    QString timedLabel() const;
    QString connectLabel() const;
    bool nightly() const;
    bool onConnect() const;
    bool connectShown() const;
    bool usable() const;
    QString note() const;

    // Switch the schedules through the model's schedule (hub::Scheduling).
    Q_INVOKABLE void setNightly(bool on);
    Q_INVOKABLE void setOnConnect(bool on);

signals:
    void modelChanged();
    void changed();

private:
    // What the ticks show.
    struct Shown {
        QString timedLabel;
        QString connectLabel;
        bool nightly = false;
        bool onConnect = false;
        bool connectShown = true;
        bool usable = false;
        QString note;
        bool operator==(const Shown&) const = default;
    };
    static Shown shownBy(const hub::Concerns& concerns);
    const Shown& shown() const;

    BoundHub model_;
    ModelDerived<Shown> shown_;
};

}  // namespace orrery::views
