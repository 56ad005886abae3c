// The settings' notch switch: whether backups show beside the notch (on a screen without
// one, as notes at the top of the screen), stored under "notch.on" in the model's defaults,
// where the notch controller reads it. On while nothing is stored; a flip writes at once.
//   NotchSetting { model: root.model }
import QtQuick
import Larkspur.UI
import Orrery.Views

SettingsSwitch {
    id: row
    required property BackupModel model

    title: value.title
    detail: value.detail
    checked: value.on
    onToggled: {
        const on = checked
        checked = Qt.binding(() => value.on)
        value.on = on
    }

    NotchSettingValue {
        id: value
        model: row.model
    }
}
