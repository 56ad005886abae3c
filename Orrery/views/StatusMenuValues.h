#pragma once
// What the tray item's panel (qml/StatusMenu.qml) draws, read from the central model and
// recomputed at each change of the values it reads, and its buttons' actions. The model is
// held weakly: once it is gone the values stay as they were and a press does nothing.
//
//   lines    each {text, words}: the status line, then every line about the next backup;
//            a line's words are {before, number, after, value} (core/StatusRules::words),
//            so that the view can roll each number on its own
//   buttons  each {kind: "stop", "backUpNow" or "open", title, prominent}, leading first
#include "LarkspurUI/AccentValue.h"
#include "Orrery/model/Concerns.h"
#include "Orrery/views/BoundHub.h"
#include "Orrery/views/ModelDerived.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace orrery::views {

class StatusMenuValues : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The central model (the hub); anything else counts as none.
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QString appName READ appName CONSTANT)
    // The application's accent; the default one without a model.
    Q_PROPERTY(larkspur::ui::AccentValue accent READ accent NOTIFY modelChanged)
    Q_PROPERTY(bool progressShown READ progressShown NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QString progressTitle READ progressTitle NOTIFY changed)
    Q_PROPERTY(QVariantList lines READ lines NOTIFY changed)
    Q_PROPERTY(QVariantList buttons READ buttons NOTIFY changed)

public:
    explicit StatusMenuValues(QObject* parent = nullptr);

    QObject* model() const;
    void setModel(QObject* model);
    QString appName() const;
    larkspur::ui::AccentValue accent() const;
    bool progressShown() const { return shown_.progressShown; }
    double progress() const { return shown_.progress; }
    QString progressTitle() const { return shown_.progressTitle; }
    QVariantList lines() const { return shown_.lines; }
    QVariantList buttons() const { return shown_.buttons; }

    // A button of `kind` was pressed: Stop stops what runs and leaves the panel open; Back
    // Up Now closes the panel, then starts a backup as a manual one would (network allowed,
    // the removal brake on, no missing files approved); Open closes the panel, then brings
    // the main window. A kind that is not shown now does nothing.
    Q_INVOKABLE void press(const QString& kind);

    // Set by the panel's owner; unset, that step is left out.
    std::function<void()> closePanel;
    std::function<void()> openWindow;

signals:
    void modelChanged();
    void changed();

private:
    struct Shown {
        bool progressShown = false;
        double progress = 0;
        QString progressTitle;
        QVariantList lines;
        QVariantList buttons;
        bool operator==(const Shown&) const = default;
    };
    static Shown shownBy(const hub::Concerns& concerns);
    // Takes what the model's state shows now.
    void take();

    BoundHub model_;
    // The concerns of the hub followed; none without one.
    const hub::Concerns* concerns() const { return model_.concerns(); }
    ModelDerived<Shown> followed_;
    // Kept when the model goes.
    Shown shown_;
};

}  // namespace orrery::views
