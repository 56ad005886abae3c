// The settings shell at 640 pt with two tabs: a short one that fits (no fade), and one of
// 1500 pt that scrolls, fading out over the bottom of its area.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["shell"]
    property string galleryState: "short-light"

    width: 640
    height: shell.implicitHeight
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    SettingsShell {
        id: shell
        objectName: "shell"
        width: 640
        name: "Orrery"
        tabs: ["general", "backup", "about"]
        selection: page.galleryState.startsWith("scrolling") ? "backup" : "general"
        label: tab => tab === "general" ? "General" : tab === "backup" ? "Backup" : "About"
        content: Component {
            Column {
                required property var tab
                spacing: Space.xl

                SettingsCard {
                    width: parent.width
                    title: "Backup"
                    SettingsSwitch { title: "Back up at login"; detail: "When the drive is connected."; checked: true }
                    SettingsSwitch { title: "Copy edited versions" }
                    SettingsRow {
                        title: "Drive"
                        detail: "Backup Disk"
                        PillButton { text: "Choose…" }
                    }
                }
                // The long tab: cards of rows down to 1500 pt.
                Repeater {
                    model: tab === "backup" ? 6 : 0
                    delegate: SettingsCard {
                        required property int index
                        width: parent.width
                        title: "Album " + (index + 1)
                        SettingsSwitch { title: "Include"; checked: index % 2 === 0 }
                        SettingsSwitch { title: "Include hidden photos" }
                        SettingsRow { title: "Folder"; detail: "Albums/Album " + (index + 1) }
                    }
                }
                Item {
                    visible: tab === "backup"
                    width: 1
                    height: Math.max(0, 1500 - y)
                }
            }
        }
    }
}
