#pragma once
// The glass stepper's value as the QML type `StepperValue`: a 64-bit integer kept exact
// (a JavaScript number is not above 2^53), with its range and step. QML cannot assign a
// literal to a 64-bit property, so the four numbers are variants: a whole number of any
// type, a fractional one rounded toward zero, a number past the 64-bit range taken as its
// end; what is no number leaves the property as it was. Read, they are 64-bit integers. Every write it makes
// goes through StepperRule (limited, saturating); a value set from outside is kept as
// given, so a caller's value past the range shows until the next step. Each write of its
// own signals edited() after `value` changed, for the caller's binding.
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace larkspur::ui {

class StepperValue : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant value READ valueVariant WRITE setValueVariant NOTIFY changed)
    Q_PROPERTY(QVariant lower READ lowerVariant WRITE setLowerVariant NOTIFY changed)
    Q_PROPERTY(QVariant upper READ upperVariant WRITE setUpperVariant NOTIFY changed)
    Q_PROPERTY(QVariant step READ stepVariant WRITE setStepVariant NOTIFY changed)
    Q_PROPERTY(bool canStepDown READ canStepDown NOTIFY changed)
    Q_PROPERTY(bool canStepUp READ canStepUp NOTIFY changed)
    // The value in the user's locale.
    Q_PROPERTY(QString text READ text NOTIFY changed)
    // The value in the user's locale, without grouping separators: the typed field's text.
    Q_PROPERTY(QString fieldText READ fieldText NOTIFY changed)
    Q_PROPERTY(double fieldWidth READ fieldWidth NOTIFY changed)
public:
    explicit StepperValue(QObject* parent = nullptr);

    qint64 value() const { return value_; }
    void setValue(qint64 value);
    QVariant valueVariant() const { return QVariant::fromValue(value_); }
    void setValueVariant(const QVariant& value) { if (auto whole = wholeNumber(value)) setValue(*whole); }
    qint64 lower() const { return lower_; }
    void setLower(qint64 lower);
    QVariant lowerVariant() const { return QVariant::fromValue(lower_); }
    void setLowerVariant(const QVariant& lower) { if (auto whole = wholeNumber(lower)) setLower(*whole); }
    qint64 upper() const { return upper_; }
    void setUpper(qint64 upper);
    QVariant upperVariant() const { return QVariant::fromValue(upper_); }
    void setUpperVariant(const QVariant& upper) { if (auto whole = wholeNumber(upper)) setUpper(*whole); }
    qint64 step() const { return step_; }
    void setStep(qint64 step);
    QVariant stepVariant() const { return QVariant::fromValue(step_); }
    void setStepVariant(const QVariant& step) { if (auto whole = wholeNumber(step)) setStep(*whole); }
    bool canStepDown() const;
    bool canStepUp() const;
    QString text() const;
    QString fieldText() const;
    double fieldWidth() const;

    Q_INVOKABLE void stepUp();
    Q_INVOKABLE void stepDown();
    // Stores the limited number read from `text` in the user's locale; text that is no
    // integer leaves the value as it was. False for such text.
    Q_INVOKABLE bool commit(const QString& text);
    // An arrow key (Qt.Key_Left, ...) pressed on the stepper: steps as StepperRule says and
    // answers whether the key is consumed.
    Q_INVOKABLE bool arrow(int key, bool typed);

signals:
    void changed();
    void edited();

private:
    static std::optional<qint64> wholeNumber(const QVariant& number);
    void write(qint64 value);

    qint64 value_ = 0;
    qint64 lower_ = 0;
    qint64 upper_ = 0;
    qint64 step_ = 1;
};

}  // namespace larkspur::ui
