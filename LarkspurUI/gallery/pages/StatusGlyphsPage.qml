// A sample tray icon as it is, paused and needing attention, drawn three times its size.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["none", "paused", "attention"].map(mark => "glyph:" + mark)

    width: 3 * 54 + 4 * Space.l
    height: 54 + 2 * Space.l
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    Row {
        x: Space.l; y: Space.l
        spacing: Space.l
        Repeater {
            model: ["none", "paused", "attention"]
            delegate: Image {
                required property string modelData
                objectName: "glyph:" + modelData
                width: 54; height: 54
                smooth: true
                source: "image://status-glyph/" + modelData
            }
        }
    }
}
