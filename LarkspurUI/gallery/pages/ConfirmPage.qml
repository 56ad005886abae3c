// A confirmation before deleting photos: as a dialog over the window, or in place over
// the dimmed content.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: galleryState === "in-place" ? ["guard", "card"] : ["guard", guard.sheet]
    property string galleryState: "sheet"

    width: 560
    height: 360
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    ConfirmCount {
        id: guard
        objectName: "guard"
        anchors.fill: parent
        inPlace: page.galleryState === "in-place"
        fade: Motion.none
        EmptyState {
            width: parent.width
            y: Space.xxl
            symbol: "folder"
            title: "Holiday 2024"
            line: "148 photos, 3 videos."
        }
    }
    CountedConfirm {
        id: request
        count: 3
        title: "Delete 3 photos?"
        line: "They are moved to the bin; you can put them back from there."
        button: "Delete 3 Photos"
        returnConfirms: false
    }
    Component.onCompleted: request.request(guard)
}
