#include "Orrery/views/GeneralSettingsValues.h"
#include "Orrery/views/QtText.h"

#include "LarkspurUI/NotchScreens.h"
#include "Orrery/model/BackupModel.h"
#include "Orrery/views/core/GeneralSettingsRule.h"

#include <utility>

namespace orrery::views {

NotchSettingValue::NotchSettingValue(QObject* parent)
    : QObject(parent), hasNotch_(larkspur::ui::NotchScreens::current().hasNotch) {}

NotchSettingValue::~NotchSettingValue() = default;

QObject* NotchSettingValue::model() const { return model_; }

void NotchSettingValue::setModel(QObject* model) {
    auto* given = qobject_cast<BackupModel*>(model);
    if (given == model_) return;
    model_ = given;
    observing_.reset();
    if (model_) {
        // The defaults are changed on the main thread, as everything of the model is.
        auto told = [guard = QPointer<NotchSettingValue>(this)](const std::string& key) {
            if (guard && key == GeneralSettingsRule::notchKey) emit guard->changed();
        };
        observing_ = model_->context()->defaults().observe(std::move(told));
    }
    emit modelChanged();
    emit changed();
}

bool NotchSettingValue::on() const {
    return GeneralSettingsRule::notchOn(model_ ? model_->context()->defaults().boolean(GeneralSettingsRule::notchKey)
                                               : std::nullopt);
}

void NotchSettingValue::setOn(bool on) {
    if (model_) model_->context()->defaults().set(GeneralSettingsRule::notchKey, on);
}

QString NotchSettingValue::title() const { return text(GeneralSettingsRule::notchSwitch(hasNotch_).title); }
QString NotchSettingValue::detail() const { return text(GeneralSettingsRule::notchSwitch(hasNotch_).detail); }

NoticesSettingValue::NoticesSettingValue(QObject* parent) : QObject(parent) {}

QObject* NoticesSettingValue::model() const { return model_; }

void NoticesSettingValue::setModel(QObject* model) {
    auto* given = qobject_cast<BackupModel*>(model);
    if (given == model_) return;
    model_ = given;
    read_.follow(
        given, [](const BackupModel& model) { return Read{.on = model.notices()->noticesOn(), .refused = model.notices()->noticesRefused()}; },
        [this] { emit changed(); }, Told::atOnce);
    emit modelChanged();
    emit changed();
}

bool NoticesSettingValue::on() const { return read_.get() && read_.get()->on; }

void NoticesSettingValue::setOn(bool on) {
    if (model_) model_->notices()->setNoticesOn(on);
}

bool NoticesSettingValue::refused() const { return read_.get() && read_.get()->refused; }

QString NoticesSettingValue::title() const { return text(GeneralSettingsRule::noticesSwitch(false).title); }
QString NoticesSettingValue::detail() const { return text(GeneralSettingsRule::noticesSwitch(refused()).detail); }

}  // namespace orrery::views
