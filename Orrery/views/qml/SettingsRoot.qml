// The settings window's content: the kit's settings shell, 640 pt wide, with the
// application's name and one chip per tab (General, Backup, Schedule, About), over the
// selected tab:
//   General   the kit's tab with the Open at login switch, the updater's state and, above
//             them, the notch and notices switches;
//   Backup    BackupSettings;  Schedule  ScheduleSettings;
//   About     the kit's tab with the application's line, the privacy line of what this
//             build goes online for, no report fields of its own, and the family's
//             other applications.
//   SettingsRoot { model: window.model; selection: window.selection; updater: window.updater }
// `selection` is the window's SettingsSelection: the shell opens on its tab, and choosing
// a chip assigns it, which stores it. `updater` is the process's Updater; the check is
// asked through it only while it lives. The standard controls below take the accent's ink.
import QtQuick
import Larkspur.UI
import Orrery.Views

Item {
    id: root
    required property BackupModel model
    property QtObject selection
    property QtObject updater

    width: 640
    implicitWidth: 640
    implicitHeight: shell.implicitHeight
    palette.highlight: Kit.accentInk

    SettingsRootValue {
        id: value
        model: root.model
    }

    // A tab selected from elsewhere shows too (a chip's pick has replaced the binding).
    Connections {
        target: root.selection
        function onTabChanged() {
            if (shell.selection !== root.selection.tab)
                shell.selection = root.selection.tab
        }
    }

    SettingsShell {
        id: shell
        objectName: "settingsShell"
        width: root.width
        height: root.height
        name: value.name
        tabs: value.tabs
        selection: root.selection ? root.selection.tab : "general"
        label: tab => value.tabTitle(tab)
        // A chip picked: the selection takes it and stores it.
        onSelectionChanged: if (root.selection && root.selection.tab !== selection) root.selection.tab = selection
        content: Component {
            Loader {
                required property var tab
                objectName: "tab:" + tab
                sourceComponent: tab === "backup" ? backupTab
                               : tab === "schedule" ? scheduleTab
                               : tab === "about" ? aboutTab
                               : generalTab
            }
        }
    }

    Component {
        id: generalTab
        GeneralSettingsTab {
            objectName: "generalTab"
            offersLoginItem: true
            system: value.system
            updates: UpdatesState {
                configured: root.updater ? root.updater.configured : false
                canCheck: root.updater ? root.updater.canCheck : false
                onCheck: if (root.updater) root.updater.checkForUpdates()
            }
            extra: Component {
                SettingsCard {
                    objectName: "appSwitches"
                    NotchSetting {
                        objectName: "notchSetting"
                        model: root.model
                    }
                    NoticesSetting {
                        objectName: "noticesSetting"
                        model: root.model
                    }
                }
            }
        }
    }
    Component {
        id: backupTab
        BackupSettings {
            objectName: "backupTab"
            model: root.model
        }
    }
    Component {
        id: scheduleTab
        ScheduleSettings {
            objectName: "scheduleTab"
            model: root.model
        }
    }
    Component {
        id: aboutTab
        AboutSettingsTab {
            objectName: "aboutTab"
            context: value.about
            system: value.system
            aboutLine: value.aboutLine
            // The kit's line says the application looks for updates and lists the family's
            // other apps; this build says what it does.
            privacyLine: value.model ? value.privacyLine(!!root.updater && root.updater.configured) : ""
            reportFields: () => []
            showsOtherApps: true
        }
    }
}
