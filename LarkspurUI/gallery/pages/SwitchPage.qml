// Glow switches on or off: one with its label, one with hidden labels.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["labelled", "bare"]
    property string galleryState: "on"

    width: 360
    height: 140
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    Column {
        x: Space.xxl
        y: Space.xxl
        spacing: Space.l
        GlowSwitch {
            objectName: "labelled"
            width: 300
            text: "Open at login"
            checked: page.galleryState === "on"
        }
        GlowSwitch {
            objectName: "bare"
            text: "Open at login"
            labelsHidden: true
            checked: page.galleryState === "on"
        }
    }
}
