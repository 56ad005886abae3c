// The done card of a finished copy, with a way back and a list of skipped files.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["card"]

    width: 520
    height: card.implicitHeight
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true
    Kit.reduceMotionOverride: true

    Backdrop { anchors.fill: parent }
    DoneCard {
        id: card
        objectName: "card"
        width: parent.width
        value: 1284
        text: (n) => Math.round(n).toLocaleString(Qt.locale("en_US"), "f", 0)
        line: "Photos copied to the drive."
        skipped: [{ name: "IMG_0412.HEIC", reason: "the file could not be read" },
                  { name: "Beach.mov", reason: "larger than the drive's format allows" },
                  { name: "Scan 3.tiff", reason: "removed while copying" }]
        skippedAll: ({ count: 12, copy: () => "" })
        putBack: () => {}
        nextTitle: "Done"
    }
}
