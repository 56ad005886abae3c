// Tick boxes on, off and mixed, enabled on the first row and disabled on the second,
// and a tick-style toggle with its label below them.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["box:on", "box:off", "box:mixed", "box:on:disabled", "box:off:disabled", "box:mixed:disabled", "toggle"]
    // What it must look like (see Looks.h in the kit's tests): the boxes that are on or
    // mixed are filled with the accent and the ones that are off are not, the enabled row
    // above the disabled one; the toggle's label is in the primary ink.
    readonly property var looks: [
        {piece: "box:on", at: [0.2, 0.5], colour: "accent", tolerance: 14},
        {piece: "box:mixed", at: [0.2, 0.5], colour: "accent", tolerance: 14},
        {piece: "box:off", at: [0.2, 0.5], notColour: "accent", tolerance: 40},
        {piece: "box:off:disabled", at: [0.2, 0.5], notColour: "accent", tolerance: 40},
        {piece: "box:on", leftOf: "box:off"},
        {piece: "box:on", above: "box:on:disabled"},
        {piece: "toggle", inked: "ink"}
    ]

    width: 300
    height: 160
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    Column {
        x: Space.xxl
        y: Space.xxl
        spacing: Space.l
        Repeater {
            model: [true, false]
            delegate: Row {
                id: boxes
                required property bool modelData
                spacing: Space.l
                Repeater {
                    model: [{ name: "on", tick: LookPieces.On }, { name: "off", tick: LookPieces.Off },
                            { name: "mixed", tick: LookPieces.Mixed }]
                    delegate: TickBox {
                        required property var modelData
                        objectName: "box:" + modelData.name + (boxes.modelData ? "" : ":disabled")
                        tick: modelData.tick
                        enabled: boxes.modelData
                    }
                }
            }
        }
        TickBoxStyle {
            objectName: "toggle"
            text: "Desktop"
            checked: true
        }
    }
}
