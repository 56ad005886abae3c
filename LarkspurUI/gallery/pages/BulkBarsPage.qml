// Bulk bars: a tick form with nothing ticked (untick disabled), one with ticks, a size
// and Tick All Shown, and a selection form given five actions (three show).
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["none", "some", "selection"]
    // What it must look like (see Looks.h in the kit's tests): each bar's words in the
    // secondary ink, the bars in their order.
    readonly property var looks: [
        {piece: "none", inked: "secondary"}, {piece: "some", inked: "secondary"}, {piece: "selection", inked: "secondary"},
        {piece: "none", above: "some"}, {piece: "some", above: "selection"}
    ]

    width: 520
    height: 150
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    Column {
        x: Space.xxl
        y: Space.xxl
        width: parent.width - 2 * Space.xxl
        spacing: Space.m
        BulkBar {
            objectName: "none"
            width: parent.width
            ticked: 0
            total: 12
            untickAll: () => {}
        }
        BulkBar {
            objectName: "some"
            width: parent.width
            ticked: 3
            total: 12
            size: "4.1 MB"
            untick: ControlPieces.Shown
            tickAllShown: () => {}
            untickAll: () => {}
        }
        BulkBar {
            objectName: "selection"
            width: parent.width
            selected: 4
            actions: ["Open", "Copy", "Move", "Rename", "Delete"].map(title => ({ title: title, run: () => {} }))
        }
    }
}
