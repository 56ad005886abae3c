// Find fields: empty with the prompt, focused, and holding a search.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["empty", "focused", "searching"]

    width: 300
    height: 150
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    Column {
        x: Space.xxl
        y: Space.xxl
        spacing: Space.l
        FindField { objectName: "empty"; width: 240; prompt: "Search photos" }
        FindField { objectName: "focused"; width: 240; prompt: "Search albums"; focused: true }
        FindField { objectName: "searching"; width: 240; prompt: "Search photos"; text: "Beach" }
    }
}
