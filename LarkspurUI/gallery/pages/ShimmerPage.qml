// The shimmer's light band halfway through its sweep (0.225 s) over an accent panel, and
// the same panel settled, where the band lies beyond its right edge.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["panel:mid", "panel:settled"]
    // What it must look like (see Looks.h in the kit's tests): both panels lit with the
    // accent beside the shimmer's band, in their order.
    readonly property var looks: [
        {piece: "panel:mid", inked: "accent", tolerance: 16},
        {piece: "panel:settled", inked: "accent", tolerance: 16},
        {piece: "panel:mid", leftOf: "panel:settled"}
    ]

    width: 2 * Space.xxl + 2 * 260 + Space.l
    height: 2 * Space.xxl + 24 + 100
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    Repeater {
        model: [{ name: "mid", at: 0.225 }, { name: "settled", at: 0.45 }]
        delegate: Item {
            id: cell
            required property var modelData
            required property int index
            x: Space.xxl + index * (260 + Space.l)
            y: Space.xxl
            width: 260
            height: 124

            Text {
                text: cell.modelData.name
                font: Fonts.caption11_5
                color: page.Kit.ink.secondary
            }
            AccentFill {
                objectName: "panel:" + cell.modelData.name
                y: 24
                width: parent.width
                height: 100
                radius: Radius.card
                Shimmer {
                    anchors.fill: parent
                    // The band is drawn live; the moment is fixed.
                    Kit.offscreen: false
                    elapsed: cell.modelData.at
                }
            }
        }
    }
}
