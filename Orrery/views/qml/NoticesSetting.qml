// The settings' notices switch: whether the application tells the user when a backup needs
// them. It shows the model's noticesOn and sets it through the model, which may ask the
// desktop for permission the first time; once the desktop refused, its detail says so.
//   NoticesSetting { model: root.model }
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

    NoticesSettingValue {
        id: value
        model: row.model
    }
}
