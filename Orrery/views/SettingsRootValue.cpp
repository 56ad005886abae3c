/*
 * Gives the settings window's root its application name, its tabs and the two objects the kit's
 * tabs read from. Those objects belong to the bound model, so setModel replaces both whenever the
 * binding changes; the tab list and the about line need no model.
 */
#include "Orrery/views/SettingsRootValue.h"

#include "LarkspurKit/AppContext.h"
#include "Orrery/model/Concerns.h"
#include "Orrery/shell/SettingsSelection.h"
#include "OrreryCore/texts/WordsKey.h"

#include "LarkspurKit/Copy.h"

namespace orrery::views {

SettingsRootValue::SettingsRootValue(QObject* parent) : QObject(parent) {}

SettingsRootValue::~SettingsRootValue() = default;

QObject* SettingsRootValue::model() const { return model_.object(); }

void SettingsRootValue::setModel(QObject* model) {
    if (!model_.bind(model)) return;
    const hub::Concerns* concerns = model_.concerns();
    // The old ones may still be bound: they go once the bindings have moved on.
    if (system_) system_.release()->deleteLater();
    if (about_) about_.release()->deleteLater();
    // Both pointers are null by now, so without a model system() and about() return null.
    if (concerns) {
        system_ = std::make_unique<larkspur::ui::SettingsCalls>(concerns->desktop);
        about_ = std::make_unique<larkspur::ui::AboutContext>(concerns->context);
    }
    // Sent last, so bindings that read again on this signal find the new objects already in place.
    emit modelChanged();
}

QString SettingsRootValue::name() const {
    const hub::Concerns* concerns = model_.concerns();
    return concerns ? QString::fromStdString(concerns->context.product().name) : QString();
}

QStringList SettingsRootValue::tabs() const {
    QStringList list;
    for (const OrreryTab tab : orreryTabs) {
        const std::string_view raw = rawValue(tab);
        // The size is passed along because a string_view need not end in a null character.
        list << QString::fromUtf8(raw.data(), qsizetype(raw.size()));
    }
    return list;
}

QString SettingsRootValue::aboutLine() const { return QString::fromStdString(Words::key::settingsAbout()); }

QString SettingsRootValue::privacyLine(bool updates) const {
    const hub::Concerns* concerns = model_.concerns();
    if (!concerns) return {};
    // Without an address the other apps come from the kit's own copy, read from the disk.
    const bool otherApps = concerns->context.config().spurAppsURL().has_value();
    return QString::fromStdString(larkspur::Copy::Settings::privacy(concerns->context.product(), updates, otherApps));
}

QString SettingsRootValue::tabTitle(const QString& tab) const {
    const auto known = orreryTab(tab.toStdString());
    return known ? QString::fromStdString(orrery::tabTitle(*known)) : QString();
}

}  // namespace orrery::views
