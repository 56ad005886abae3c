// Step dots at the start, in the middle and past the end of five steps.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["first", "middle", "done"]

    width: 240
    height: 120
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    Column {
        x: Space.xxl
        y: Space.xxl
        spacing: Space.l
        StepDots { objectName: "first"; count: 5; current: 0 }
        StepDots { objectName: "middle"; count: 5; current: 2 }
        StepDots { objectName: "done"; count: 5; current: 5 }
    }
}
