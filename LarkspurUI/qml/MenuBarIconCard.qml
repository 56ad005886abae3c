// The settings card of the tray icon: the switch that shows or hides it and, while it is
// hidden (so the application could not be reached from it), a row with the Quit button.
//   MenuBarIconCard { width: parent.width; app: "Orrery"; isOn: settings.showIcon
//                     onToggled: settings.showIcon = isOn }
// `isOn` follows a flip by the user before `toggled`. Quit calls `system.quit()` (the live
// desktop calls unless given others).
import QtQuick
import Larkspur.UI

SettingsCard {
    id: card
    property string app
    property bool isOn: false
    property SystemCalls system: SystemCalls {}
    signal toggled()

    SettingsSwitch {
        objectName: "showIcon"
        title: MenuBarTexts.showIcon
        detail: MenuBarTexts.showIconDetail(card.app)
        checked: card.isOn
        onToggled: {
            card.isOn = checked
            // The flip replaced the binding; the card's value leads again.
            checked = Qt.binding(() => card.isOn)
            card.toggled()
        }
    }
    SettingsRow {
        objectName: "quitRow"
        visible: !card.isOn
        PillButton {
            objectName: "quit"
            text: MenuBarTexts.quit(card.app)
            onClicked: card.system.quit()
        }
    }
}
