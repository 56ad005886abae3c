// The top of a 1440-pt screen with no notch, and a 340 x 64 black pill where a notch
// panel of that size goes on it.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: true
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["pill"]
    property string galleryState: "fallback"

    width: 1440
    height: 120
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    Rectangle {
        objectName: "pill"
        readonly property rect place: Notch.fallbackFrame(340, 64)
        x: place.x
        y: place.y
        width: place.width
        height: place.height
        radius: height / 2
        color: "black"
    }
}
