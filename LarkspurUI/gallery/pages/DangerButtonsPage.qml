// Danger buttons: at rest, pressed, and disabled.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["rest", "pressed", "disabled"]

    width: 420
    height: 80
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    Row {
        anchors.centerIn: parent
        spacing: Space.l
        DangerButton { objectName: "rest"; text: "Delete" }
        DangerButton { objectName: "pressed"; text: "Erase Drive"; down: true }
        DangerButton { objectName: "disabled"; text: "Remove"; enabled: false }
    }
}
