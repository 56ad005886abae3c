// The check drawing at 0, 0.1 and 0.35 s after it began, and settled: the disc grows from
// 60% with a spring while the check is drawn in.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: moments.map(moment => "frame:" + moment.name)
    // What it must look like (see Looks.h in the kit's tests): the frames in the order of
    // their moments, the settled one's disc lit with the accent.
    readonly property var looks: [
        {piece: "frame:0", leftOf: "frame:0.1"}, {piece: "frame:0.1", leftOf: "frame:0.35"},
        {piece: "frame:0.35", leftOf: "frame:settled"}, {piece: "frame:settled", inked: "accent", tolerance: 16}
    ]
    readonly property var moments: [{ name: "0", at: 0 }, { name: "0.1", at: 0.1 }, { name: "0.35", at: 0.35 },
        { name: "settled", at: 10 }]

    width: 2 * Space.xxl + moments.length * 96
    height: 2 * Space.xxl + 96
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    Repeater {
        model: page.moments
        delegate: Item {
            id: cell
            required property var modelData
            required property int index
            x: Space.xxl + index * 96
            y: Space.xxl
            width: 96
            height: 96

            Text {
                text: cell.modelData.name === "settled" ? "settled" : cell.modelData.name + " s"
                font: Fonts.caption11_5
                color: page.Kit.ink.secondary
            }
            CheckFrame {
                objectName: "frame:" + cell.modelData.name
                y: 24
                width: 64
                height: 64
                elapsed: cell.modelData.at
            }
        }
    }
}
