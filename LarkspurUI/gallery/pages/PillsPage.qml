// Pill buttons on the backdrop: normal, prominent, large (neutral and prominent),
// disabled (neutral and prominent) and held down (neutral and prominent).
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["normal", "prominent", "large", "largeProminent", "disabled", "disabledProminent", "pressed", "pressedProminent"]

    width: 900
    height: 160
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    Row {
        x: Space.xxl
        y: 60
        spacing: Space.l
        PillButton { objectName: "normal"; text: "Normal" }
        PillButton { objectName: "prominent"; text: "Prominent"; prominent: true }
        PillButton { objectName: "large"; text: "Large"; large: true }
        PillButton { objectName: "largeProminent"; text: "Large"; large: true; prominent: true }
        PillButton { objectName: "disabled"; text: "Disabled"; enabled: false }
        PillButton { objectName: "disabledProminent"; text: "Disabled"; prominent: true; enabled: false }
        PillButton { objectName: "pressed"; text: "Pressed"; down: true }
        PillButton { objectName: "pressedProminent"; text: "Pressed"; prominent: true; down: true }
    }
}
