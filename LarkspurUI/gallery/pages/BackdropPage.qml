// The window backdrop alone, in a window wider than its glow, so that the top corners
// stay unlit.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["backdrop"]

    width: 960
    height: 360
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop {
        objectName: "backdrop"
        anchors.fill: parent
    }
    Text {
        x: Space.xxl
        y: page.height - height - Space.xxl
        text: "Backdrop, " + (page.dark ? "dark" : "light")
        font: Fonts.body13
        color: page.Kit.ink.primary
    }
}
