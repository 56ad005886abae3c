// Colour wells: solid colours, a half-clear one over the wash, and white, whose ring and
// capsule outline keep it apart from the backdrop.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["red", "blue", "clear", "white", "black"]

    width: 260
    height: 80
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    Row {
        x: Space.xxl
        y: Space.xxl
        spacing: Space.l
        GlassColorWell { objectName: "red"; title: "Red"; selection: "#e5484d" }
        GlassColorWell { objectName: "blue"; title: "Blue"; selection: "#3e63dd" }
        GlassColorWell { objectName: "clear"; title: "Half clear"; selection: Qt.rgba(0.2, 0.7, 0.4, 0.5); supportsOpacity: true }
        GlassColorWell { objectName: "white"; title: "White"; selection: "white" }
        GlassColorWell { objectName: "black"; title: "Black"; selection: "black" }
    }
}
