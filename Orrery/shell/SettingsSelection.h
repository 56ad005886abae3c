#pragma once
// The settings window's tabs and the one that is selected. The selection is read from the
// defaults under "settings.tab" when it is made (absent, or naming no tab: General) and
// stores the selected tab's raw value there on every assignment, also one that leaves the
// tab as it was, so that the window opens on it again, also after a relaunch. Main thread
// only.
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace larkspur {
class UserDefaults;
}

namespace orrery {

// In the order of the tab bar. General and About are the kit's standard tabs.
enum class OrreryTab { general, backup, schedule, about };
// Every tab, in the order of the tab bar.
inline constexpr std::array<OrreryTab, 4> orreryTabs{OrreryTab::general, OrreryTab::backup, OrreryTab::schedule,
                                                     OrreryTab::about};

// "general", "backup", "schedule" or "about".
std::string_view rawValue(OrreryTab tab);
// The tab whose raw value is exactly `raw`; none for any other text.
std::optional<OrreryTab> orreryTab(std::string_view raw);
// The tab's title on its chip: the kit's "General" and "About", the application's
// "Backup" and "Schedule".
std::string tabTitle(OrreryTab tab);

class SettingsSelection : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the settings window makes its selection")
    // The selected tab's raw value; a text that names no tab is refused and changes nothing.
    Q_PROPERTY(QString tab READ tabName WRITE setTabName NOTIFY tabChanged)
public:
    // `defaults` must outlive the selection.
    explicit SettingsSelection(larkspur::UserDefaults& defaults, QObject* parent = nullptr);

    OrreryTab tab() const { return tab_; }
    void setTab(OrreryTab tab);
    QString tabName() const;
    void setTabName(const QString& name);

signals:
    void tabChanged();

private:
    larkspur::UserDefaults& defaults_;
    OrreryTab tab_ = OrreryTab::general;
};

}  // namespace orrery
