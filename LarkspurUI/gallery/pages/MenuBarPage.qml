// The standard menu bar with Help, its Edit menu open.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    property string galleryState: "open"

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
        if (galleryState === "open") {
            const edit = bar.itemAt(1)
            edit.menu.popup(edit, 0, edit.height)
        }
    }
}
