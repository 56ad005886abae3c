// The standard menu bar with Help, its Edit menu open, dark and light.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: bar.count > 1 ? ["bar", bar.menuAt(1)] : []
    property string galleryState: "open-light"

    width: 420
    height: 370
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    StandardMenuBar {
        id: bar
        objectName: "bar"
        width: parent.width
        appName: "Spur"
        showsHelp: true
    }
    Component.onCompleted: {
        if (galleryState.startsWith("open")) {
            const edit = bar.itemAt(1)
            edit.menu.popup(edit, 0, edit.height)
        }
    }
}
