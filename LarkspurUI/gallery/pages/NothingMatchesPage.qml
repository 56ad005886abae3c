// The block in place of a list whose search found nothing.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["block"]

    width: 480
    height: block.height + 2 * Space.xxl
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    NothingMatches {
        id: block
        objectName: "block"
        y: Space.xxl
        width: parent.width
        clear: () => {}
    }
}
