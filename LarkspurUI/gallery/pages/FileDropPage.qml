// A file drop surface idle, with a drag over it, and after a refused drop.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["surface"]
    property string galleryState: "idle"

    width: 480
    height: 340
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    FileDrop {
        id: model
        accepts: (url) => url.toString().endsWith(".jpg")
        take: (urls) => {}
        targeted: page.galleryState === "targeted"
        Component.onCompleted: if (page.galleryState === "refused") load(["file:///home/ada/notes.txt"])
    }
    Backdrop { anchors.fill: parent }
    FileDropSurface {
        objectName: "surface"
        anchors.fill: parent
        anchors.margins: Space.xxl
        drop: model
        symbol: "folder"
        title: "Drop photos here"
        line: "JPEG files from any folder."
        refusal: "Those files are no JPEG photos."
        actionTitle: "Choose Photos…"
    }
}
