#pragma once
// The environment's way to the settings window as a QML value (`settingsOpener`): none
// by default, else an opener; `present` tells which, and open() runs the opener when
// there is one. Any two openers compare equal, so handing a subtree a new one changes
// nothing there.
#include "LarkspurKit/SettingsOpener.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace larkspur::ui {

class SettingsOpenerValue {
    Q_GADGET
    QML_VALUE_TYPE(settingsOpener)
    Q_PROPERTY(bool present READ present CONSTANT)
public:
    SettingsOpenerValue() = default;
    explicit SettingsOpenerValue(std::optional<SettingsOpener> opener) : opener_(std::move(opener)) {}

    const std::optional<SettingsOpener>& opener() const { return opener_; }
    bool present() const { return opener_.has_value(); }
    Q_INVOKABLE void open() const {
        if (opener_ && opener_->action) (*opener_)();
    }

    bool operator==(const SettingsOpenerValue& other) const { return opener_ == other.opener_; }

private:
    std::optional<SettingsOpener> opener_;
};

}  // namespace larkspur::ui
