/*
 * Backs two switches of the general settings: one kept under a key in the defaults, the other held
 * by the model's notices. Each setter only writes to its source, and `changed` comes back by
 * watching that source, so a change made elsewhere shows up the same way. Binding another model
 * moves the watching over and emits both signals.
 */
#include "Orrery/views/GeneralSettingsValues.h"
#include "Orrery/views/QtText.h"

#include "LarkspurUI/NotchScreens.h"
#include "LarkspurKit/AppContext.h"
#include "Orrery/model/Notices.h"
#include "Orrery/views/core/GeneralSettingsRule.h"

#include <utility>

namespace orrery::views {

// Whether the screen has a notch is read once, here; the title and detail choose their wording by
// that stored answer.
NotchSettingValue::NotchSettingValue(QObject* parent)
    : QObject(parent), hasNotch_(larkspur::ui::NotchScreens::current().hasNotch) {}

NotchSettingValue::~NotchSettingValue() = default;

QObject* NotchSettingValue::model() const { return model_.object(); }

void NotchSettingValue::setModel(QObject* model) {
    if (!model_.bind(model)) return;
    const hub::Concerns* concerns = model_.concerns();
    // Ends the observation of the previous model's defaults, also when no model follows; otherwise
    // its changes would go on being reported here.
    observing_.reset();
    if (model_) {
        // The defaults are changed on the main thread, as everything of the model is.
        auto told = [guard = QPointer<NotchSettingValue>(this)](const std::string& key) {
            // The guard turns null when this object is destroyed, so a late call does nothing.
            // Changes to other keys in the defaults are ignored.
            if (guard && key == GeneralSettingsRule::notchKey) emit guard->changed();
        };
        observing_ = concerns->context.defaults().observe(std::move(told));
    }
    emit modelChanged();
    emit changed();
}

bool NotchSettingValue::on() const {
    // Having no model is passed on as no stored value, which leaves the switch's state to the
    // rule.
    return GeneralSettingsRule::notchOn(model_ ? concerns()->context.defaults().boolean(GeneralSettingsRule::notchKey)
                                               : std::nullopt);
}

void NotchSettingValue::setOn(bool on) {
    if (model_) concerns()->context.defaults().set(GeneralSettingsRule::notchKey, on);
}

QString NotchSettingValue::title() const { return text(GeneralSettingsRule::notchSwitch(hasNotch_).title); }
QString NotchSettingValue::detail() const { return text(GeneralSettingsRule::notchSwitch(hasNotch_).detail); }

NoticesSettingValue::NoticesSettingValue(QObject* parent) : QObject(parent) {}

QObject* NoticesSettingValue::model() const { return model_.object(); }

void NoticesSettingValue::setModel(QObject* model) {
    if (!model_.bind(model)) return;
    const hub::Concerns* concerns = model_.concerns();
    // Both values are followed, so a refusal alone, with `on` unchanged, still updates the detail
    // text.
    read_.follow(
        concerns,
        [](const hub::Concerns& hub) { return Read{.on = hub.notices.noticesOn(), .refused = hub.notices.noticesRefused()}; },
        [this] { emit changed(); }, Told::atOnce);
    emit modelChanged();
    emit changed();
}

bool NoticesSettingValue::on() const { return read_.get() && read_.get()->on; }

void NoticesSettingValue::setOn(bool on) {
    if (model_) concerns()->notices.setNoticesOn(on);
}

bool NoticesSettingValue::refused() const { return read_.get() && read_.get()->refused; }

// The title is asked for as if nothing were refused, so it stays the same; only the detail below
// follows the refusal.
QString NoticesSettingValue::title() const { return text(GeneralSettingsRule::noticesSwitch(false).title); }
QString NoticesSettingValue::detail() const { return text(GeneralSettingsRule::noticesSwitch(refused()).detail); }

}  // namespace orrery::views
