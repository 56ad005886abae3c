// Key caps for a shortcut, one character and longer names.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["Ctrl", "Shift", "K", "Space", "F5"].map(key => "cap:" + key)
    // What it must look like (see Looks.h in the kit's tests): each cap's name in the
    // secondary ink, the caps in the order of the shortcut.
    readonly property var looks: ["Ctrl", "Shift", "K", "Space", "F5"].map(key => ({piece: "cap:" + key, inked: "secondary"}))
        .concat([{piece: "cap:Ctrl", leftOf: "cap:Shift"}, {piece: "cap:K", leftOf: "cap:Space"}])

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
