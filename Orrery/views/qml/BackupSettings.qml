// The settings window's Backup tab: the Folders card (the layout, chosen with a chip until
// the drive holds a record of this backup, then the recorded one, fixed), the What gets
// copied card (hidden photos where the library hides some, the Removed folder), and while a
// schedule is on and the library keeps photos in a cloud the cloud card (downloads in
// scheduled backups and, while those are on, avoiding metered connections).
//   BackupSettings { width: parent.width; model: window.model }
// Every control shows the model's options and changes them only through the model; a
// change is stored and takes effect at once.
import QtQuick
import Larkspur.UI
import Orrery.Views

Column {
    id: tab
    required property BackupModel model

    width: parent ? parent.width : implicitWidth
    spacing: 12

    BackupSettingsValue {
        id: value
        model: tab.model
    }

    component OptionSwitch: SettingsSwitch {
        // The option's field name in the model's options.
        property string field
        checked: value[field]
        onToggled: {
            const on = checked
            checked = Qt.binding(() => value[field])
            value.saveOption(field, on)
        }
    }

    SettingsCard {
        objectName: "foldersCard"
        width: tab.width
        title: value.texts.folders
        SettingsRow {
            objectName: "foldersRow"
            title: value.foldersTitle
            detail: value.foldersDetail
            // Made only while the layout can still be chosen.
            Loader {
                active: value.layoutChoosable
                sourceComponent: MenuChip {
                    objectName: "layoutChip"
                    title: value.texts.folders
                    selection: value.layout
                    options: value.layouts
                    label: kind => value.layoutName(kind)
                    onPicked: choice => {
                        selection = Qt.binding(() => value.layout)
                        value.saveLayout(choice)
                    }
                }
            }
        }
    }

    SettingsCard {
        objectName: "copiedCard"
        width: tab.width
        title: value.texts.photosSection
        OptionSwitch {
            objectName: "hiddenSwitch"
            visible: value.showsHidden
            field: "includeHidden"
            title: value.texts.hidden
            detail: value.texts.hiddenDetail
        }
        OptionSwitch {
            objectName: "removedSwitch"
            field: "removedFolder"
            title: value.texts.removed
            detail: value.texts.removedDetail
        }
    }

    SettingsCard {
        objectName: "cloudCard"
        width: tab.width
        visible: value.showsCloud
        title: value.texts.cloud
        OptionSwitch {
            objectName: "downloadsSwitch"
            field: "scheduledDownloads"
            title: value.texts.scheduledDownloads
            detail: value.texts.scheduledDownloadsDetail
        }
        OptionSwitch {
            objectName: "limitedSwitch"
            visible: value.scheduledDownloads
            field: "avoidLimitedNetwork"
            title: value.texts.avoidLimited
            detail: value.texts.avoidLimitedDetail
        }
    }
}
