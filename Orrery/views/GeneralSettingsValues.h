#pragma once
// The application's two switches on the settings' General tab, for QML:
//   NotchSettingValue { id: notch; model: root.model }
//   NoticesSettingValue { id: notices; model: root.model }
// The notch switch shows and writes the Boolean "notch.on" of the model's defaults (on
// while absent), where the notch controller reads it, and follows changes made there by
// anyone; its texts depend on whether a screen has a notch, taken when the value is made
// (never on Linux). The notices switch shows the model's noticesOn, turns notices on or off
// through the model (which may ask the desktop the first time), and its detail says when
// the desktop refused them. Main thread only.
#include "Orrery/model/Concerns.h"
#include "Orrery/views/BoundHub.h"
#include "Orrery/views/ModelDerived.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace orrery::views {

class NotchSettingValue : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The central model (the hub); anything else reads as no model.
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(bool on READ on WRITE setOn NOTIFY changed)
    Q_PROPERTY(bool hasNotch READ hasNotch CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString detail READ detail CONSTANT)

public:
    explicit NotchSettingValue(QObject* parent = nullptr);
    ~NotchSettingValue() override;

    QObject* model() const;
    void setModel(QObject* model);
    // True without a model.
    bool on() const;
    // Writes "notch.on" at once, whatever it held; without a model nothing changes.
    void setOn(bool on);
    bool hasNotch() const { return hasNotch_; }
    QString title() const;
    QString detail() const;

signals:
    void modelChanged();
    void changed();

private:
    BoundHub model_;
    // The concerns of the hub followed; none without one.
    const hub::Concerns* concerns() const { return model_.concerns(); }
    std::shared_ptr<const void> observing_;
    bool hasNotch_;
};

class NoticesSettingValue : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(bool on READ on WRITE setOn NOTIFY changed)
    Q_PROPERTY(bool refused READ refused NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)

public:
    explicit NoticesSettingValue(QObject* parent = nullptr);

    QObject* model() const;
    void setModel(QObject* model);
    bool on() const;
    // The notices concern's setNoticesOn; without a model nothing changes.
    void setOn(bool on);
    bool refused() const;
    QString title() const;
    QString detail() const;

signals:
    void modelChanged();
    void changed();

private:
    // The model's notices as the switch shows them.
    struct Read {
        bool on = false;
        bool refused = false;
        bool operator==(const Read&) const = default;
    };

    BoundHub model_;
    // The concerns of the hub followed; none without one.
    const hub::Concerns* concerns() const { return model_.concerns(); }
    ModelDerived<Read> read_;
};

}  // namespace orrery::views
