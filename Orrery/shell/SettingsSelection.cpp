/*
 * Translates the settings tabs to and from their stored text and keeps the selected one in the
 * defaults. Assignments by name are resolved first and then take the same path as typed ones,
 * through setTab, which alone writes.
 */
#include "Orrery/shell/SettingsSelection.h"

#include "LarkspurKit/Copy.h"
#include "LarkspurKit/SettingsTab.h"
#include "LarkspurKit/UserDefaults.h"
#include "OrreryCore/texts/WordsKey.h"

namespace orrery {

std::string_view rawValue(OrreryTab tab) {
    switch (tab) {
        case OrreryTab::general: return larkspur::rawValue(larkspur::SettingsTab::general);
        case OrreryTab::backup: return "backup";
        case OrreryTab::schedule: return "schedule";
        case OrreryTab::about: return larkspur::rawValue(larkspur::SettingsTab::about);
    }
    // Reached only by a value outside the enumerators; the empty view names no tab.
    return {};
}

std::optional<OrreryTab> orreryTab(std::string_view raw) {
    for (const OrreryTab tab : orreryTabs)
        if (rawValue(tab) == raw) return tab;
    return std::nullopt;
}

std::string tabTitle(OrreryTab tab) {
    switch (tab) {
        case OrreryTab::general: return larkspur::Copy::Settings::tabGeneral();
        case OrreryTab::backup: return Words::key::settingsBackupTab();
        case OrreryTab::schedule: return Words::key::settingsScheduleTab();
        case OrreryTab::about: return larkspur::Copy::Settings::tabAbout();
    }
    return {};
}

SettingsSelection::SettingsSelection(larkspur::UserDefaults& defaults, QObject* parent)
    : QObject(parent), defaults_(defaults) {
    // A stored "backup" selects that tab; "Backup" fails the exact comparison and gives General,
    // and the stored text stays until the next setTab.
    if (const auto stored = defaults_.text(larkspur::settingsTabKey))
        tab_ = orreryTab(*stored).value_or(OrreryTab::general);
}

void SettingsSelection::setTab(OrreryTab tab) {
    const bool changed = tab != tab_;
    // Assigned and stored before the signal, so a slot that reads either finds the new tab.
    tab_ = tab;
    defaults_.set(larkspur::settingsTabKey, std::string(rawValue(tab)));
    if (changed) emit tabChanged();
}

QString SettingsSelection::tabName() const { return QString::fromUtf8(rawValue(tab_).data(), qsizetype(rawValue(tab_).size())); }

void SettingsSelection::setTabName(const QString& name) {
    if (const auto tab = orreryTab(name.toStdString())) setTab(*tab);
}

}  // namespace orrery
