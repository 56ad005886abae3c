#pragma once
// The kit's accent as a QML value (`accent`): the appearance-following accent of
// LarkspurKit, compared by name only. QML makes one with Accents.named(...).
#include "LarkspurKit/Accent.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class AccentValue {
    Q_GADGET
    QML_VALUE_TYPE(accent)
    Q_PROPERTY(QString name READ name CONSTANT)
public:
    AccentValue();  // the default accent, mint
    explicit AccentValue(Accent accent) : accent_(std::move(accent)) {}

    const Accent& accent() const { return accent_; }
    QString name() const { return QString::fromStdString(accent_.name); }

    // The upper and lower stops of the gradient, and the ink, in one appearance.
    Q_INVOKABLE QColor top(bool dark) const;
    Q_INVOKABLE QColor bottom(bool dark) const;
    Q_INVOKABLE QColor ink(bool dark) const;

    bool operator==(const AccentValue& other) const { return accent_ == other.accent_; }

private:
    Accent accent_;
};

// The family's accents by name, for QML: `Kit.accent: Accents.named("amber")`.
class Accents : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // The accent of the table row named `name`; the neutral one for an unknown name.
    Q_INVOKABLE larkspur::ui::AccentValue named(const QString& name) const;
};

}  // namespace larkspur::ui
