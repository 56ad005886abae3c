// An empty state with its prominent pill, or without one.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["empty"]
    // What it must look like (see Looks.h in the kit's tests): its title in the primary ink,
    // and with an action, its prominent pill lit with the accent.
    readonly property var looks: galleryState === "with-action"
        ? [{piece: "empty", inked: "ink"}, {piece: "empty", inked: "accent", tolerance: 16}]
        : [{piece: "empty", inked: "ink"}]
    property string galleryState: "with-action"

    width: 480
    height: empty.height + 2 * Space.xxl
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    EmptyState {
        id: empty
        objectName: "empty"
        y: Space.xxl
        width: parent.width
        symbol: "folder"
        title: "No folders yet"
        line: "Add a folder and its photos are copied to the drive with the next backup."
        actionTitle: page.galleryState === "with-action" ? "Add Folder" : ""
        prominent: true
    }
}
