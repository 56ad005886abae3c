// Key caps for a shortcut, one character and longer names.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["Ctrl", "Shift", "K", "Space", "F5"].map(key => "cap:" + key)

    width: 260
    height: 72
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    Row {
        x: Space.xxl
        y: Space.xxl
        spacing: 4
        Repeater {
            model: ["Ctrl", "Shift", "K", "Space", "F5"]
            delegate: KeyCap {
                required property string modelData
                objectName: "cap:" + modelData
                text: modelData
            }
        }
    }
}
